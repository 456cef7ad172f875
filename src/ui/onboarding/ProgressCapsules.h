#pragma once

#include <QWidget>

namespace daxo::ui {

// One capsule per step; the current and earlier ones in the accent colour.
class ProgressCapsules : public QWidget {
    Q_OBJECT
public:
    ProgressCapsules(int count, QWidget* parent = nullptr);

    int reached() const { return m_reached; }
    // `index`: the current step, from 0.
    void setReached(int index);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_reached = 0;
};

} // namespace daxo::ui
