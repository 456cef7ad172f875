#pragma once

#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace daxo::ui {

// A step's column: its title on top, items `spacing` apart, no margins of its
// own (the window pads the content).
QVBoxLayout* stepColumn(QWidget* page, const QString& title, int spacing = 14);
// `button` on the right of a new row at the end of `column`.
QHBoxLayout* rightAlignedRow(QBoxLayout* column, QPushButton* button);

} // namespace daxo::ui
