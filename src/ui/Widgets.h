#pragma once

#include <QString>

class QAbstractButton;
class QCheckBox;
class QIcon;
class QLabel;
class QMessageBox;
class QPushButton;
class QWidget;

// Small builders for the look every window shares. Each control gets its
// visible text as accessible name, so screen readers and the AT-SPI tests
// find it by what the user reads.
namespace daxo::ui {

// Texts of the service and of windows (project, folder, contact, device,
// rule, error, notes, title, address) are shown as written, wherever they
// appear: labels, tooltips, message boxes and accessible names all take them
// through the functions below, which replace control characters (see
// replaceControlCharacters) and never let a text be read as markup.

// At most this many characters of one text are shown (the rest becomes
// "…"), so that no text grows a window, tooltip or message box past the
// screen.
inline constexpr int longestShownText = 2000;

// The text as a label shows it, and as a screen reader reads it.
QString plainText(const QString& text);
// The text for a place that takes text that looks like HTML as HTML (Qt's
// tooltips, a message box's texts): escaped, so that it shows as written
// and nothing in it loads or links. Empty stays empty.
QString escapedText(const QString& text);
void setToolTipText(QWidget* widget, const QString& text);
// The text for a place that one desktop shows as plain text and another, when
// it looks like HTML, as HTML (a tray icon's tooltip: plain on a
// StatusNotifierItem host, Qt's rich text in an XEmbed tray): unchanged
// unless it looks like HTML; then a zero-width space after every < and &
// keeps it from being read so, unseen on either.
QString unmarkedText(const QString& text);
// The message and the informative text of a message box.
void setMessageTexts(QMessageBox& box, const QString& message, const QString& informativeText);

enum class Tone { normal, secondary, tertiary, error };
enum class TextStyle { body, callout, caption, smallCaption };

// A bundled icon for one of the system symbol names ("gearshape", "clock"...),
// drawn in the palette's text colour.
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
