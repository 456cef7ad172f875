#include "capture/kde/KdeDesktop.h"

#include "capture/ApplicationIdentity.h"
#include "capture/kde/KWinReports.h"
#include "kwin/KWinScript.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace daxo {

KdeDesktop::KdeDesktop(std::shared_ptr<const DesktopEntries> entries, QDBusConnection bus, QByteArray waylandDisplay)
    : m_entries(std::move(entries)),
      m_bus(std::move(bus)),
      m_wayland(std::move(waylandDisplay)),
      m_reports(new KWinReports),
      m_pluginName(QStringLiteral("daxo-activity-%1").arg(QCoreApplication::applicationPid()))
{
    m_reports->moveToThread(&m_reportsThread);
    QObject::connect(&m_reportsThread, &QThread::finished, m_reports, &QObject::deleteLater);
    m_reportsThread.start();
    m_bus.registerObject(QString::fromLatin1(reportsPath), m_reports, QDBusConnection::ExportScriptableSlots);
}

KdeDesktop::~KdeDesktop()
{
    if (!m_kwinOwner.isEmpty())
        callKWin(QStringLiteral("unloadScript"), {m_pluginName});
    m_bus.unregisterObject(QString::fromLatin1(reportsPath));
    m_reportsThread.quit();
    m_reportsThread.wait();
}

QDBusMessage KdeDesktop::callKWin(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kwinService, QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    call.setArguments(arguments);
    return m_bus.call(call, QDBus::Block, callTimeoutMsecs);
}

bool KdeDesktop::ensureScript()
{
    QDBusMessage ownerCall = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ownerCall.setArguments({QString::fromLatin1(kwinService)});
    const QDBusMessage owner = m_bus.call(ownerCall, QDBus::Block, callTimeoutMsecs);
    if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty()) {
        m_kwinOwner.clear();
        return false;
    }
    const QString kwin = owner.arguments().first().toString();
    if (kwin == m_kwinOwner)
        return true;

    // A unique bus name is all the script needs to know of us; it goes into
    // the script's text, so take nothing else.
    const QString self = m_bus.baseService();
    if (!QRegularExpression(QStringLiteral("^:[0-9]+\\.[0-9]+$")).match(self).hasMatch())
        return false;
    if (!m_script) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        m_script = std::make_unique<QTemporaryFile>(QDir(dir.isEmpty() ? QDir::tempPath() : dir)
                                                        .filePath(QStringLiteral("daxo-activity-kwin-XXXXXX.js")));
        if (!m_script->open()) {
            m_script.reset();
            return false;
        }
        m_script->write(QByteArray(kKWinScript).replace("DAXO_SERVICE", self.toLatin1()));
        m_script->flush();
    }
    m_reports->acceptFrom(kwin);
    callKWin(QStringLiteral("unloadScript"), {m_pluginName});
    const QDBusMessage loaded = callKWin(QStringLiteral("loadScript"), {m_script->fileName(), m_pluginName});
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0)
        return false;
    if (callKWin(QStringLiteral("start"), {}).type() != QDBusMessage::ReplyMessage)
        return false;
    m_kwinOwner = kwin;
    return true;
}

bool KdeDesktop::isTrusted()
{
    return ensureScript() && m_reports->latest(firstReportMsecs).has_value();
}

std::optional<FrontApplication> KdeDesktop::frontApplication()
{
    const auto report = m_reports->latest(0);
    if (!report || !*report)
        return std::nullopt;
    const KWinWindow& w = **report;
    return identifyApplication(*m_entries, {w.pid, w.desktopFileName, w.resourceName, w.resourceClass});
}

double KdeDesktop::idleSeconds()
{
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
