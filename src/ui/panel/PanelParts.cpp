/*
 * Small building blocks for the panel. `headline` makes a bold label on top of `textLabel`, and
 * `statusDot` wraps a private widget that paints an antialiased filled circle at a fixed 8 × 8.
 * `MenuRow` is a flat, full-width push button whose hover and focus background is tinted from the
 * palette's highlight colour. A row given a drop-down menu opens it from its own click handler and
 * paints a down arrow at its right end, after the normal button paint.
 */
#include "ui/panel/PanelParts.h"

#include "ui/Widgets.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>

namespace daxo::ui {

namespace {

class Dot : public QWidget {
public:
    // The fixed size keeps layouts from stretching the dot, so it stays round.
    Dot(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // `rect()` is the whole fixed 8 × 8 area, so the ellipse is a circle filling the widget,
        // with no outline since the pen is off.
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

QLabel* headline(const QString& text, QWidget* parent)
{
    QLabel* label = textLabel(text, TextStyle::body, Tone::normal, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget* statusDot(const QColor& color, QWidget* parent)
{
    return new Dot(color, parent);
}

MenuRow::MenuRow(const QString& title, const QString& symbolName, QWidget* parent) : QPushButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setIcon(symbol(symbolName));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The highlight colour is read once, here. Its red, green and blue parts go into a fixed style
    // sheet string with 15 % alpha, so a later palette change does not retint an existing row.
    const QColor accent = palette().color(QPalette::Highlight);
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 5px 12px;"
                                 " background: transparent; }"
                                 "QPushButton:hover, QPushButton:focus { background: rgba(%1, %2, %3, 15%); }")
                      .arg(accent.red())
                      .arg(accent.green())
                      .arg(accent.blue()));
}

void MenuRow::setDropDown(QMenu* menu)
{
    // Not QPushButton::setMenu: its arrow sits at the row's lower edge, and
    // a style sheet that moves it also moves the row's symbol and title.
    m_dropDown = menu;
    // The menu pops up at the row's lower-left corner mapped to screen coordinates, so it opens
    // just under the row; `update()` repaints so the arrow appears.
    connect(this, &QPushButton::clicked, menu, [this, menu] { menu->popup(mapToGlobal(rect().bottomLeft())); });
    update();
}

void MenuRow::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!m_dropDown)
        return;
    QPainter painter(this);
    QStyleOption arrow;
    arrow.initFrom(this);
    const int size = 9;
    // This is a 9-pixel box, 12 pixels in from the right edge and centred vertically. For a
    // 30-pixel-tall row its top is (30 − 9) / 2 = 10.
    arrow.rect = QRect(width() - 12 - size, (height() - size) / 2, size, size);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

} // namespace daxo::ui
