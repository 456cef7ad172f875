#include "app/AppState.h"

#include "app/StatusText.h"
#include "backend/APIClient.h"
#include "backend/Keychain.h"
#include "common/Scheduler.h"
#include "pipeline/Pipeline.h"
#include "services/RulesService.h"
#include "services/SyncService.h"
#include "services/UpdateChecker.h"
#include "services/Uploader.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"
#include "storage/WriterLock.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QPromise>

namespace daxo {

namespace {

Q_LOGGING_CATEGORY(appLog, "daxo.app", QtWarningMsg)

// The first of the flush and the deadline to finish decides.
struct FlushRace {
    QPromise<bool> promise;
    bool settled = false;

    void settle(bool outcome)
    {
        if (settled)
            return;
        settled = true;
        promise.addResult(outcome);
        promise.finish();
    }
};

QCoro::Task<> flushInto(Uploader* uploader, std::shared_ptr<FlushRace> race)
{
    bool ok = false;
    try {
        ok = co_await uploader->flush(QStringLiteral("quit"), Uploader::Flush::forced);
    } catch (const std::exception& error) {
        qCWarning(appLog) << "flush before quitting failed:" << error.what();
    }
    race->settle(ok);
}

QCoro::Task<> flushForSleep(Uploader* uploader)
{
    try {
        co_await uploader->flush(QStringLiteral("sleep"), Uploader::Flush::forced);
    } catch (const std::exception& error) {
        qCWarning(appLog) << "flush before sleep failed:" << error.what();
    }
}

QCoro::Task<> syncQuietly(SyncService& sync)
{
    try {
        co_await sync.syncAll();
    } catch (const std::exception& error) {
        qCWarning(appLog) << "sync failed:" << error.what();
    }
}

StatusText::Inputs statusInputs(const AppState& state)
{
    const AppState::Parts& parts = state.parts();
    return {state.isSignedIn(), state.needsOnboarding(), parts.settings.pausedUntil(), parts.clock.now(),
            parts.pipeline.status()};
}

} // namespace

struct AppState::Owned {
    const Clock* clock = nullptr;
    std::unique_ptr<Scheduler> ownScheduler;
    Scheduler* scheduler = nullptr;
    std::unique_ptr<SettingsModel> settings;
    std::unique_ptr<Keychain> keychain;
    std::unique_ptr<Store> store;
    // Absent for a database in memory, which has no other writer.
    std::optional<QString> lockedPath;
    std::optional<WriterLock> writerLock;
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<Pipeline> pipeline;
    std::unique_ptr<RulesService> rules;
    std::unique_ptr<Uploader> uploader;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<UpdateChecker> updates;
};

AppState::AppState(Options options, QObject* parent) : QObject(parent), m_owned(std::make_unique<Owned>())
{
    Owned& p = *m_owned;
    p.clock = options.clock;
    if (options.scheduler) {
        p.scheduler = options.scheduler;
    } else {
        p.ownScheduler = std::make_unique<SystemScheduler>();
        p.scheduler = p.ownScheduler.get();
    }
    const Clock& clock = *p.clock;
    Scheduler& scheduler = *p.scheduler;

    p.settings = std::make_unique<SettingsModel>(
        options.settingsPath.isEmpty() ? SettingsModel::defaultFilePath() : options.settingsPath,
        std::move(options.loginItem), clock);
    p.keychain = std::make_unique<Keychain>(options.keychainBackend ? std::move(options.keychainBackend)
                                                                    : Keychain::defaultBackend());
    // Known before the database opens: an older database's rows become the
    // work of whoever is signed in now.
    m_signedIn = p.keychain->get(Keychain::Key::refresh).has_value();
    m_email = p.keychain->get(Keychain::Key::email);
    try {
        p.store = std::make_unique<Store>(options.databasePath, clock, signedInAccount());
    } catch (const std::exception& error) {
        // Tracking goes on in memory, and the user is told that it will not last.
        m_databaseProblem = tr("Local database could not be opened (%1); data is kept in memory until you quit.")
                                .arg(QString::fromUtf8(error.what()));
        p.store = std::make_unique<Store>(QStringLiteral(":memory:"), clock);
    }
    if (p.store->path() != QStringLiteral(":memory:"))
        p.lockedPath = p.store->path();
    // Taken at once so that daxoctl's writing commands refuse from now on.
    takeWriterLock();
    p.network = std::make_unique<QNetworkAccessManager>();
    APIClient::Options apiOptions;
    apiOptions.clock = &clock;
    apiOptions.network = p.network.get();
    p.api = std::make_unique<APIClient>(options.service, *p.keychain, apiOptions);

    // Known here and pushed on every change (sign-in, sign-out, a word from
    // daxoctl), so that the tick never asks the Secret Service.
    p.pipeline = std::make_unique<Pipeline>(
        *p.store, *p.settings, m_signedIn,
        options.platform ? std::move(*options.platform) : PipelinePlatform::desktop(scheduler), clock, scheduler);
    p.rules = std::make_unique<RulesService>(*p.store, *p.api, *p.pipeline);
    p.uploader = std::make_unique<Uploader>(*p.store, *p.api, *p.keychain, scheduler, clock);
    p.sync = std::make_unique<SyncService>(*p.api, *p.pipeline, *p.rules, *p.keychain, scheduler, clock);
    p.updates = std::make_unique<UpdateChecker>(*p.api, scheduler, nullptr, clock, p.settings.get());
    m_parts = std::make_unique<Parts>(Parts{*p.settings, *p.keychain, *p.store, *p.api, *p.pipeline, *p.rules,
                                            *p.uploader, *p.sync, *p.updates, scheduler, clock});

    m_needsOnboarding = !(p.settings->onboardingComplete() && m_signedIn);
    p.pipeline->setAccount(signedInAccount());

    connect(p.pipeline.get(), &Pipeline::sleepFlushRequested, this,
            [this] { flushForSleep(&m_parts->uploader); });
    for (QObject* source : std::initializer_list<QObject*>{p.pipeline.get(), p.rules.get(), p.uploader.get(),
                                                           p.sync.get(), p.settings.get(), p.updates.get(),
                                                           &p.pipeline->browsers()})
        forwardChanges(source);

    m_writerLockRetry = scheduler.createTimer();
    connect(m_writerLockRetry.get(), &Timer::timeout, this, &AppState::startIfReady);
    m_pauseEnd = scheduler.createTimer();
    connect(m_pauseEnd.get(), &Timer::timeout, this, &AppState::announce);
    connect(p.settings.get(), &SettingsModel::pausedUntilChanged, this, &AppState::armPauseEnd);
    armPauseEnd();
}

AppState::~AppState()
{
    // Operations still waiting on the service end now, while everything
    // they report to exists.
    m_parts->api.close();
}

void AppState::forwardChanges(QObject* source)
{
    // Every notifying property of the source counts as a change of ours.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("announce()"));
    const QMetaObject* meta = source->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            connect(source, property.notifySignal(), this, slot);
    }
}

