/*
 * Reads the active window of a Plasma session from reports that a KWin script, loaded by this
 * object, sends back over D-Bus, and reads idle time through a Wayland client. The constructor
 * starts the report receiver on its own thread and exports it. isTrusted runs ensureScript, which
 * loads the script again whenever the owner of KWin's bus name has changed or the script is gone,
 * and then waits for a first report. frontApplication and focusedWindow read the latest report
 * without waiting, so they show nothing until a trust check has loaded the script.
 */
#include "capture/kde/KdeDesktop.h"

#include "capture/ApplicationIdentity.h"
#include "capture/kde/KWinReports.h"
#include "kwin/KWinScript.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace daxo {

static QString randomSecret()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words and shown as 32 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

KdeDesktop::KdeDesktop(std::shared_ptr<const DesktopEntries> entries, QDBusConnection bus, QByteArray waylandDisplay)
    : m_entries(std::move(entries)),
      m_bus(std::move(bus)),
      m_wayland(std::move(waylandDisplay)),
      m_reports(new KWinReports),
      m_pluginName(QStringLiteral("daxo-activity-%1").arg(QCoreApplication::applicationPid())),
      m_secret(randomSecret())
{
    // The receiver lives on its own thread, so reports are handled while the caller blocks in
    // latest; deleting it on finished keeps it from being deleted from this thread.
    m_reports->moveToThread(&m_reportsThread);
    QObject::connect(&m_reportsThread, &QThread::finished, m_reports, &QObject::deleteLater);
    m_reportsThread.start();
    m_bus.registerObject(QString::fromLatin1(reportsPath), m_reports, QDBusConnection::ExportScriptableSlots);
}

KdeDesktop::~KdeDesktop()
{
    // The script is unloaded only when it was loaded into a KWin. Unregistering before the thread
    // stops keeps new calls away from a receiver that is about to go.
    if (!m_kwinOwner.isEmpty())
        callKWin(QStringLiteral("unloadScript"), {m_pluginName});
    m_bus.unregisterObject(QString::fromLatin1(reportsPath));
    m_reportsThread.quit();
    m_reportsThread.wait();
}

QDBusConnection KdeDesktop::ownSessionConnection()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("daxo-kwin-reports"));
}

QDBusMessage KdeDesktop::callKWin(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kwinService, QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    call.setArguments(arguments);
    return m_bus.call(call, QDBus::Block, callTimeoutMsecs);
}

bool KdeDesktop::writeScript()
{
    // A unique bus name is all the script needs to know of us; it goes into
    // the script's text, so take nothing else.
    const QString self = m_bus.baseService();
    // Only a unique name such as ":1.42" passes; an unconnected bus gives an empty name, and then
    // no script is written.
    if (!QRegularExpression(QStringLiteral("^:[0-9]+\\.[0-9]+$")).match(self).hasMatch())
        return false;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // QTemporaryFile makes the file readable by the user alone: the secret
    // stays from other users and from KWin scripts that do not read it.
    auto script = std::make_unique<QTemporaryFile>(
        QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath(QStringLiteral("daxo-activity-kwin-XXXXXX.js")));
    if (!script->open())
        return false;
    const QByteArray text =
        QByteArray(kKWinScript).replace("DAXO_SERVICE", self.toLatin1()).replace("DAXO_SECRET", m_secret.toLatin1());
    // A short write or a failed flush leaves no usable file, and KWin must read the whole script.
    if (script->write(text) != text.size() || !script->flush())
        return false;
    // Holding the QTemporaryFile keeps the file on disk for as long as this object lives.
    m_script = std::move(script);
    return true;
}

bool KdeDesktop::ensureScript()
{
    QDBusMessage ownerCall = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ownerCall.setArguments({QString::fromLatin1(kwinService)});
    const QDBusMessage owner = m_bus.call(ownerCall, QDBus::Block, callTimeoutMsecs);
    const QString kwin = owner.type() == QDBusMessage::ReplyMessage ? owner.arguments().value(0).toString() : QString();
    if (!kwin.isEmpty() && kwin == m_kwinOwner) {
        const QDBusMessage loaded = callKWin(QStringLiteral("isScriptLoaded"), {m_pluginName});
        // A failed isScriptLoaded call gives false and a loaded script gives true; only a reply
        // saying the script is not loaded goes on to load it again.
        if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toBool())
            return loaded.type() == QDBusMessage::ReplyMessage;
    }
    // KWin is gone, restarted or dropped the script: what it reported last
    // may be a window that no longer exists.
    m_kwinOwner.clear();
    // Reports are shut out, and the last one forgotten, until the script has been loaded anew.
    m_reports->acceptFrom({}, {});
    // The script file is written once and reused for every later load.
    if (kwin.isEmpty() || (!m_script && !writeScript()))
        return false;
    // Reports are accepted before loading because the script reports as soon as it runs.
    m_reports->acceptFrom(kwin, m_secret);
    // Any script already loaded under this process's plugin name is unloaded first.
    callKWin(QStringLiteral("unloadScript"), {m_pluginName});
    const QDBusMessage loaded = callKWin(QStringLiteral("loadScript"), {m_script->fileName(), m_pluginName});
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0)
        return false;
    if (callKWin(QStringLiteral("start"), {}).type() != QDBusMessage::ReplyMessage)
        return false;
    // The owner is recorded only after loading and starting both succeeded, so a failure is tried
    // again at the next trust check.
    m_kwinOwner = kwin;
    return true;
}

bool KdeDesktop::isTrusted()
{
    std::lock_guard lock(m_mutex);
    // After a load the wait lasts up to firstReportMsecs for the first report; while the script
    // keeps running, a report is already held and the call returns at once.
    return ensureScript() && m_reports->latest(firstReportMsecs).has_value();
}

std::optional<FrontApplication> KdeDesktop::frontApplication()
{
    const auto report = m_reports->latest(0);
    if (!report || !*report)
        return std::nullopt;
    const KWinWindow& w = **report;
    // KWin names a Wayland window's class after its app id and its resource
    // after the executable; the app id alone is what other desktops name it by.
    if (!w.desktopFileName.isEmpty() && w.resourceClass.compare(w.desktopFileName, Qt::CaseInsensitive) == 0)
        return identifyApplication(*m_entries, {w.pid, w.desktopFileName, w.desktopFileName, w.desktopFileName});
    return identifyApplication(*m_entries, {w.pid, w.desktopFileName, w.resourceName, w.resourceClass});
}

double KdeDesktop::idleSeconds()
{
    std::lock_guard lock(m_mutex);
    // The Wayland client is guarded by the same mutex as the script's state.
    return m_wayland.refresh() ? m_wayland.idleSeconds() : 0;
}

std::optional<AXWindowInfo> KdeDesktop::focusedWindow(qint32 pid, bool)
{
    const auto report = m_reports->latest(0);
    if (!report || !*report)
        return std::nullopt;
    const KWinWindow& w = **report;
    if (w.pid && pid && w.pid != pid)
        return std::nullopt;
    return AXWindowInfo{w.caption, std::nullopt, w.isFullScreen, std::nullopt};
}

} // namespace daxo
