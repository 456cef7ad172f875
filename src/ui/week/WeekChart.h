#pragma once

#include "ui/week/WeekContent.h"

#include <QWidget>
#include <optional>

namespace daxo::ui {

// The week as stacked bars: a bar a day, a stretch of it for each project
// (unattributed work on top, in a neutral tone). Hovering a stretch names it.
class WeekChart : public QWidget {
    Q_OBJECT
public:
    explicit WeekChart(QWidget* parent = nullptr);

    void setContent(const WeekContent& content);
    // What the stretch under a point is: day, name and time; absent between bars.
    std::optional<QString> describe(const QPoint& point) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Stretch {
        QRectF rect;
        qsizetype day;
        qsizetype series;
    };
    QRectF plotArea() const;
    // The hours the scale reaches: whole hours above the longest day.
    int scaleHours() const;
    QList<Stretch> stretches() const;

    WeekContent m_content;
};

} // namespace daxo::ui
