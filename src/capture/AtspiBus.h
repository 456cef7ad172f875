#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

// Finding and joining the accessibility bus, which is a bus of its own apart
// from the session bus.
namespace daxo::atspi {

// Every call on the accessibility bus waits at most this long.
constexpr int callTimeoutMs = 1000;

// The bus address, from AT_SPI_BUS_ADDRESS, else org.a11y.Bus on the session
// bus, else the AT_SPI_BUS property of the X11 root window; absent when none
// names one.
std::optional<QString> accessibilityBusAddress();

// A connection to the accessibility bus under the given name; absent when
// there is no bus or it cannot be joined.
std::optional<QDBusConnection> connectToAccessibilityBus(const QString& connectionName);

// A connection name no other caller in this process uses.
QString uniqueConnectionName(const QString& prefix);

} // namespace daxo::atspi
