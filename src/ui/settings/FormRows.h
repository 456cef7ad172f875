#pragma once

#include <QString>

class QFormLayout;
class QLabel;

namespace daxo::ui {

// A row of a label and a value; the value's label is returned for updates.
QLabel* addValueRow(QFormLayout* form, const QString& label);
// Shows `text` as the value, also to screen readers.
void setValue(QLabel* value, const QString& text);

} // namespace daxo::ui
