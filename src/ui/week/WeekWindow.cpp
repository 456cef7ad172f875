/*
 * Builds the week window: a 7/14-day toggle, summary and error labels, a WeekChart and a read-only
 * table. reload asks the pipeline for hoursByDay(m_days) and turns the result into a WeekContent.
 * display then passes that content to the chart and rebuilds the table from the same values.
 * Reloads happen once at construction, on each toggle click and on the pipeline's today-by-project
 * and unattributed signals.
 */
#include "ui/week/WeekWindow.h"

#include "pipeline/Format.h"
#include "pipeline/Pipeline.h"
#include "ui/ProjectColors.h"
#include "ui/Widgets.h"
#include "ui/week/WeekChart.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

// A 12×12 rounded square with a transparent background, drawn in the series colour and used as the
// icon beside each row name.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, 0, 12, 12), 3, 3);
    return QIcon(pixmap);
}

// Cells are enabled and selectable but carry no editable flag. The right alignment default suits
// the number columns, and name cells pass left alignment.
QTableWidgetItem* item(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* cell = new QTableWidgetItem(plainText(text));
    cell->setTextAlignment(alignment);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

QString hours(double seconds) { return Format::durationOr(seconds, QString()); }

// The group is exclusive by Qt default, so checking one button unchecks the other.
// setAutoDefault(false) keeps Enter from pressing it.
QPushButton* choice(const QString& text, QButtonGroup* group)
{
    auto* button = new QPushButton(text);
    button->setAccessibleName(text);
    button->setCheckable(true);
    button->setAutoDefault(false);
    group->addButton(button);
    return button;
}

} // namespace

QString WeekWindow::title()
{
    return tr("This week");
}

WeekWindow::WeekWindow(Pipeline& pipeline, QWidget* parent)
    : QWidget(parent)
    , m_pipeline(pipeline)
    , m_summary(textLabel(QString(), TextStyle::callout, Tone::secondary))
    , m_error(textLabel(QString(), TextStyle::caption, Tone::error))
    , m_chart(new WeekChart)
    , m_table(new QTableWidget)
{
    setAccessibleName(title());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->addWidget(titleLabel(title()));
    top->addStretch(1);
    auto* group = new QButtonGroup(this);
    m_week = choice(tr("7 days"), group);
    m_fortnight = choice(tr("14 days"), group);
    // Starts checked to match the default m_days of 7.
    m_week->setChecked(true);
    top->addWidget(m_week);
    top->addWidget(m_fortnight);
    layout->addLayout(top);
    layout->addWidget(m_summary);
    layout->addWidget(m_error);
    // Stretch 3 against the table's 2 gives the chart three fifths of the spare height.
    layout->addWidget(m_chart, 3);

    m_table->setAccessibleName(tr("Hours per project and day"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->hide();
    m_table->setAlternatingRowColors(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_table, 2);

    connect(m_week, &QAbstractButton::clicked, this, [this] { setDays(7); });
    connect(m_fortnight, &QAbstractButton::clicked, this, [this] { setDays(daily::maxDays); });
    connect(&m_pipeline, &Pipeline::todayByProjectChanged, this, &WeekWindow::reload);
    connect(&m_pipeline, &Pipeline::unattributedChanged, this, &WeekWindow::reload);
    // The first fill happens here, so the window has content before any pipeline signal arrives.
    reload();
}

void WeekWindow::setDays(int days)
{
    m_days = days;
    (days == 7 ? m_week : m_fortnight)->setChecked(true);
    reload();
}

void WeekWindow::reload()
{
    const auto days = m_pipeline.hoursByDay(m_days);
    // A successful fetch clears the error label. A failed one shows the pipeline's last error, or
    // nothing if it has none.
    showText(m_error, days ? QString() : m_pipeline.lastError().value_or(QString()));
    // A failed fetch still displays an empty list. This gives all-zero content, so the chart and
    // table are reset instead of keeping the previous data.
    display(weekContent(days.value_or(QList<DayHours>())));
}

void WeekWindow::display(const WeekContent& content)
{
    m_content = content;
    showText(m_summary, tr("%1 in all · %2 matched · %3 unattributed")
                            .arg(Format::duration(content.total), Format::duration(content.matched),
                                 Format::duration(content.unattributed)));
    m_chart->setContent(content);

    // Columns are the project name, one per day and a total, hence days + 2. Rows are one per
    // series plus the totals row.
    const int days = int(content.dates.size());
    // clear() drops the old items and header labels before the table is resized.
    m_table->clear();
    m_table->setColumnCount(days + 2);
    m_table->setRowCount(int(content.series.size()) + 1);
    QStringList headings{tr("Project")};
    headings.append(content.dayLabels);
    headings.append(tr("Total"));
    m_table->setHorizontalHeaderLabels(headings);
    int row = 0;
    for (const WeekSeries& series : content.series) {
        QTableWidgetItem* name = item(series.name, Qt::AlignLeft | Qt::AlignVCenter);
        // The unattributed row takes its colour from the widget palette. Project rows take theirs
        // from the folderUuid.
        name->setIcon(swatch(series.isUnattributed() ? unattributedColor(palette()) : projectColor(series.folderUuid)));
        m_table->setItem(row, 0, name);
        for (int d = 0; d < days; ++d)
            m_table->setItem(row, d + 1, item(hours(series.seconds[d])));
        m_table->setItem(row, days + 1, item(hours(series.total)));
        ++row;
    }
    // The final row holds the per-day totals and the grand total, in bold.
    QTableWidgetItem* total = item(tr("Total"), Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    m_table->setItem(row, 0, total);
    for (int d = 0; d < days; ++d)
        m_table->setItem(row, d + 1, item(hours(content.dayTotals[d])));
    m_table->setItem(row, days + 1, item(hours(content.total)));
    // Every cell from column 1 to days + 1 was set just above, so item() is non-null here.
    for (int column = 1; column <= days + 1; ++column)
        m_table->item(row, column)->setFont(bold);
}

} // namespace daxo::ui
