/*
 * Drives AppState through its life in tests: each test builds one through the fixture's launch
 * helper, which first writes the settings file and fills a memory keychain, then checks sign-in,
 * onboarding, starting, pausing, sign-out, data deletion, termination, bus syncs and the database
 * writer lock through the state's accessors and parts(). Time is the fixture's ManualClock and
 * ManualScheduler, so scheduled work runs only when a test calls scheduler.advance, and queued
 * signals arrive only when it calls QCoreApplication::processEvents. Some tests stand up a local
 * TCP server as a service that hangs or refuses, so the network paths run without any real
 * service.
 */
#include "app/AppState.h"
#include "backend/APIClient.h"
#include "backend/WaitFor.h"
#include "common/Scheduler.h"
#include "pipeline/Pipeline.h"
#include "services/SyncService.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"
#include "storage/WriterLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace daxo;

namespace {

// Shares one temporary directory, manual clock and manual scheduler among every AppState a test
// launches; the directory holds the settings file, the login item's path and, when a test asks for
// it, the database file.
class AppStateTest : public ::testing::Test {
protected:
    // Describes one launch; the defaults give a signed-out, not onboarded state with an in-memory
    // database and a service address that is never reached.
    struct Launch {
        // When true the keychain also gets tokens, an address and a device identifier, which is
        // what makes isSignedIn true right after launch.
        bool refreshToken = false;
        bool onboarded = false;
        // Tests that need a reachable endpoint replace this with a local server's address.
        QString apiUrl = QStringLiteral("https://daxo.invalid/");
        // A directory path here makes opening fail, and a file path in the temporary directory
        // brings the writer lock into play.
        std::optional<QString> databasePath = QStringLiteral(":memory:");
    };

    // Writes the onboarding flag to disk before AppState reads it, fills a fresh memory keychain
    // and hands the keychain backend to the returned state; clock and scheduler go in as pointers,
    // so the fixture must outlive every state it launches.
    std::unique_ptr<AppState> launch(const Launch& how)
    {
        const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        const LoginItem loginItem(dir.filePath(QStringLiteral("autostart/daxo-activity.desktop")));
        // A throwaway SettingsModel writes the flag to the settings file, so the state built below
        // reads it back as already stored.
        SettingsModel(settingsPath, loginItem, clock).setOnboardingComplete(how.onboarded);

        auto backend = std::make_unique<MemoryKeychainBackend>();
        // The device key is written on every launch, signed in or not, so tests can check which
        // operations keep it and which forget it.
        backend->write(QStringLiteral("deviceKey"), QStringLiteral("KEY-1"));
        if (how.refreshToken) {
            backend->write(QStringLiteral("refresh"), QStringLiteral("r"));
            backend->write(QStringLiteral("access"), QStringLiteral("a"));
            backend->write(QStringLiteral("email"), QStringLiteral("ana@studio.example"));
            backend->write(QStringLiteral("deviceUuid"), QStringLiteral("D-1"));
        }
        AppState::Options options;
        options.settingsPath = settingsPath;
        options.loginItem = loginItem;
        options.databasePath = how.databasePath;
        options.service = {how.apiUrl, QStringLiteral("https://daxo.invalid/"), std::nullopt};
        options.keychainBackend = std::move(backend);
        options.clock = &clock;
        options.scheduler = &scheduler;
        options.platform = PipelinePlatform::inert();
        return std::make_unique<AppState>(std::move(options));
    }

    // Members are destroyed in reverse order after the test body has already dropped its state, so
    // the directory and its files go last.
    QTemporaryDir dir;
    // Starts at a fixed UTC time and moves only through advance calls, so every time the state
    // computes is repeatable.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    // Runs scheduled work against the clock; untilNext gives nullopt when nothing is scheduled.
    ManualScheduler scheduler{&clock};
};

} // namespace

TEST_F(AppStateTest, LaunchWithoutRefreshTokenNeedsOnboardingAndStartsNothing)
{
    // Onboarded in the settings but holding no refresh token: the missing token alone sends the
    // state back to onboarding.
    auto state = launch({.refreshToken = false, .onboarded = true});
    EXPECT_FALSE(state->isSignedIn());
    EXPECT_TRUE(state->needsOnboarding());
    EXPECT_EQ(state->menuBarSymbol(), QStringLiteral("clock.badge.questionmark"));
    EXPECT_EQ(state->statusLine(), QStringLiteral("Signed out"));
    // Must leave the pipeline off and schedule nothing while signed out.
    state->startIfReady();
    EXPECT_FALSE(state->isStarted());
    EXPECT_FALSE(state->parts().pipeline.isStarted());
    EXPECT_EQ(scheduler.untilNext(), std::nullopt);
}

