#pragma once

#include <QString>

class QAbstractButton;
class QCheckBox;
class QIcon;
class QLabel;
class QPushButton;
class QWidget;

// Small builders for the look every window shares. Each control gets its
// visible text as accessible name, so screen readers and the AT-SPI tests
// find it by what the user reads.
namespace daxo::ui {

enum class Tone { normal, secondary, tertiary, error };
enum class TextStyle { body, callout, caption, smallCaption };

// A bundled icon for one of the system symbol names ("gearshape", "clock"...).
QIcon symbol(const QString& name);
QLabel* symbolLabel(const QString& name, int size, QWidget* parent = nullptr);

// A step or page heading: larger and bold.
QLabel* titleLabel(const QString& text, QWidget* parent = nullptr);
// Wrapped text in a style and tone.
QLabel* textLabel(const QString& text, TextStyle style = TextStyle::body, Tone tone = Tone::normal,
                  QWidget* parent = nullptr);
void setTone(QWidget* widget, Tone tone);
// Changes what a label or button reads, to screen readers as well; an empty
// text hides it. Calling it with the text it shows changes nothing.
void showText(QLabel* label, const QString& text);
void showText(QAbstractButton* button, const QString& text);
void setTextStyle(QWidget* widget, TextStyle style);

// A prominent button is the default action of its window.
QPushButton* pushButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);
QCheckBox* switchBox(const QString& text, QWidget* parent = nullptr);

} // namespace daxo::ui
