#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

class QLabel;
class QMenu;
class QWidget;

// Pieces the panel and its sheet are built from.
namespace daxo::ui {

// Bold, for a block's title.
QLabel* headline(const QString& text, QWidget* parent = nullptr);
// A filled 8 × 8 circle.
QWidget* statusDot(const QColor& color, QWidget* parent = nullptr);

// A plain action row: symbol and title, the whole panel wide, the accent
// colour at 15 % behind it while the pointer is over it.
class MenuRow : public QPushButton {
    Q_OBJECT
public:
    MenuRow(const QString& title, const QString& symbolName, QWidget* parent = nullptr);

    // A click opens `menu` under the row; an arrow at the row's end says so.
    void setDropDown(QMenu* menu);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMenu* m_dropDown = nullptr;
};

} // namespace daxo::ui
