/*
 * Draws one thin rounded capsule per step, filling those up to the reached index in the highlight
 * colour and the rest in a faint text colour; setReached also keeps the accessible name in step
 * with what is drawn.
 */
#include "ui/onboarding/ProgressCapsules.h"

#include <QPainter>

namespace daxo::ui {

namespace {
constexpr int capsuleHeight = 4;
constexpr int capsuleGap = 6;
} // namespace

ProgressCapsules::ProgressCapsules(int count, QWidget* parent) : QWidget(parent), m_count(count)
{
    setFixedHeight(capsuleHeight);
    setAccessibleName(tr("Step 1 of %1").arg(count));
}

void ProgressCapsules::setReached(int index)
{
    m_reached = index;
    setAccessibleName(tr("Step %1 of %2").arg(index + 1).arg(m_count));
    update();
}

QSize ProgressCapsules::sizeHint() const
{
    return {m_count * 40, capsuleHeight};
}

void ProgressCapsules::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Each capsule gets an equal share of the width left after the gaps: 200 px and five steps
    // give (200 − 24) / 5 = 35.2 px, so capsule 2 starts at 2 × 41.2 = 82.4.
    const double width = (this->width() - capsuleGap * (m_count - 1)) / double(m_count);
    QColor later = palette().color(QPalette::WindowText);
    later.setAlphaF(0.25 * 0.62);
    for (int i = 0; i < m_count; ++i) {
        painter.setBrush(i <= m_reached ? palette().color(QPalette::Highlight) : later);
        const QRectF capsule(i * (width + capsuleGap), 0, width, capsuleHeight);
        painter.drawRoundedRect(capsule, capsuleHeight / 2.0, capsuleHeight / 2.0);
    }
}

} // namespace daxo::ui
