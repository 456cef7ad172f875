/*
 * Builds the privacy step of the first run: a titled column with one shield-marked row per privacy
 * line, then a right-aligned button whose click is passed on as next().
 */
#include "ui/onboarding/PrivacyStep.h"

#include "ui/PrivacyLines.h"
#include "ui/Widgets.h"
#include "ui/onboarding/StepPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

PrivacyStep::PrivacyStep(QWidget* parent) : QWidget(parent)
{
    auto* column = stepColumn(this, tr("What DAXO collects, and what it never does"));
    for (const QString& line : privacyLines()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* mark = symbolLabel(QStringLiteral("checkmark.shield"), 18, this);
        // Top alignment keeps the mark beside the first line when the text wraps, while the text
        // takes all the spare width.
        row->addWidget(mark, 0, Qt::AlignTop);
        row->addWidget(textLabel(line, TextStyle::body, Tone::normal, this), 1);
        column->addLayout(row);
    }
    column->addStretch(1);
    auto* proceed = pushButton(tr("I understand, continue"), true, this);
    rightAlignedRow(column, proceed);
    connect(proceed, &QPushButton::clicked, this, &PrivacyStep::next);
}

} // namespace daxo::ui
