#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace daxo::PanelPlacement {

// Where the panel's top-left corner goes: centred under the tray icon when the
// icon sits in the upper half of the screen, above it otherwise; near the
// pointer when the tray gives no geometry. The panel always lies fully on the
// screen's available area (its top-left corner when it is larger).
QPoint position(const QRect& screen, const std::optional<QRect>& icon, const QPoint& pointer,
                const QSize& panel);

} // namespace daxo::PanelPlacement
