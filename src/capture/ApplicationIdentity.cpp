#include "capture/ApplicationIdentity.h"

#include <QFile>
#include <QFileInfo>

namespace daxo {

static QString processName(qint32 pid)
{
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.read(64)).trimmed();
}

// The program the process runs, for finding its desktop entry when the
// window's names match none.
static QString processExecutable(qint32 pid)
{
    if (pid <= 0)
        return {};
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

FrontApplication identifyApplication(const DesktopEntries& entries, const WindowIdentity& w)
{
    FrontApplication app;
    app.pid = w.pid;
    auto entry = entries.find(w.applicationId, w.wmInstance, w.wmClass);
    if (!entry) {
        if (const QString program = processExecutable(w.pid); !program.isEmpty())
            entry = entries.find({}, program, {});
    }
    if (entry) {
        app.bundleId = entry->id.toLower();
        if (!entry->name.isEmpty())
            app.name = entry->name;
    } else if (!w.wmInstance.isEmpty()) {
        app.bundleId = w.wmInstance.toLower();
    } else if (!w.applicationId.isEmpty()) {
        app.bundleId = w.applicationId.toLower();
    }
    if (!app.name && !w.wmClass.isEmpty())
        app.name = w.wmClass;
    if (!app.name) {
        const QString comm = processName(w.pid);
        if (!comm.isEmpty())
            app.name = comm;
    }
    return app;
}

} // namespace daxo