TEST_F(AppStateTest, LaunchSignedInAndSetUpStartsTheServicesOnce)
{
    auto state = launch({.refreshToken = true, .onboarded = true});
    EXPECT_TRUE(state->isSignedIn());
    EXPECT_FALSE(state->needsOnboarding());
    EXPECT_EQ(state->email(), QStringLiteral("ana@studio.example"));
    EXPECT_EQ(scheduler.untilNext(), std::nullopt); // construction starts nothing

    state->startIfReady();
    EXPECT_TRUE(state->isStarted());
    EXPECT_TRUE(state->parts().pipeline.isStarted());
    // Starting schedules at least one job, so the scheduler now has a next due time.
    EXPECT_NE(scheduler.untilNext(), std::nullopt);
    // A second call keeps the already running pipeline started.
    state->startIfReady();
    EXPECT_TRUE(state->parts().pipeline.isStarted());
}

TEST_F(AppStateTest, SignOutKeepsTheDeviceKeyAndSigningInAgainStartsAtTheEndOfOnboarding)
{
    auto state = launch({.refreshToken = true, .onboarded = true});
    state->startIfReady();
    // Sign-out clears the refresh token and the address but keeps the device key and every
    // setting; onboarding is needed again only because the token is gone.
    state->signOut();
    EXPECT_FALSE(state->isSignedIn());
    EXPECT_TRUE(state->needsOnboarding());
    EXPECT_FALSE(state->isStarted());
    EXPECT_FALSE(state->parts().pipeline.isStarted());
    EXPECT_EQ(state->email(), std::nullopt);
    EXPECT_EQ(state->parts().keychain.get(Keychain::Key::refresh), std::nullopt);
    EXPECT_EQ(state->parts().keychain.get(Keychain::Key::deviceKey), QStringLiteral("KEY-1"));
    EXPECT_TRUE(state->parts().settings.onboardingComplete()); // sign-out deletes no settings

    // The code was verified (the client stored the tokens); registration fails
    // against an unreachable service and is dropped.
    state->parts().keychain.set(Keychain::Key::refresh, QStringLiteral("r2"));
    // didSignIn returns a task; waitForTask runs it to the end, including the registration that
    // fails against the unreachable address.
    waitForTask(state->didSignIn(QStringLiteral("ana@studio.example")));
    EXPECT_TRUE(state->isSignedIn());
    EXPECT_EQ(state->email(), QStringLiteral("ana@studio.example"));
    // Signing in alone does not finish onboarding; tracking stays off until completeOnboarding,
    // which then starts it at once.
    EXPECT_TRUE(state->needsOnboarding());
    EXPECT_FALSE(state->isStarted());

    state->completeOnboarding();
    EXPECT_FALSE(state->needsOnboarding());
    EXPECT_TRUE(state->isStarted());
    EXPECT_TRUE(state->parts().pipeline.isStarted());
    // The same device key survives the whole sign-out and sign-in round.
    EXPECT_EQ(state->parts().keychain.get(Keychain::Key::deviceKey), QStringLiteral("KEY-1"));
}

TEST_F(AppStateTest, CredentialsChangedByAnotherProgramAreReadWhenToldAndStartOrStopTracking)
{
    auto state = launch({.refreshToken = true, .onboarded = true});
    state->startIfReady();

    // daxoctl logout: the state follows only once the application is told,
    // so that no tick has to ask the keychain.
    state->parts().keychain.remove(Keychain::Key::refresh);
    state->parts().keychain.remove(Keychain::Key::email);
    // Editing the keychain changes nothing yet: the signed-in state is held until
    // reloadCredentials reads the keychain again.
    EXPECT_TRUE(state->isSignedIn());
    // A reload that finds no refresh token stops the pipeline and returns to the signed-out
    // status.
    state->reloadCredentials();
    EXPECT_FALSE(state->isSignedIn());
    EXPECT_FALSE(state->parts().pipeline.isStarted());
    EXPECT_TRUE(state->needsOnboarding());
    EXPECT_EQ(state->statusLine(), QStringLiteral("Signed out"));

    // daxoctl login on a computer that went through onboarding before.
    state->parts().keychain.set(Keychain::Key::refresh, QStringLiteral("r2"));
    state->parts().keychain.set(Keychain::Key::email, QStringLiteral("ben@studio.example"));
    // With a token back and onboarding already complete in the settings, the reload starts
    // tracking directly, without completeOnboarding.
    state->reloadCredentials();
    EXPECT_TRUE(state->isSignedIn());
    EXPECT_EQ(state->email(), QStringLiteral("ben@studio.example"));
    EXPECT_FALSE(state->needsOnboarding());
    EXPECT_TRUE(state->parts().pipeline.isStarted());
}

