/*
 * Builds labels, buttons and check boxes whose texts are shortened, cleaned of control characters
 * and shown as plain text. Their tone and size are set relative to the default palette and font.
 * Texts bound for places that may read rich text, such as tool tips and message boxes, are escaped
 * first.
 */
#include "ui/Widgets.h"

#include "common/ControlCharacters.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>

namespace daxo::ui {

QString plainText(const QString& text)
{
    // A text longer than the limit keeps one character less than the limit plus an ellipsis: with
    // a limit of 200, a 250-character text keeps 199 and gains the ellipsis.
    if (text.size() > longestShownText)
        return replaceControlCharacters(text.left(longestShownText - 1)) + QChar(0x2026);
    return replaceControlCharacters(text);
}

QString escapedText(const QString& text)
{
    // An empty text stays empty rather than becoming an empty paragraph.
    if (text.isEmpty())
        return {};
    const QString shown = plainText(text);
    // A paragraph is always taken as HTML, and inside it every <, > and &
    // is an entity, so the text itself can never be markup.
    return Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}

QString unmarkedText(const QString& text)
{
    QString shown = plainText(text);
    // Text Qt would not take as rich is returned as it is; otherwise a zero-width space after each
    // < and & stops tags and entities from forming while the text looks unchanged.
    if (!Qt::mightBeRichText(shown))
        return shown;
    shown.replace(u'<', QStringLiteral("<\u200B")).replace(u'&', QStringLiteral("&\u200B"));
    return shown;
}

void setToolTipText(QWidget* widget, const QString& text)
{
    widget->setToolTip(escapedText(text));
}

void setMessageTexts(QMessageBox& box, const QString& message, const QString& informativeText)
{
    box.setText(escapedText(message));
    box.setInformativeText(escapedText(informativeText));
}

QLabel* symbolLabel(const QString& name, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(symbol(name).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // Titles are bold, 1.45 times the label's own font and wrapped; unlike textLabel, the text is
    // not shortened or cleaned.
    font.setPointSizeF(font.pointSizeF() * 1.45);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    return label;
}

QLabel* textLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent)
{
    auto* label = new QLabel(plainText(text), parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(label->text());
    setTextStyle(label, style);
    setTone(label, tone);
    return label;
}

namespace {

// An unchanged text is left alone, so polling callers do not make screen
// readers announce it again.
template<typename Widget>
void showTextOn(Widget* widget, const QString& text)
{
    const QString shown = plainText(text);
    if (widget->text() != shown) {
        widget->setText(shown);
        widget->setAccessibleName(shown);
    }
    // An empty text hides the widget, so callers can clear a line instead of removing it.
    widget->setVisible(!shown.isEmpty());
}

} // namespace

void showText(QLabel* label, const QString& text)
{
    showTextOn(label, text);
}

void showText(QAbstractButton* button, const QString& text)
{
    showTextOn(button, text);
}

void setTone(QWidget* widget, Tone tone)
{
    QPalette palette = widget->palette();
    // The base colour comes from a default palette, not the widget's, so repeated calls never fade
    // an already faded colour; secondary sets its alpha to 0.62 and tertiary to 0.42.
    QColor color = QPalette().color(QPalette::WindowText);
    switch (tone) {
    case Tone::normal:
        break;
    case Tone::secondary:
        color.setAlphaF(0.62);
        break;
    case Tone::tertiary:
        color.setAlphaF(0.42);
        break;
    case Tone::error:
        color = QColor(0xd0, 0x31, 0x2d);
        break;
    }
    palette.setColor(QPalette::WindowText, color);
    // ButtonText is set as well, so buttons and check boxes take the tone too.
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void setTextStyle(QWidget* widget, TextStyle style)
{
    QFont font = widget->font();
    // Sizes scale from the default font, not the widget's, so repeated calls don't compound: with
    // a 10 pt base, caption is 8.5 pt.
    const double base = QFont().pointSizeF();
    switch (style) {
    case TextStyle::body:
        font.setPointSizeF(base);
        break;
    case TextStyle::callout:
        font.setPointSizeF(base * 0.95);
        break;
    case TextStyle::caption:
        font.setPointSizeF(base * 0.85);
        break;
    case TextStyle::smallCaption:
        font.setPointSizeF(base * 0.78);
        break;
    }
    widget->setFont(font);
}

QPushButton* pushButton(const QString& text, bool prominent, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    if (prominent) {
        // A prominent button is also made the default one, which Enter presses in its dialog.
        button->setDefault(true);
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    return button;
}

QCheckBox* switchBox(const QString& text, QWidget* parent)
{
    // Application names come from windows: an "&" in one is shown, not
    // taken as a shortcut key.
    const QString shown = plainText(text);
    auto* box = new QCheckBox(QString(shown).replace(u'&', QStringLiteral("&&")), parent);
    // The accessible name keeps the single "&", since it is read aloud rather than parsed for a
    // shortcut.
    box->setAccessibleName(shown);
    return box;
}

} // namespace daxo::ui
