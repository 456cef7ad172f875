/*
 * Reads the update feed through the API client and turns each answer into published state and
 * prompts. `check` fetches the appcast; a failure sets lastError and reaches the user only for an
 * asked check, while a success records the check time, clears the error and compares the feed's
 * version with the running one. A newer version is offered at once when asked; otherwise it is
 * announced quietly unless put off, and announcing it counts as putting it off. Deferrals are kept
 * in the settings model as a version and a time.
 */
#include "services/UpdateChecker.h"

#include "common/Installation.h"
#include "services/Published.h"
#include "services/Version.h"
#include "storage/SettingsModel.h"

#include <QPointer>
#include <QUrl>

namespace daxo {

namespace {

// The feed is outside input: only an https address is handed to the
// browser, never a local file, another program's scheme or a download that
// anyone on the way could replace.
std::optional<QUrl> downloadUrl(const QString& text)
{
    // StrictMode makes malformed text an invalid URL, so it is refused below.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace

UpdateChecker::UpdateChecker(APIClient& api, Scheduler& scheduler, UpdatePrompts* prompts, const Clock& clock,
                             SettingsModel* settings, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_scheduler(scheduler)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_clock(clock)
    , m_fromPackage(installation::fromPackage())
{
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::start()
{
    // New timers replace the old ones, so a repeated start never leaves two
    // daily checks running.
    m_firstCheck = m_scheduler.createTimer();
    connect(m_firstCheck.get(), &Timer::timeout, this, [this] { check(Check::background); });
    m_firstCheck->start(firstCheckDelay, false);
    m_timer = m_scheduler.createTimer();
    connect(m_timer.get(), &Timer::timeout, this, [this] { check(Check::background); });
    m_timer->start(timerPeriod, true);
}

QCoro::Task<> UpdateChecker::check(Check kind)
{
    // The checker may be destroyed while the fetch is awaited; after the co_await no member is
    // touched unless `self` still points to it.
    const QPointer<UpdateChecker> self(this);
    std::optional<wire::AppcastEntry> entry;
    QString error;
    try {
        entry = co_await m_api.fetchAppcast();
    } catch (const APIError& e) {
        error = e.text();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // Without an entry, lastError gets the caught text, which stays empty when nothing was thrown;
    // lastCheckAt and available are left as they were.
    if (!entry) {
        publish(this, m_lastError, std::optional<QString>(error), &UpdateChecker::lastErrorChanged);
        if (kind == Check::asked && m_prompts)
            m_prompts->reportCheckFailed(failureAlert(error));
        co_return;
    }
    publish(this, m_lastCheckAt, std::optional<QDateTime>(m_clock.now()), &UpdateChecker::lastCheckAtChanged);
    publish(this, m_lastError, std::optional<QString>(), &UpdateChecker::lastErrorChanged);
    // `version::isNewer` decides the comparison; an equal or older feed version falls through to
    // clearing `available`.
    if (version::isNewer(entry->version, APIClient::appVersion())) {
        publish(this, m_available, entry, &UpdateChecker::availableChanged);
        if (kind == Check::asked) {
            offer(*entry);
        } else if (m_prompts && !isPutOff(entry->version)) {
            m_prompts->announceUpdate(offerAlert(*entry));
            putOff(entry->version);
        }
        co_return;
    }
    publish(this, m_available, std::optional<wire::AppcastEntry>(), &UpdateChecker::availableChanged);
    if (kind == Check::asked && m_prompts)
        m_prompts->reportUpToDate(upToDateAlert(APIClient::appVersion()));
}

void UpdateChecker::offer(const wire::AppcastEntry& entry)
{
    if (!m_prompts)
        return;
    // Any answer other than download counts as "Later".
    if (m_prompts->offerUpdate(offerAlert(entry), entry) == UpdatePrompts::Answer::download)
        download(entry);
    else
        putOff(entry.version);
}

void UpdateChecker::download(const wire::AppcastEntry& entry)
{
    if (const auto url = downloadUrl(entry.url))
        Q_EMIT downloadRequested(*url);
}

void UpdateChecker::putOff(const QString& version)
{
    if (m_settings)
        m_settings->setUpdateDeferral(UpdateDeferral{version, m_clock.now()});
}

bool UpdateChecker::isPutOff(const QString& version) const
{
    // Without settings nothing is ever put off, so every background check announces again.
    const auto deferral = m_settings ? m_settings->updateDeferral() : std::nullopt;
    if (!deferral || deferral->version != version)
        return false;
    // A clock set back before the answer ends the quiet rather than
    // stretching it.
    const qint64 since = deferral->at.secsTo(m_clock.now());
    // For example, an answer at 10:00 and a clock now at 09:00 give -3600 and end the quiet;
    // exactly 86400 seconds later also ends it, since the bound is exclusive.
    return since >= 0 && since < laterQuietSeconds;
}

UpdateAlert UpdateChecker::offerAlert(const wire::AppcastEntry& entry) const
{
    return offerAlert(entry, APIClient::appVersion(), m_fromPackage);
}

UpdateAlert UpdateChecker::offerAlert(const wire::AppcastEntry& entry, const QString& appVersion, bool fromPackage)
{
    const QString notes = entry.notes.value_or(QString());
    // Without notes the text names the running version, such as "You have 1.2.".
    QString text = notes.isEmpty() ? tr("You have %1.").arg(appVersion) : notes;
    // The package manager keeps a packaged copy; a download beside it would
    // be a second copy the system does not know of.
    if (fromPackage)
        text += QStringLiteral("\n\n") + tr("Update DAXO Activity with your system's package manager.");
    // offersDownload is false for a packaged copy or a feed address downloadUrl refuses, so the
    // prompt shows only "OK".
    return {tr("DAXO %1 is available").arg(entry.version), text,
            !fromPackage && downloadUrl(entry.url).has_value()};
}

UpdateAlert UpdateChecker::upToDateAlert(const QString& appVersion)
{
    return {tr("You're up to date"), tr("DAXO %1 is the latest version.").arg(appVersion)};
}

UpdateAlert UpdateChecker::failureAlert(const QString& errorText)
{
    return {tr("Couldn't check for updates"), errorText};
}

} // namespace daxo
