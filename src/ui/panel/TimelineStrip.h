#pragma once

#include "ui/panel/PanelContent.h"

#include <QWidget>
#include <optional>

namespace daxo::ui {

// Today from the first to the last activity as one strip: a colour per
// project, unattributed work in a neutral tone, gaps left empty. Hovering a
// stretch names it.
class TimelineStrip : public QWidget {
    Q_OBJECT
public:
    explicit TimelineStrip(QList<TimelineSegment> segments, QWidget* parent = nullptr);

    void setSegments(QList<TimelineSegment> segments);

    // The label of the stretch under a point; absent over a gap.
    std::optional<QString> describe(const QPoint& point) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF rectOf(const TimelineSegment& segment) const;

    QList<TimelineSegment> m_segments;
};

} // namespace daxo::ui
