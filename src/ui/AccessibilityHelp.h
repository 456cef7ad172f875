#pragma once

#include <QString>

class QWidget;

namespace daxo::ui {

class Confirmation;

// What the accessibility step and the help say: its title, why DAXO needs
// the desktop's accessibility support, and where to turn it on.
QString accessibilityTitle();
QString accessibilityExplanation();
QString accessibilityInstruction();

// What each desktop needs before DAXO can read its windows, for when the
// desktop gives no advice of its own.
QString windowReadingHelp();

// Opens this desktop's accessibility settings where the desktop has a known
// panel for them, else explains through `notices` what to turn on and why.
void openAccessibilitySettings(QWidget* parent, Confirmation& notices);

} // namespace daxo::ui
