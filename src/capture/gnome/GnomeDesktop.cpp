/*
 * Reads the focused window and idle time of a GNOME Shell session over D-Bus, and looks after the
 * shell extension that supplies the window. Window reads go through focused(). It caches the
 * extension's answer, failures included, for freshMsecs, so the trust, front application and
 * window reads of one tick cost one call. isTrusted and enableExtension clear that cache to force
 * a fresh answer. advice asks GNOME Shell for the extension's state, may install the form that
 * matches the running shell into the user's extensions, and turns the state into a message for the
 * user.
 */
#include "capture/gnome/GnomeDesktop.h"

#include "capture/ApplicationIdentity.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace daxo {

GnomeDesktop::GnomeDesktop(std::shared_ptr<const DesktopEntries> entries, QDBusConnection bus)
    : m_entries(std::move(entries)), m_bus(std::move(bus))
{
}

std::optional<QVariantMap> GnomeDesktop::focused()
{
    // An answer younger than freshMsecs is returned as it is, even when it is absent, so a shell
    // that did not answer is not asked again until the answer expires.
    if (m_lastAge.isValid() && m_lastAge.elapsed() < freshMsecs)
        return m_last;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        shellService, extensionPath, extensionInterface, QStringLiteral("FocusedWindow"));
    const QDBusReply<QVariantMap> reply = m_bus.call(call, QDBus::Block, callTimeoutMsecs);
    // A failed or timed-out call stores nullopt; the timer restarts either way.
    m_last = reply.isValid() ? std::optional(reply.value()) : std::nullopt;
    m_lastAge.start();
    return m_last;
}

bool GnomeDesktop::isTrusted()
{
    // Clearing the timer first makes every trust check ask the extension rather than reuse an
    // answer from an earlier tick.
    m_lastAge.invalidate();
    return focused().has_value();
}

std::optional<FrontApplication> GnomeDesktop::frontApplication()
{
    const auto w = focused();
    // An empty map means no window has the focus, which yields no application rather than a
    // failure.
    if (!w || w->isEmpty())
        return std::nullopt;
    return identifyApplication(*m_entries, {w->value("pid").toInt(), w->value("app-id").toString(),
                                            w->value("wm-instance").toString(), w->value("wm-class").toString()});
}

double GnomeDesktop::idleSeconds()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
    const QDBusReply<qulonglong> reply = m_bus.call(call, QDBus::Block, callTimeoutMsecs);
    // Mutter answers in milliseconds: 1500 becomes 1.5 seconds; any failure yields 0.
    return reply.isValid() ? double(reply.value()) / 1000.0 : 0;
}

std::optional<AXWindowInfo> GnomeDesktop::focusedWindow(qint32 pid, bool)
{
    const auto w = focused();
    if (!w || w->isEmpty())
        return std::nullopt;
    const qint32 windowPid = w->value("pid").toInt();
    // A pid of 0 on either side skips the comparison, so a window that tells no pid still matches,
    // and a caller passing 0 accepts any window.
    if (windowPid && pid && windowPid != pid)
        return std::nullopt;
    return AXWindowInfo{w->value("title").toString(), std::nullopt, w->value("fullscreen").toBool(), std::nullopt};
}

