/*
 * Layout helpers shared by the onboarding steps, so each page starts with the same titled,
 * margin-free column and puts its action buttons on the right.
 */
#include "ui/onboarding/StepPage.h"

#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

QVBoxLayout* stepColumn(QWidget* page, const QString& title, int spacing)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(titleLabel(title, page));
    return column;
}

QHBoxLayout* rightAlignedRow(QBoxLayout* column, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the button to the right.
    row->addStretch(1);
    row->addWidget(button);
    column->addLayout(row);
    return row;
}

} // namespace daxo::ui