void AppState::announce()
{
    if (m_announcing)
        return;
    m_announcing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_announcing = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void AppState::armPauseEnd()
{
    // The status line and the icon change by themselves when a pause runs out.
    const auto until = m_parts->settings.pausedUntil();
    if (until && *until < SettingsModel::distantFuture() && *until > m_parts->clock.now())
        m_pauseEnd->start(secondsBetween(m_parts->clock.now(), *until), false);
    else
        m_pauseEnd->stop();
}

QString AppState::menuBarSymbol() const
{
    return StatusText::symbol(statusInputs(*this));
}

QString AppState::statusLine() const
{
    return StatusText::statusLine(statusInputs(*this));
}

bool AppState::isPaused() const
{
    return StatusText::isPauseInEffect(m_parts->settings.pausedUntil(), m_parts->clock.now());
}

void AppState::setSignedIn(bool signedIn, std::optional<QString> email)
{
    m_signedIn = signedIn;
    m_email = std::move(email);
    m_parts->pipeline.setSignedIn(signedIn);
    m_parts->pipeline.setAccount(signedInAccount());
    announce();
}

Account AppState::signedInAccount() const
{
    return m_signedIn ? accountOf(m_email) : std::nullopt;
}

std::optional<QString> AppState::databaseProblem() const
{
    if (m_databaseProblem)
        return m_databaseProblem;
    if (const auto problem = m_parts->pipeline.writeProblem())
        return tr("Local database cannot be written (%1); sessions are kept in memory until it can.").arg(*problem);
    return std::nullopt;
}

bool AppState::holdsWriterLock() const
{
    return !m_owned->lockedPath || m_owned->writerLock;
}

bool AppState::takeWriterLock()
{
    Owned& p = *m_owned;
    if (holdsWriterLock())
        return true;
    QString heldBy, openError;
    p.writerLock = WriterLock::tryAcquire(*p.lockedPath, WriterLock::applicationHolder, &heldBy, &openError);
    if (!p.writerLock && !openError.isEmpty()) {
        // Nobody can take a lock that cannot be opened, daxoctl included; the
        // database's own errors tell the user what is wrong with the folder.
        qCWarning(appLog) << "the database's writer lock cannot be opened:" << openError;
        p.lockedPath.reset();
    }
    if (holdsWriterLock()) {
        m_databaseProblem.reset();
        return true;
    }
    m_databaseProblem = tr("%1 is writing to the local database; tracking starts when it ends.")
                            .arg(heldBy.isEmpty() ? tr("Another program") : heldBy);
    return false;
}

void AppState::startIfReady()
{
    if (!m_signedIn || !m_parts->settings.onboardingComplete() || m_started)
        return;
    if (!takeWriterLock()) {
        m_writerLockRetry->start(writerLockRetrySeconds, false);
        announce();
        return;
    }
    m_started = true;
    m_parts->pipeline.start();
    m_parts->uploader.start();
    m_parts->sync.start();
    m_parts->updates.start();
    announce();
}

QCoro::Task<> AppState::didSignIn(QString email)
{
    setSignedIn(true, email);
    try {
        co_await m_parts->api.registerDevice(m_parts->settings.deviceName());
    } catch (const std::exception& error) {
        // Not the user's concern now: a rejected device shows up at upload.
        qCInfo(appLog) << "device registration failed:" << error.what();
        announce();
    }
    co_await m_parts->sync.syncAll();
}

void AppState::completeOnboarding()
{
    m_parts->settings.setOnboardingComplete(true);
    m_needsOnboarding = false;
    announce();
    startIfReady();
}

void AppState::signOut()
{
    m_parts->pipeline.stop();
    m_parts->uploader.stop();
    m_parts->sync.stop();
    m_started = false;
    m_parts->api.clearCredentials();
    try {
        // Nothing of what was recorded outlives the session in the log.
        m_parts->store.truncateLog();
    } catch (const std::exception& error) {
        qCWarning(appLog) << "the database's log could not be emptied:" << error.what();
    }
    m_needsOnboarding = true;
    setSignedIn(false, std::nullopt);
}

void AppState::reloadCredentials()
{
    const bool signedIn = m_parts->keychain.get(Keychain::Key::refresh).has_value();
    std::optional<QString> email = m_parts->keychain.get(Keychain::Key::email);
    if (signedIn == m_signedIn && email == m_email)
        return;
    if (!signedIn) {
        // Signed out elsewhere: stop as signing out here does; the
        // credentials are already gone.
        m_parts->pipeline.stop();
        m_parts->uploader.stop();
        m_parts->sync.stop();
        m_started = false;
        m_needsOnboarding = true;
        setSignedIn(false, std::nullopt);
        return;
    }
    m_needsOnboarding = !m_parts->settings.onboardingComplete();
    setSignedIn(true, std::move(email));
    startIfReady();
}

void AppState::deleteAllLocalData()
{
    m_parts->pipeline.deleteAllLocalData();
    m_parts->sync.clear();
    m_parts->rules.forget();
    m_parts->keychain.clearAll();
    m_parts->settings.resetAll();
    signOut();
}

void AppState::syncFromBus()
{
    // Any program of the user can call; the service is asked at most once a
    // minute for them, and never while a sync runs.
    if (m_parts->sync.isSyncing())
        return;
    const QDateTime now = m_parts->clock.now();
    // A clock set back does not hold syncs off until it catches up.
    if (m_lastBusSync) {
        const double since = secondsBetween(*m_lastBusSync, now);
        if (since >= 0 && since < busSyncSeconds)
            return;
    }
    m_lastBusSync = now;
    syncQuietly(m_parts->sync);
}

QCoro::Task<bool> AppState::prepareForTermination()
{
    m_parts->pipeline.stop();
    auto race = std::make_shared<FlushRace>();
    race->promise.start();
    QFuture<bool> outcome = race->promise.future();

    std::unique_ptr<Timer> deadline = m_parts->scheduler.createTimer();
    connect(deadline.get(), &Timer::timeout, this, [race] { race->settle(false); });
    deadline->start(terminationFlushSeconds, false);
    // The flush is not cancelled by the deadline; it may still run at exit.
    flushInto(&m_parts->uploader, race);

    const bool flushed = co_await outcome;
    co_return flushed;
}

QDateTime AppState::pauseEnd(PauseChoice choice, const QDateTime& now)
{
    switch (choice) {
    case PauseChoice::oneHour:
        return now.addSecs(3600);
    case PauseChoice::restOfToday: {
        // Start of the local day plus 24 hours: off by the hour on a DST day.
        const QDateTime dayStart = now.toLocalTime().date().startOfDay();
        return dayStart.addSecs(86400).toUTC();
    }
    case PauseChoice::untilResumed:
        break;
    }
    return SettingsModel::distantFuture();
}

void AppState::pause(PauseChoice choice)
{
    m_parts->settings.setPausedUntil(pauseEnd(choice, m_parts->clock.now()));
}

void AppState::pauseFor(qint64 seconds)
{
    const QDateTime until = seconds > 0 ? m_parts->clock.now().addSecs(seconds) : SettingsModel::distantFuture();
    m_parts->settings.setPausedUntil(until);
}

void AppState::resume()
{
    m_parts->settings.setPausedUntil(std::nullopt);
    announce();
}

} // namespace daxo