QDBusMessage GnomeDesktop::callExtensions(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(shellService, QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.gnome.Shell.Extensions"), method);
    // Both Shell extension calls made here take the extension's UUID as their only argument.
    call.setArguments({QString::fromLatin1(extensionUuid)});
    return m_bus.call(call, QDBus::Block, callTimeoutMsecs);
}

GnomeDesktop::ExtensionState GnomeDesktop::extensionState()
{
    const QDBusMessage reply = callExtensions(QStringLiteral("GetExtensionInfo"));
    // An error reply or a timeout means the shell itself did not answer, which is kept apart from
    // an answer about the extension.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return ExtensionState::ShellNotAnswering;
    QVariantMap info;
    reply.arguments().first().value<QDBusArgument>() >> info;
    // An empty info dictionary is taken to mean the shell does not know the extension.
    if (info.isEmpty())
        return ExtensionState::NotInstalled;
    // GNOME Shell's ExtensionState: 1 enabled, 3 error, 4 out of date.
    switch (int(info.value(QStringLiteral("state")).toDouble())) {
    case 1:
        return ExtensionState::Enabled;
    case 3:
    case 4:
        return ExtensionState::Failed;
    // Every state value not listed above is reported as Disabled.
    default:
        return ExtensionState::Disabled;
    }
}

int GnomeDesktop::shellMajorVersion()
{
    QDBusMessage call = QDBusMessage::createMethodCall(shellService, QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call.setArguments({QStringLiteral("org.gnome.Shell"), QStringLiteral("ShellVersion")});
    const QDBusReply<QDBusVariant> reply = m_bus.call(call, QDBus::Block, callTimeoutMsecs);
    // The version string is cut at its first dot: "44.2" gives 44; a missing or non-numeric answer
    // gives 0.
    return reply.isValid() ? reply.value().variant().toString().section(u'.', 0, 0).toInt() : 0;
}

namespace {

// The GNOME Shell versions an extension's metadata.json names.
QStringList shellVersions(const QString& extensionDir)
{
    QFile metadata(QDir(extensionDir).filePath(QStringLiteral("metadata.json")));
    if (!metadata.open(QIODevice::ReadOnly))
        return {};
    QStringList versions;
    // At most 64 KiB of metadata are read; malformed JSON or a missing key gives an empty list, so
    // the directory matches no version.
    for (const QJsonValue& v : QJsonDocument::fromJson(metadata.read(1 << 16)).object()[QStringLiteral("shell-version")].toArray())
        versions << v.toString();
    return versions;
}

bool sameFiles(const QString& a, const QString& b)
{
    // Only these two files are compared; a file that cannot be opened on either side counts as
    // different, which leads to a fresh copy.
    for (const char* name : {"metadata.json", "extension.js"}) {
        QFile x(QDir(a).filePath(QLatin1String(name))), y(QDir(b).filePath(QLatin1String(name)));
        if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.readAll() != y.readAll())
            return false;
    }
    return true;
}

// Replaces `target` with a copy of the files of `source`, through a new
// folder beside it, so that GNOME Shell never finds half a copy.
bool copyExtension(const QString& source, const QString& target)
{
    const QString staging = target + QStringLiteral(".new");
    // A staging folder left by an interrupted copy is cleared first, since QFile::copy does not
    // overwrite an existing file.
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        return false;
    for (const char* name : {"metadata.json", "extension.js"})
        if (!QFile::copy(QDir(source).filePath(QLatin1String(name)), QDir(staging).filePath(QLatin1String(name))))
            return false;
    QDir(target).removeRecursively();
    return QDir().rename(staging, target);
}

} // namespace

bool GnomeDesktop::installForRunningShell()
{
    const int major = shellMajorVersion();
    // Without a known shell version no form can be chosen.
    if (major <= 0)
        return false;
    const QString version = QString::number(major);
    const QString uuid = QString::fromLatin1(extensionUuid);
    QString form;
    // Both form folders are checked in order, and a later match replaces an earlier one, so when
    // both list the running version the last folder wins.
    for (const char* folder : {"43", "45"}) {
        const QString dir = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("daxo-activity/gnome-shell/%1/%2").arg(QLatin1String(folder), uuid), QStandardPaths::LocateDirectory);
        if (!dir.isEmpty() && shellVersions(dir).contains(version))
            form = dir;
    }
    if (form.isEmpty())
        return false;
    const QString userCopy = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/gnome-shell/extensions/") + uuid;
    // When the user already has a copy, GNOME Shell loads that one, so it is kept if it matches
    // the chosen form and replaced otherwise.
    if (QFileInfo::exists(userCopy))
        return sameFiles(form, userCopy) || copyExtension(form, userCopy);
    // Without a copy of the user's, GNOME Shell loads the first one of its
    // data directories: the package's.
    const QString packaged = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("gnome-shell/extensions/") + uuid,
                                                    QStandardPaths::LocateDirectory);
    // A packaged copy that already lists the running version needs no user copy; returning false
    // then leaves the caller's ordinary advice in place.
    if (!packaged.isEmpty() && shellVersions(packaged).contains(version))
        return false;
    return copyExtension(form, userCopy);
}

std::optional<AccessAdvice> GnomeDesktop::advice()
{
    // Each advice goes on from the same opening, "%1".
    const auto aboutExtension = [](const char* text) {
        // Each message is translated and then given the translated opening sentence as %1;
        // QT_TRANSLATE_NOOP below only marks the texts for extraction.
        return AccessAdvice{QCoreApplication::translate("GnomeDesktop", text)
                                .arg(QCoreApplication::translate("GnomeDesktop",
                                                                 "On GNOME, DAXO learns the window in front from its "
                                                                 "GNOME Shell extension “DAXO Activity”")),
                            QString()};
    };
    const ExtensionState state = extensionState();
    // Installing is tried only when the extension is missing or failed to start; when it succeeds,
    // the usual advice gives way to a request to log out and back in.
    if ((state == ExtensionState::NotInstalled || state == ExtensionState::Failed) && installForRunningShell())
        return aboutExtension(QT_TRANSLATE_NOOP("GnomeDesktop", "%1. DAXO has installed it for this version of GNOME "
                                                                "Shell, which loads it when you log in: log out and "
                                                                "back in once."));
    switch (state) {
    case ExtensionState::NotInstalled:
        return aboutExtension(QT_TRANSLATE_NOOP("GnomeDesktop", "%1, which GNOME Shell has not loaded. GNOME Shell "
                                                                "finds new extensions when you log in: log out and "
                                                                "back in once after installing DAXO."));
    case ExtensionState::Disabled: {
        AccessAdvice advice = aboutExtension(QT_TRANSLATE_NOOP("GnomeDesktop", "%1, which is switched off."));
        advice.action = QCoreApplication::translate("GnomeDesktop", "Turn on the GNOME Shell extension");
        return advice;
    }
    case ExtensionState::Failed:
        return aboutExtension(QT_TRANSLATE_NOOP("GnomeDesktop", "%1, which GNOME Shell could not start. The "
                                                                "Extensions application shows why; updating DAXO "
                                                                "usually helps."));
    case ExtensionState::Enabled:
    // An enabled extension needs no advice, and a shell that does not answer gives nothing to
    // advise on.
    case ExtensionState::ShellNotAnswering:
        break;
    }
    return std::nullopt;
}

bool GnomeDesktop::enableExtension()
{
    const QDBusReply<bool> reply = callExtensions(QStringLiteral("EnableExtension"));
    // The cached focus answer is dropped so that the next read sees whether enabling worked.
    m_lastAge.invalidate();
    // An error reply, or a reply that carries no boolean, is invalid and counts as a refusal.
    return reply.isValid() && reply.value();
}

} // namespace daxo
