/*
 * Parses the KWin script's JSON reports and keeps the latest one for readers on other threads.
 * Report accepts a report only from the sender and with the secret given to acceptFrom, stores it
 * under the mutex and wakes waiters in latest.
 */
#include "capture/kde/KWinReports.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace daxo {

std::optional<std::optional<KWinWindow>> parseKWinReport(const QByteArray& json)
{
    QJsonParseError error;
    // A JSON document must be an array or an object, so the brackets let a bare null parse. "null"
    // becomes one null element, meaning no active window, while "1,2" gives two elements and is
    // rejected.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return std::nullopt;
    const QJsonValue value = doc.array().first();
    if (value.isNull())
        return std::optional<KWinWindow>();
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const double pid = o["pid"].toDouble();
    // A pid that is missing or outside 1 to 999999999 is stored as 0, meaning the window tells no
    // pid.
    return std::optional(KWinWindow{o["resourceClass"].toString(), o["resourceName"].toString(),
                                    o["desktopFileName"].toString(), o["caption"].toString(),
                                    pid > 0 && pid < 1e9 ? qint32(pid) : 0, o["fullScreen"].toBool()});
}

void KWinReports::acceptFrom(const QString& sender, const QString& secret)
{
    std::lock_guard lock(m_mutex);
    m_sender = sender;
    m_secret = secret;
    m_latest.reset();
}

std::optional<std::optional<KWinWindow>> KWinReports::latest(int msecs)
{
    std::unique_lock lock(m_mutex);
    // Returns at once when a report is already held; with msecs 0 it never waits.
    m_arrived.wait_for(lock, std::chrono::milliseconds(msecs), [this] { return m_latest.has_value(); });
    return m_latest;
}

void KWinReports::Report(const QString& secret, const QString& json)
{
    const auto report = parseKWinReport(json.toUtf8());
    std::lock_guard lock(m_mutex);
    // An empty sender or secret, as acceptFrom({}, {}) sets, rejects every report.
    if (!report || !calledFromDBus() || m_sender.isEmpty() || message().service() != m_sender || m_secret.isEmpty() ||
        secret != m_secret)
        return;
    m_latest = report;
    m_arrived.notify_all();
}

} // namespace daxo
