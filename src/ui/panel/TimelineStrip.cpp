/*
 * Draws a day's segments as coloured bars across a thin strip and names the one under the pointer
 * in a tooltip. A segment's from and to are multiplied by the widget width, so they are fractions
 * of the strip. rectOf turns a segment into its rectangle, and painting and hovering both use it,
 * so what is hit is what is drawn. setSegments replaces the list, rebuilds the accessible
 * description from the labels and repaints.
 */
#include "ui/panel/TimelineStrip.h"

#include "ui/ProjectColors.h"
#include "ui/Widgets.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace daxo::ui {

namespace {

// Used for both the fixed height and the size hint, so the two never disagree.
constexpr int stripHeight = 10;
// The narrowest a stretch is drawn, so that a short one can still be hovered.
constexpr double narrowest = 2;

} // namespace

TimelineStrip::TimelineStrip(QList<TimelineSegment> segments, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Today's timeline"));
    setMouseTracking(true);
    setFixedHeight(stripHeight);
    setSegments(std::move(segments));
}

void TimelineStrip::setSegments(QList<TimelineSegment> segments)
{
    m_segments = std::move(segments);
    QStringList labels;
    for (const TimelineSegment& s : m_segments)
        labels.append(s.label);
    // The bars are only colours, so a screen reader gets every label in order, joined by "; ".
    setAccessibleDescription(plainText(labels.join(QStringLiteral("; "))));
    update();
}

QSize TimelineStrip::sizeHint() const { return {200, stripHeight}; }

QRectF TimelineStrip::rectOf(const TimelineSegment& segment) const
{
    // For example, at width 200 a segment from 0.25 to 0.251 starts at x 50 and is 0.2 wide, which
    // is widened to 2.
    const double left = segment.from * width();
    return QRectF(left, 0, std::max(narrowest, (segment.to - segment.from) * width()), height());
}

std::optional<QString> TimelineStrip::describe(const QPoint& point) const
{
    // The latest stretch wins where a widened short one overlaps the next.
    for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it)
        if (rectOf(*it).contains(point))
            return it->label;
    return std::nullopt;
}

bool TimelineStrip::event(QEvent* event)
{
    // The event is always consumed, so the default tooltip never replaces this one; over a gap any
    // shown tip is hidden.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto label = describe(help->pos()))
            QToolTip::showText(help->globalPos(), escapedText(*label), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TimelineStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor track = unattributedColor(palette());
    // A faint track in the unattributed tone marks the strip's extent, so gaps read as empty time.
    track.setAlpha(40);
    painter.fillRect(rect(), track);
    for (const TimelineSegment& s : m_segments)
        painter.fillRect(rectOf(s), s.folderUuid ? projectColor(*s.folderUuid) : unattributedColor(palette()));
}

} // namespace daxo::ui