TEST_F(AppStateTest, DeleteAllLocalDataForgetsTheDeviceKeyAndSettings)
{
    auto state = launch({.refreshToken = true, .onboarded = true});
    state->startIfReady();
    state->parts().settings.setWorkHoursEnabled(true);
    // Unlike signOut, this also removes the device key, resets settings to their defaults and
    // empties the store; the two zero counts show both counted tables empty.
    state->deleteAllLocalData();
    EXPECT_FALSE(state->isSignedIn());
    EXPECT_TRUE(state->needsOnboarding());
    EXPECT_EQ(state->parts().keychain.get(Keychain::Key::deviceKey), std::nullopt);
    EXPECT_FALSE(state->parts().settings.workHoursEnabled());
    EXPECT_FALSE(state->parts().settings.onboardingComplete());
    EXPECT_EQ(state->parts().store.counts(), (StoreCounts{0, 0}));
}

TEST_F(AppStateTest, PausesEndByThemselvesAndAStalePauseFallsThrough)
{
    auto state = launch({.refreshToken = true, .onboarded = true});
    // A pause that ended a minute ago counts as no pause: the status reads as not tracking and the
    // plain clock symbol shows.
    state->parts().settings.setPausedUntil(clock.now().addSecs(-60));
    EXPECT_FALSE(state->isPaused());
    EXPECT_EQ(state->statusLine(), QStringLiteral("Not tracking"));
    EXPECT_EQ(state->menuBarSymbol(), QStringLiteral("clock"));

    // oneHour sets the stored pause end one hour after the clock's current time.
    state->pause(PauseChoice::oneHour);
    EXPECT_TRUE(state->isPaused());
    EXPECT_EQ(state->menuBarSymbol(), QStringLiteral("pause.circle"));
    EXPECT_TRUE(state->statusLine().startsWith(QStringLiteral("Paused until ")));
    // Drains the changes queued by pausing, so the spy below counts only what the pause's end
    // causes.
    QCoreApplication::processEvents();

    QSignalSpy changed(state.get(), &AppState::changed);
    // Exactly 3600 seconds reaches the pause end; the state must notice it through its own
    // scheduled job and emit changed with no call from outside.
    scheduler.advance(3600);
    QCoreApplication::processEvents();
    EXPECT_GE(changed.size(), 1);
    EXPECT_FALSE(state->isPaused());

    // A length of zero gives a pause with no end, shown with the same wording as untilResumed.
    state->pauseFor(0);
    EXPECT_EQ(state->statusLine(), QStringLiteral("Paused until you turn it on"));
    // resume removes the stored end altogether rather than setting it to now.
    state->resume();
    EXPECT_EQ(state->parts().settings.pausedUntil(), std::nullopt);
}

