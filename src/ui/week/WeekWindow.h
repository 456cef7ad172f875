#pragma once

#include "ui/week/WeekContent.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QTableWidget;

namespace daxo {

class Pipeline;

namespace ui {

class WeekChart;

// "This week": hours per project per day of the last 7 days, or 14, as
// stacked bars and as a table with totals. Read again whenever today's
// summary changes.
class WeekWindow : public QWidget {
    Q_OBJECT
public:
    static QString title();
    static constexpr QSize size{720, 560};

    explicit WeekWindow(Pipeline& pipeline, QWidget* parent = nullptr);

    int days() const { return m_days; }
    void setDays(int days);
    const WeekContent& content() const { return m_content; }
    const QTableWidget& table() const { return *m_table; }
    const WeekChart& chart() const { return *m_chart; }

private:
    void reload();
    void display(const WeekContent& content);

    Pipeline& m_pipeline;
    int m_days = 7;
    WeekContent m_content;
    QAbstractButton* m_week;
    QAbstractButton* m_fortnight;
    QLabel* m_summary;
    QLabel* m_error;
    WeekChart* m_chart;
    QTableWidget* m_table;
};

} // namespace ui
} // namespace daxo
