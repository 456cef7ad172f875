#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

// The application's name on the session bus, and who holds it. A second
// launch and daxoctl talk to whoever holds the name, so they first make sure
// it is DAXO Activity: the holder's executable, found through the bus's
// record of the holder's process and /proc, must be the daxo-activity beside
// the asking program or the one on PATH. That tells a program that took the
// name by accident or carelessly from ours; a program of the same user bent
// on passing for us can still do so.
namespace daxo::activityBus {

inline const QString serviceName = QStringLiteral("app.daxo.Activity");
inline const QString objectPath = QStringLiteral("/app/daxo/Activity");
inline const QString interfaceName = QStringLiteral("app.daxo.Activity");

struct Holder {
    std::optional<quint32> pid; // absent when the bus does not tell
    QString executable;         // as /proc names it; empty when it cannot be read
    bool isDaxoActivity = false;

    bool operator==(const Holder&) const = default;
};

// Who holds the name; absent when nobody does.
std::optional<Holder> holder(const QDBusConnection& bus);
// Whether process pid runs one of the programs (paths).
bool runsProgram(quint32 pid, const QStringList& programs);
// The daxo-activity programs a holder may run: the one beside this program
// and the one on PATH.
QStringList daxoActivityPrograms();
// One sentence for the user about a holder that is not DAXO Activity.
QString impostorMessage(const Holder& holder);

} // namespace daxo::activityBus
