#pragma once

#include "backend/Keychain.h"
#include "backend/ServiceConfig.h"
#include "common/Clock.h"
#include "pipeline/PipelinePlatform.h"
#include "sessions/Account.h"
#include "storage/LoginItem.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace daxo {

class APIClient;
class Pipeline;
class RulesService;
class Scheduler;
class SettingsModel;
class Store;
class SyncService;
class Timer;
class UpdateChecker;
class Uploader;

// The three pause choices the panel, the tray menu and daxoctl offer.
enum class PauseChoice { oneHour, restOfToday, untilResumed };

// The composition root: builds the settings, keychain, store, service client,
// pipeline and background services once and owns them for the whole process;
// the program hands each window the ones it uses. Knows whether the user is
// signed in and has finished setup, starts the services when both hold, signs
// in and out, flushes uploads before the process ends, and derives the tray
// symbol and status line. Every change of the objects it owns is re-announced
// as changed() on a later turn of the event loop, so a view observes this
// object alone. Main thread only; construction starts nothing.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(std::optional<QString> email READ email NOTIFY changed)
    Q_PROPERTY(bool needsOnboarding READ needsOnboarding NOTIFY changed)
    Q_PROPERTY(bool started READ isStarted NOTIFY changed)
    Q_PROPERTY(QString menuBarSymbol READ menuBarSymbol NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)

public:
    // The longest wait for the upload flush before the process ends.
    static constexpr double terminationFlushSeconds = 6;
    // How often the database's writer lock is asked for again while another
    // program (a writing daxoctl command) holds it.
    static constexpr double writerLockRetrySeconds = 1;
    // The shortest time between two syncs that calls over the bus start.
    static constexpr double busSyncSeconds = 60;

    // Where everything lives and what the platform gives. The defaults are the
    // real ones; tests replace them.
    struct Options {
        QString settingsPath;            // empty: the default settings file
        LoginItem loginItem;
        std::optional<QString> databasePath; // absent: the default database
        ServiceConfig service = ServiceConfig::fromEnvironment();
        // Absent: the Secret Service when a session bus exists, else memory.
        std::unique_ptr<KeychainBackend> keychainBackend;
        const Clock* clock = &SystemClock::instance();
        Scheduler* scheduler = nullptr; // absent: real timers
        // Absent: this computer's desktop.
        std::optional<PipelinePlatform> platform;
    };

    // What it built, for the program to hand each window the ones it uses;
    // views take their objects from there, never from this state.
    struct Parts {
        SettingsModel& settings;
        Keychain& keychain;
        Store& store;
        APIClient& api;
        Pipeline& pipeline;
        RulesService& rules;
        Uploader& uploader;
        SyncService& sync;
        UpdateChecker& updates;
        Scheduler& scheduler;
        const Clock& clock;
    };

    explicit AppState(Options options, QObject* parent = nullptr);
    ~AppState() override;

    const Parts& parts() const { return *m_parts; }

    bool isSignedIn() const { return m_signedIn; }
    std::optional<QString> email() const { return m_email; }
    bool needsOnboarding() const { return m_needsOnboarding; }
    bool isStarted() const { return m_started; }
    // Whose work is recorded, shown and uploaded: the signed-in e-mail's
    // account; none while signed out.
    Account signedInAccount() const;
    // When the default database could not be opened: why (data then lives in
    // memory until quit). While another program writes to it: that tracking
    // waits for it to end. While sessions wait in memory because the database
    // refused them (a full or read-only disk): why.
    std::optional<QString> databaseProblem() const;
    // Whether this process is the database's one writer (always for a
    // database in memory).
    bool holdsWriterLock() const;

    QString menuBarSymbol() const;
    QString statusLine() const;
    // A pause end lying in the future.
    bool isPaused() const;

    // Starts pipeline, uploader, sync and update checker, in that order, once
    // signed in and set up; does nothing otherwise or when already started.
    // While another program holds the database's writer lock, nothing starts:
    // databaseProblem() says so and the lock is asked for again until it is
    // free, and then everything starts.
    void startIfReady();
    // After the one-time code was verified: registers this device (a failure
    // is dropped) and runs a first full sync. Starts nothing.
    QCoro::Task<> didSignIn(QString email);
    // The last onboarding step: setup is complete; starts the services.
    void completeOnboarding();
    // Stops the services and forgets the credentials except the device key.
    // Local data and settings stay.
    void signOut();
    // Reads the credentials again after another program (daxoctl login or
    // logout) changed them, and starts or stops as signing in or out here.
    void reloadCredentials();
    // Empties the database, forgets every credential (device key included),
    // resets the settings, then signs out.
    void deleteAllLocalData();
    // Stops sampling (the open session is stored) and flushes uploads,
    // waiting at most terminationFlushSeconds. True when the flush finished
    // in time and succeeded.
    QCoro::Task<bool> prepareForTermination();

    // A sync asked for over the bus: started unless a sync runs or one was
    // started this way less than busSyncSeconds ago.
    void syncFromBus();

    void pause(PauseChoice choice);
    // A pause of `seconds` from now; 0 pauses until resumed.
    void pauseFor(qint64 seconds);
    void resume();

    // When a pause chosen now would end.
    static QDateTime pauseEnd(PauseChoice choice, const QDateTime& now);

Q_SIGNALS:
    // Something a view shows may have changed.
    void changed();

private Q_SLOTS:
    // Coalesces changes into one changed() on the next turn of the loop.
    void announce();

private:
    void forwardChanges(QObject* source);
    void armPauseEnd();
    void setSignedIn(bool signedIn, std::optional<QString> email);
    // Takes the writer lock unless held; false while another program has it.
    bool takeWriterLock();

    struct Owned;
    std::unique_ptr<Owned> m_owned;
    std::unique_ptr<Parts> m_parts;
    bool m_signedIn = false;
    std::optional<QString> m_email;
    bool m_needsOnboarding = true;
    bool m_started = false;
    bool m_announcing = false;
    std::optional<QString> m_databaseProblem;
    std::unique_ptr<Timer> m_pauseEnd;
    std::unique_ptr<Timer> m_writerLockRetry;
    std::optional<QDateTime> m_lastBusSync;
};

} // namespace daxo
