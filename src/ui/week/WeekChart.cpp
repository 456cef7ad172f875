/*
 * Draws hours per day as stacked bars, one piece per series, with an hour scale on the left and
 * day labels below. setContent stores the week and builds the accessible description from the day
 * totals. stretches() computes every piece's rectangle from the current widget size and scale.
 * Painting and tooltip hit-testing both use it, so a tooltip always names the piece drawn under
 * the pointer.
 */
#include "ui/week/WeekChart.h"

#include "pipeline/Format.h"
#include "ui/ProjectColors.h"
#include "ui/Widgets.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace daxo::ui {

namespace {

constexpr int axisWidth = 32;   // the hour labels
constexpr int labelHeight = 20; // the day labels
// Space above the plot, in pixels.
constexpr int top = 8;

// Hours between two lines of the scale: a line every hour, or every few on a long one.
int hourStep(int hours) { return hours <= 6 ? 1 : hours <= 12 ? 2 : 4; }

} // namespace

WeekChart::WeekChart(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Hours per day"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WeekChart::setContent(const WeekContent& content)
{
    m_content = content;
    QStringList days;
    // dayLabels and dayTotals are indexed by the same d, so each needs at least as many entries as
    // dates.
    for (qsizetype d = 0; d < content.dates.size(); ++d)
        days.append(content.dayLabels[d] + QStringLiteral(": ") + Format::duration(content.dayTotals[d]));
    setAccessibleDescription(days.join(QStringLiteral(", ")));
    update();
}

QSize WeekChart::sizeHint() const { return {560, 220}; }

QSize WeekChart::minimumSizeHint() const { return {280, 140}; }

QRectF WeekChart::plotArea() const
{
    // At the 560×220 size hint the plot is 520×192; the minimum of 1 keeps later divisions finite
    // on a tiny widget.
    return QRectF(axisWidth, top, std::max(1, width() - axisWidth - 8), std::max(1, height() - top - labelHeight));
}

int WeekChart::scaleHours() const
{
    double longest = 0;
    for (double seconds : m_content.dayTotals)
        longest = std::max(longest, seconds);
    const int step = hourStep(int(std::ceil(longest / 3600)));
    // A longest day of 7.5 h: ceil gives 8, step 2, ceil(3.75) = 4, so the scale is 8 h. With 13
    // h: step 4, scale 16 h. With no data the scale is 1 h, so perSecond never divides by zero.
    return std::max(1, int(std::ceil(longest / 3600 / step))) * step;
}

QList<WeekChart::Stretch> WeekChart::stretches() const
{
    QList<Stretch> all;
    const qsizetype days = m_content.dates.size();
    if (days == 0)
        return all;
    const QRectF plot = plotArea();
    const double slot = plot.width() / days;
    // Bars take 60% of their day's slot, but never less than 4 px.
    const double barWidth = std::max(4.0, slot * 0.6);
    const double perSecond = plot.height() / (scaleHours() * 3600.0);
    for (qsizetype d = 0; d < days; ++d) {
        double bottom = plot.bottom();
        const double left = plot.left() + d * slot + (slot - barWidth) / 2;
        for (qsizetype s = 0; s < m_content.series.size(); ++s) {
            // value(d) gives 0 for a series shorter than the week, and pieces of zero or less are
            // skipped, so no empty rectangles exist; series stack upward in list order.
            const double seconds = m_content.series[s].seconds.value(d);
            if (seconds <= 0)
                continue;
            const double height = seconds * perSecond;
            all.append({QRectF(left, bottom - height, barWidth, height), d, s});
            bottom -= height;
        }
    }
    return all;
}

std::optional<QString> WeekChart::describe(const QPoint& point) const
{
    for (const Stretch& stretch : stretches())
        if (stretch.rect.adjusted(0, -0.5, 0, 0.5).contains(point)) {
            const WeekSeries& series = m_content.series[stretch.series];
            return m_content.dayLabels[stretch.day] + QStringLiteral(" · ") + series.name + QStringLiteral(" · ")
                   + Format::duration(series.seconds[stretch.day]);
        }
    return std::nullopt;
}

bool WeekChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto text = describe(help->pos()))
            QToolTip::showText(help->globalPos(), escapedText(*text), this);
        else
            QToolTip::hideText();
        // The event counts as handled whether or not a piece was hit, so the base class shows no
        // tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

void WeekChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    const int hours = scaleHours();
    // hourStep of the scale gives the same step scaleHours rounded to; with an 8 h scale the lines
    // fall at 0, 2, 4, 6 and 8, the last on the plot's top edge.
    const int step = hourStep(hours);
    QColor grid = unattributedColor(palette());
    grid.setAlpha(90);
    painter.setFont(font());
    for (int h = 0; h <= hours; h += step) {
        const double y = plot.bottom() - plot.height() * h / hours;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette().color(QPalette::PlaceholderText));
        // Each label sits in a 16 px box centred on its line, right-aligned 6 px short of the
        // plot.
        painter.drawText(QRectF(0, y - 8, axisWidth - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1h").arg(h));
    }
    for (const Stretch& stretch : stretches()) {
        const WeekSeries& series = m_content.series[stretch.series];
        // The unattributed series uses the same base colour as the grid, drawn fully opaque; every
        // other series uses its folder's colour.
        painter.fillRect(stretch.rect, series.isUnattributed() ? unattributedColor(palette())
                                                               : projectColor(series.folderUuid));
    }
    const qsizetype days = m_content.dates.size();
    painter.setPen(palette().color(QPalette::WindowText));
    for (qsizetype d = 0; d < days; ++d) {
        const double slot = plot.width() / days;
        const QRectF label(plot.left() + d * slot, plot.bottom() + 2, slot, labelHeight - 2);
        // Labels are elided to the slot width, so long day names do not run into their neighbours.
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(m_content.dayLabels[d], Qt::ElideRight, int(slot)));
    }
}

} // namespace daxo::ui
