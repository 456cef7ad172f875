/*
 * Lays out widgets made by the caller in a grid inside a scroll area: a heading row, a sunken
 * rule, then one grid row per data row, all rebuilt on every setRows. m_cells keeps the caller's
 * rows so cell() can return the widget at a position. Text cells are ElidedLabel, which elides in
 * the middle when painted but keeps its full text as its accessible name and tooltip.
 */
#include "ui/settings/RowTable.h"

#include "ui/Widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace daxo::ui {

namespace {

class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(plainText(text), parent)
    {
        setTextFormat(Qt::PlainText);
        setAccessibleName(this->text());
        setToolTipText(this, text);
    }

    // Narrow enough for a few letters, so a long pattern never widens the window.
    QSize minimumSizeHint() const override
    {
        // The width of "W…W" is the floor, so a column can shrink to about three characters.
        return {fontMetrics().horizontalAdvance(QStringLiteral("W…W")), QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // The text is elided again on every paint from the current width, so resizing the column
        // needs no other update.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }
};

} // namespace

RowTable::RowTable(const QString& name, const QList<Column>& columns, QWidget* parent)
    : QScrollArea(parent), m_columns(columns)
{
    setAccessibleName(name);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Base);
    // Even with no rows the headings and rule are shown.
    setRows({});
}

QLabel* RowTable::textCell(const QString& text, QWidget* parent)
{
    return new ElidedLabel(text, parent);
}

QWidget* RowTable::cell(int row, int column) const
{
    // Out-of-range positions give null instead of failing, as do cells given as null.
    if (row < 0 || row >= m_cells.size() || column < 0 || column >= m_cells[row].size())
        return nullptr;
    return m_cells[row][column];
}

void RowTable::setRows(const QList<QList<QWidget*>>& rows)
{
    // The old rows go later: a button among them may be what asked for new ones.
    if (QWidget* old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto* body = new QWidget;
    body->setBackgroundRole(QPalette::Base);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    for (int column = 0; column < m_columns.size(); ++column) {
        const Column& spec = m_columns[column];
        grid->addWidget(textLabel(spec.heading, TextStyle::caption, Tone::secondary, body), 0, column);
        grid->setColumnMinimumWidth(column, spec.width);
        grid->setColumnStretch(column, spec.stretch);
    }
    auto* rule = new QFrame(body);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // The rule spans every column on grid row 1, so data rows start at grid row 2.
    grid->addWidget(rule, 1, 0, 1, int(m_columns.size()));

    m_cells = rows;
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            if (QWidget* widget = rows[row][column])
                grid->addWidget(widget, row + 2, column, Qt::AlignVCenter);
        }
    }
    // For example, 3 rows fill grid rows 2 to 4, and the stretch on row 5 keeps them at the top.
    grid->setRowStretch(int(rows.size()) + 2, 1);
    setWidget(body);
}

} // namespace daxo::ui
