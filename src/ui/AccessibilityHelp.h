#pragma once

#include <QString>

class QWidget;

namespace daxo::ui {

// What the accessibility step and the help say: its title, why DAXO needs
// the desktop's accessibility support, and where to turn it on.
QString accessibilityTitle();
QString accessibilityExplanation();
QString accessibilityInstruction();

// Opens this desktop's accessibility settings where the desktop has a known
// panel for them, else explains in a message box what to turn on and why.
void openAccessibilitySettings(QWidget* parent);

} // namespace daxo::ui