TEST_F(AppStateTest, RestOfTodayEndsAtTheNextLocalMidnight)
{
    // pauseEnd works in local time, so the test sets a zone with a daylight-saving change and
    // removes the variable at the end.
    qputenv("TZ", "Europe/Berlin");
    const QDateTime late = QDateTime(QDate(2026, 3, 2), QTime(23, 30), Qt::LocalTime);
    // Half past eleven at night ends half an hour later, at the next local midnight.
    EXPECT_EQ(AppState::pauseEnd(PauseChoice::restOfToday, late),
              QDateTime(QDate(2026, 3, 3), QTime(0, 0), Qt::LocalTime));
    // The day the clocks go forward has 23 hours: the pause ends at 1:00.
    const QDateTime springDay = QDateTime(QDate(2026, 3, 29), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(AppState::pauseEnd(PauseChoice::restOfToday, springDay),
              QDateTime(QDate(2026, 3, 30), QTime(1, 0), Qt::LocalTime));
    // untilResumed ignores the given time and returns the settings' far-future value.
    EXPECT_EQ(AppState::pauseEnd(PauseChoice::untilResumed, late), SettingsModel::distantFuture());
    qunsetenv("TZ");
}

TEST_F(AppStateTest, ChangesOfOwnedObjectsArriveTogetherOnALaterTurn)
{
    auto state = launch({.refreshToken = true, .onboarded = true});
    // Flushes changes queued during construction so the spy starts from zero.
    QCoreApplication::processEvents();
    QSignalSpy changed(state.get(), &AppState::changed);
    state->parts().settings.setWorkHoursEnabled(true);
    state->parts().settings.setWorkStartMinutes(540);
    state->parts().pipeline.handle(SamplerStatus::idle());
    // Three changes in a row emit nothing at once; they are merged into a single changed that is
    // sent when the event loop next runs.
    EXPECT_EQ(changed.size(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    // The idle sampler status handed to the pipeline is what the status line shows.
    EXPECT_EQ(state->statusLine(), QStringLiteral("Idle"));
}

TEST_F(AppStateTest, QuitWhileTheServiceHangsEndsAfterSixSeconds)
{
    // A service that takes the connection and never answers.
    QTcpServer hanging;
    // Port zero by default, so the system picks a free local port.
    ASSERT_TRUE(hanging.listen(QHostAddress::LocalHost));
    auto state = launch({.refreshToken = true,
                         .onboarded = true,
                         .apiUrl = QStringLiteral("http://127.0.0.1:%1/").arg(hanging.serverPort())});
    // One stored block owned by the signed-in account gives termination something to flush to the
    // service.
    ActivityBlock block;
    block.clientBlockId = QStringLiteral("B-1");
    block.startedAt = clock.now().addSecs(-3600);
    block.endedAt = clock.now().addSecs(-1800);
    block.appName = QStringLiteral("Figma");
    block.appCategory = QStringLiteral("design");
    block.folderUuid = QStringLiteral("F-1");
    block.confidence = 0.9;
    block.weightedConfidenceSeconds = 1620;
    block.account = state->signedInAccount();
    state->parts().store.upsert(block);

    std::optional<bool> flushed;
    // The coroutine stores what prepareForTermination returns; flushed stays nullopt for as long
    // as it is waiting.
    auto quit = [&]() -> QCoro::Task<> { flushed = co_await state->prepareForTermination(); };
    auto running = quit();
    // Polls up to 500 times at 10 ms, about five seconds, until the flush has connected to the
    // server that never replies.
    for (int i = 0; i < 500 && !hanging.hasPendingConnections(); ++i) {
        QCoreApplication::processEvents();
        hanging.waitForNewConnection(10);
    }
    ASSERT_TRUE(hanging.hasPendingConnections());
    // 5.9 scheduled seconds are not yet enough; 0.2 more passes the six-second limit, and the wait
    // gives up and reports false.
    scheduler.advance(5.9);
    QCoreApplication::processEvents();
    EXPECT_EQ(flushed, std::nullopt);
    scheduler.advance(0.2);
    QCoreApplication::processEvents();
    EXPECT_EQ(flushed, false);
    // Termination stops the pipeline even though the flush failed.
    EXPECT_FALSE(state->parts().pipeline.isStarted());
}

namespace {

// A service that counts the syncs asked of it (each asks for the projects
// once) and either never answers or refuses at once.
class CountingService : public QObject {
public:
    // Listens on a free local port and counts each sync by the folder-listing request it sends.
    explicit CountingService(bool answer) : m_answer(answer)
    {
        m_server.listen(QHostAddress::LocalHost);
        // Every waiting connection is taken at once, and each socket's reads are counted for as
        // long as it lives.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // Counts the occurrences in each chunk read, so one sync's request adds one.
                    syncs += int(socket->readAll().count("GET /ai/folders/"));
                    // When answering, a 503 with an empty body and a closed connection makes the
                    // sync fail at once.
                    if (m_answer)
                        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    // Public so the test reads it directly; it changes only while the event loop runs.
    int syncs = 0;

private:
    // Whether each request is refused at once or left unanswered.
    bool m_answer;
    QTcpServer m_server;
};

} // namespace

TEST_F(AppStateTest, SyncsAskedForOverTheBusWaitForTheRunningOneAndComeAtMostOnceAMinute)
{
    CountingService hanging(false);
    auto state = launch({.refreshToken = true, .onboarded = true, .apiUrl = hanging.url()});
    // 200 calls in a row start one sync; all the others find it running.
    for (int i = 0; i < 200; ++i)
        state->syncFromBus();
    // Waits in real time, up to five seconds, because the request goes over a real local socket.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hanging.syncs > 0; }, 5000));
    // Two scheduled minutes pass the once-a-minute limit, yet the first sync still hangs, so the
    // second burst must start nothing.
    scheduler.advance(120);
    for (int i = 0; i < 200; ++i)
        state->syncFromBus();
    QTest::qWait(200);
    EXPECT_EQ(hanging.syncs, 1) << "a sync still runs";

    CountingService refusing(true);
    // Assigning destroys the first state and launches a new one against the refusing service.
    state = launch({.refreshToken = true, .onboarded = true, .apiUrl = refusing.url()});
    // Three rounds: in each, 50 calls spread over about 250 ms start exactly one sync, which fails
    // quickly; advancing busSyncSeconds opens the next round, so the count goes 1, 2, 3.
    for (int minute = 0; minute < 3; ++minute) {
        for (int i = 0; i < 50; ++i) {
            state->syncFromBus();
            QTest::qWait(5);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->parts().sync.isSyncing(); }, 5000));
        EXPECT_EQ(refusing.syncs, minute + 1);
        scheduler.advance(AppState::busSyncSeconds);
    }
}

TEST_F(AppStateTest, AnUnopenableDatabaseFallsBackToMemoryAndSaysSo)
{
    // The temporary directory itself cannot be opened as a database file, so the store falls back
    // to memory.
    auto state = launch({.refreshToken = true, .onboarded = true, .databasePath = dir.path()});
    EXPECT_EQ(state->parts().store.path(), QStringLiteral(":memory:"));
    ASSERT_TRUE(state->databaseProblem());
    // The error text sits between a fixed prefix and suffix; only the two ends are checked.
    EXPECT_TRUE(state->databaseProblem()->startsWith(QStringLiteral("Local database could not be opened (")));
    EXPECT_TRUE(state->databaseProblem()->endsWith(QStringLiteral("); data is kept in memory until you quit.")));
}

TEST_F(AppStateTest, TheApplicationIsTheDatabasesOneWriter)
{
    const QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    auto state = launch({.refreshToken = true, .onboarded = true, .databasePath = db});
    // Launching with a file database takes the writer lock during construction, before
    // startIfReady.
    EXPECT_TRUE(state->holdsWriterLock());
    QString heldBy;
    // Another holder is refused, and heldBy names the application as the holder.
    EXPECT_FALSE(WriterLock::tryAcquire(db, QStringLiteral("daxoctl replay"), &heldBy));
    EXPECT_EQ(heldBy, WriterLock::applicationHolder);
    // Destroying the state releases the lock, so a later acquire succeeds.
    state.reset();
    EXPECT_TRUE(WriterLock::tryAcquire(db, QStringLiteral("daxoctl replay")));
}

TEST_F(AppStateTest, TrackingWaitsForADaxoctlWriterAndStartsWhenItEnds)
{
    const QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    // The tool takes the lock before the application launches and holds it until replay is reset.
    auto replay = WriterLock::tryAcquire(db, QStringLiteral("daxoctl replay"));
    ASSERT_TRUE(replay);
    auto state = launch({.refreshToken = true, .onboarded = true, .databasePath = db});
    const QString waiting = QStringLiteral("daxoctl replay is writing to the local database; tracking starts when it ends.");
    EXPECT_EQ(state->databaseProblem(), waiting);
    state->startIfReady();
    EXPECT_FALSE(state->isStarted());
    EXPECT_FALSE(state->parts().pipeline.isStarted());
    // Instead of starting, the state schedules a retry exactly writerLockRetrySeconds ahead.
    EXPECT_EQ(scheduler.untilNext(), AppState::writerLockRetrySeconds);
    // Three retry periods pass while the lock is still held; each retry fails and the message
    // stays the same.
    scheduler.advance(AppState::writerLockRetrySeconds * 3);
    EXPECT_FALSE(state->isStarted());
    EXPECT_EQ(state->databaseProblem(), waiting);

    replay.reset();
    // With the lock released, the next retry takes it, starts tracking and clears the message.
    scheduler.advance(AppState::writerLockRetrySeconds);
    EXPECT_TRUE(state->isStarted());
    EXPECT_TRUE(state->parts().pipeline.isStarted());
    EXPECT_TRUE(state->holdsWriterLock());
    EXPECT_EQ(state->databaseProblem(), std::nullopt);
    EXPECT_FALSE(WriterLock::tryAcquire(db, QStringLiteral("daxoctl replay")));
}

TEST_F(AppStateTest, ALockFileThatCannotBeOpenedDoesNotStopTracking)
{
    const QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    // A directory at the lock file's path makes the lock file unopenable; tracking must start
    // anyway and report no problem.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QFileInfo(WriterLock::lockPath(db)).fileName()));
    auto state = launch({.refreshToken = true, .onboarded = true, .databasePath = db});
    state->startIfReady();
    EXPECT_TRUE(state->isStarted());
    EXPECT_EQ(state->databaseProblem(), std::nullopt);
}

TEST_F(AppStateTest, SessionsTheDatabaseRefusesAreShownAsADatabaseProblemUntilWritten)
{
    const QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    auto state = launch({.refreshToken = true, .onboarded = true, .databasePath = db});
    // Runs SQL on the file through a connection of its own.
    const auto sql = [&](const char* statement) {
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &connection), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(connection, statement, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(connection);
    };
    // 30 samples five seconds apart: 150 seconds under one window title.
    const auto work = [&](const QString& title) {
        for (int i = 0; i < 30; ++i) {
            Sample sample;
            sample.at = clock.now();
            sample.appName = QStringLiteral("Firefox");
            sample.title = title;
            state->parts().pipeline.handle(sample);
            clock.advance(5);
        }
    };
    // Every session insert now fails with the raised error while the file itself stays open.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON sessions BEGIN SELECT RAISE(FAIL, 'disk I/O error'); END");
    work(QStringLiteral("Weather"));
    // Changing the title closes the first session, whose write is refused.
    work(QStringLiteral("Mail"));
    ASSERT_TRUE(state->databaseProblem());
    // The message embeds the pipeline's last error text.
    EXPECT_EQ(*state->databaseProblem(), QStringLiteral("Local database cannot be written (%1); sessions are kept in "
                                                        "memory until it can.")
                                             .arg(*state->parts().pipeline.lastError()));

    // With the trigger gone, the next title change lets writes succeed again: the problem clears
    // and the two closed sessions are both stored, while the third is still open.
    sql("DROP TRIGGER refuse");
    work(QStringLiteral("News"));
    EXPECT_EQ(state->databaseProblem(), std::nullopt);
    EXPECT_EQ(state->parts().store.counts().sessions, 2);
}

TEST_F(AppStateTest, HoursBelongToTheAccountThatWorkedThem)
{
    auto state = launch({.refreshToken = true, .onboarded = true,
                         .databasePath = dir.filePath(QStringLiteral("activity.sqlite"))});
    state->startIfReady();
    Pipeline& pipeline = state->parts().pipeline;
    // 120 samples five seconds apart, each followed by a tracking status, make ten minutes of work
    // on one title.
    const auto tenMinutes = [&] {
        for (int t = 0; t < 600; t += 5) {
            Sample s;
            s.at = clock.now();
            s.appName = QStringLiteral("Gimp");
            s.title = QStringLiteral("photo.png");
            pipeline.handle(s);
            pipeline.handle(SamplerStatus::tracking(s.appName));
            clock.advance(5);
        }
    };
    tenMinutes();
    state->signOut();
    EXPECT_TRUE(pipeline.unattributed().isEmpty()) << "signed out, nobody's work is shown";

    // Another user signs in on this computer (the client stored the new
    // tokens and address), works, and sees only their own work.
    const auto signInAs = [&](const QString& email) {
        state->parts().keychain.set(Keychain::Key::refresh, QStringLiteral("r"));
        state->parts().keychain.set(Keychain::Key::email, email);
        waitForTask(state->didSignIn(email));
        state->completeOnboarding();
    };
    signInAs(QStringLiteral("bob@studio.example"));
    EXPECT_EQ(state->signedInAccount(), QStringLiteral("bob@studio.example"));
    EXPECT_TRUE(pipeline.unattributed().isEmpty());
    tenMinutes();
    state->signOut();

    // The first one is back, the address typed in other letters.
    signInAs(QStringLiteral("Ana@Studio.Example"));
    ASSERT_EQ(pipeline.unattributed().size(), 1);
    // From the first sample to the sign-out that closed it.
    EXPECT_EQ(pipeline.unattributed()[0].seconds, 600);
    // Every session since the epoch, in the order they were worked; the stored accounts are lower
    // case.
    const QList<Session> all = state->parts().store.sessions(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].account, QStringLiteral("ana@studio.example"));
    EXPECT_EQ(all[1].account, QStringLiteral("bob@studio.example"));
}
