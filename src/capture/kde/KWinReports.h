#pragma once

#include <QDBusContext>
#include <QObject>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace daxo {

// The active window as DAXO Activity's KWin script reports it.
struct KWinWindow {
    QString resourceClass;
    QString resourceName;
    QString desktopFileName;
    QString caption;
    qint32 pid = 0;
    bool isFullScreen = false;

    bool operator==(const KWinWindow&) const = default;
};

// A report's JSON: a window, or null when none is active. Absent when it is
// not a report.
std::optional<std::optional<KWinWindow>> parseKWinReport(const QByteArray& json);

// Receives the KWin script's reports on the session bus. It lives on a
// thread of its own, so reports arrive whatever the reading thread is doing.
// A report counts only when it comes from the bus name it is told to accept
// (any client of the session bus could call it) and carries the secret that
// only the script loaded by this process knows (any KWin script can call it
// from KWin's bus name).
class KWinReports : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.daxo.Activity.KWin")

public:
    // Forgets the last report and accepts reports from `sender` with
    // `secret` only; an empty sender accepts none.
    void acceptFrom(const QString& sender, const QString& secret);
    // The last report: a window or none active; absent when none came,
    // after waiting up to `msecs` for one.
    std::optional<std::optional<KWinWindow>> latest(int msecs);

public Q_SLOTS:
    Q_SCRIPTABLE void Report(const QString& secret, const QString& json);

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    QString m_sender;
    QString m_secret;
    std::optional<std::optional<KWinWindow>> m_latest;
};

} // namespace daxo
