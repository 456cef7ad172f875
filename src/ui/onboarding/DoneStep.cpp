#include "ui/onboarding/DoneStep.h"

#include "ui/Widgets.h"
#include "ui/onboarding/StepPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

DoneStep::DoneStep(const QString& timePage, QWidget* parent) : QWidget(parent)
{
    auto* column = stepColumn(this, tr("You're set"));
    column->addWidget(textLabel(tr("DAXO now sits in your system tray. Tonight it drafts the hours it saw you work, "
                                   "and you review them at %1. Nothing is billed until you accept it.")
                                    .arg(timePage),
                                TextStyle::body, Tone::secondary, this));
    m_launch = switchBox(tr("Launch DAXO at login"), this);
    m_launch->setChecked(true);
    column->addWidget(m_launch);
    column->addStretch(1);
    auto* start = pushButton(tr("Start tracking"), true, this);
    rightAlignedRow(column, start);
    connect(start, &QPushButton::clicked, this, [this] { Q_EMIT startTracking(m_launch->isChecked()); });
}

} // namespace daxo::ui
