/*
 * Computes where the tray panel's top-left corner goes, from the screen rectangle, the tray icon's
 * rectangle if usable, the pointer and the panel size, pulling the result back onto the screen on
 * each axis.
 */
#include "ui/tray/PanelPlacement.h"

#include <algorithm>

namespace daxo::PanelPlacement {

namespace {

// Gap between the panel and what it opens from.
constexpr int gap = 4;

int clampInto(int value, int low, int length, int available)
{
    // Screen left 0, width 1920, panel 400, x 1700: min(1700, 1520) gives 1520. When the panel is
    // larger than the screen, the upper bound falls below low, so low wins.
    return std::max(low, std::min(value, low + available - length));
}

} // namespace

QPoint position(const QRect& screen, const std::optional<QRect>& icon, const QPoint& pointer,
                const QSize& panel)
{
    const QRect anchor = icon && icon->isValid() && !icon->isEmpty() ? *icon : QRect(pointer, QSize(1, 1));
    const bool below = anchor.center().y() < screen.center().y();
    const int x = anchor.left() + anchor.width() / 2 - panel.width() / 2;
    // QRect::bottom() is top + height - 1, hence the +1 before the gap.
    const int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - panel.height();
    return {clampInto(x, screen.left(), panel.width(), screen.width()),
            clampInto(y, screen.top(), panel.height(), screen.height())};
}

} // namespace daxo::PanelPlacement
