/*
 * Builds read-only form rows whose values are plain text selectable by mouse. Each value's
 * accessible name is kept equal to its shown text.
 */
#include "ui/settings/FormRows.h"

#include "ui/Widgets.h"

#include <QFormLayout>
#include <QLabel>

namespace daxo::ui {

QLabel* addValueRow(QFormLayout* form, const QString& label)
{
    auto* value = new QLabel;
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    auto* name = new QLabel(label);
    name->setAccessibleName(label);
    // As the name's buddy, the value is what assistive tools tie to this row's label.
    name->setBuddy(value);
    form->addRow(name, value);
    return value;
}

void setValue(QLabel* value, const QString& text)
{
    value->setText(plainText(text));
    value->setAccessibleName(value->text());
}

} // namespace daxo::ui
