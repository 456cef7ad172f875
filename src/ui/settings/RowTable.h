#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>

class QLabel;

namespace daxo::ui {

// Rows of plain widgets under column headings, scrolling when they do not
// fit. A table view draws its buttons over cells and screen readers list only
// the cells, so its buttons could not be found; here every label and button
// is a control of its own, reached by browsing as well as by Tab.
class RowTable : public QScrollArea {
    Q_OBJECT
public:
    struct Column {
        QString heading;
        int width = 0;     // at least this wide
        int stretch = 0;   // its share of the spare width
    };

    RowTable(const QString& name, const QList<Column>& columns, QWidget* parent = nullptr);

    // Replaces every row; a row holds one widget per column, null for an
    // empty cell. The table takes the widgets.
    void setRows(const QList<QList<QWidget*>>& rows);
    int rowCount() const { return int(m_cells.size()); }
    QWidget* cell(int row, int column) const;

    // One line that elides in the middle when its column is narrow; its
    // whole text stays its accessible name and tooltip.
    static QLabel* textCell(const QString& text, QWidget* parent = nullptr);

private:
    QList<Column> m_columns;
    QList<QList<QWidget*>> m_cells;
};

} // namespace daxo::ui
