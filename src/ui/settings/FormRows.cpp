#include "ui/settings/FormRows.h"

#include <QFormLayout>
#include <QLabel>

namespace daxo::ui {

QLabel* addValueRow(QFormLayout* form, const QString& label)
{
    auto* value = new QLabel;
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    auto* name = new QLabel(label);
    name->setAccessibleName(label);
    name->setBuddy(value);
    form->addRow(name, value);
    return value;
}

void setValue(QLabel* value, const QString& text)
{
    value->setText(text);
    value->setAccessibleName(text);
}

} // namespace daxo::ui
