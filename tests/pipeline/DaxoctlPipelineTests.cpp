// today, replay and assign run as programs on real database files: a recorded
// day goes through the application's pipeline, a bad recording changes
// nothing, one writer at a time, and assign with and without the service.
#include "PipelineHarness.h"

#include "backend/Keychain.h"
#include "common/Iso.h"
#include "pipeline/Format.h"
#include "storage/WriterLock.h"
#include "support/Daxoctl.h"
#include "support/DevService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;
using daxo::test::daxoctl;

namespace {

// Every recorded time is an offset in seconds from this instant, so each expected ISO time below
// is this instant plus that offset.
const QString start = QStringLiteral("2026-03-02T09:00:00Z");

// Parsed with its Z suffix, the instant is UTC, so the formatted result keeps the Z. For example,
// at(300) gives the 09:05:00Z tick and at(3600) the hour-later value used as --now.
QString at(int seconds)
{
    return QDateTime::fromString(start, Qt::ISODate).addSecs(seconds).toString(Qt::ISODate);
}

// Builds one newline-terminated compact JSON line of a recording, the form replay reads. bundleId
// is the lower-cased app name. document and url are QJsonValue so that callers can pass
// QJsonValue(), which writes null.
QByteArray probeLine(int seconds, const QString& app, const QString& title, const QJsonValue& document,
                     const QJsonValue& url, const QString& status = QStringLiteral("tracking"))
{
    const QJsonObject o{{"at", at(seconds)}, {"backend", "x11"}, {"status", status}, {"appName", app},
                        {"bundleId", app.toLower()}, {"title", title}, {"documentPath", document}, {"url", url},
                        {"isFullScreen", false}, {"idleSeconds", 2}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// A line that is not a JSON object parses to an empty object, so a field read from it fails the
// comparison instead of crashing the test.
QJsonObject parse(const QString& line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

class DaxoctlPipeline : public ::testing::Test {
protected:
    // Both service URLs point at the reserved .invalid domain, so no run in this fixture can reach
    // a real service. R1 sends the drawing's document to project F-H. R2 carries no folder, and
    // the test below expects the news site's session to come out as ignored.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("DAXO_API_URL", "https://daxo.invalid");
        qputenv("DAXO_WEB_URL", "https://daxo.invalid");
        write(QStringLiteral("vocabulary.json"),
              R"({"projects":[{"uuid":"F-H","name":"Hartley Residence","propertyAddress":"14 Elm Row"}]})");
        write(QStringLiteral("rules.json"),
              R"([{"uuid":"R1","kind":"document","pattern":"plan.odg","folderUuid":"F-H","source":"review","hitCount":0},
                  {"uuid":"R2","kind":"domain","pattern":"news.example","source":"review","hitCount":0}])");
        // A short day: a matched drawing, an unmatched site, an ignored site,
        // a switch to an application that is not tracked, more drawing, a lock.
        QByteArray day;
        // Ticks are 5 s apart: drawing from 0 to 295, the weather page from 300 to 895, news from
        // 900 to 1195, one appNotTracked line at 1200, then a 60 s gap, drawing again from 1260 to
        // 1555, and the lock at 1560.
        int s = 0;
        for (; s < 300; s += 5)
            day += probeLine(s, "LibreOffice Draw", "plan.odg", "/home/ann/plan.odg", QJsonValue());
        for (; s < 900; s += 5)
            day += probeLine(s, "Firefox", "Weather", QJsonValue(), "https://www.Weather.example/today");
        for (; s < 1200; s += 5)
            day += probeLine(s, "Firefox", "News", QJsonValue(), "https://news.example/a");
        day += probeLine(s, "Terminal", "", QJsonValue(), QJsonValue(), QStringLiteral("appNotTracked"));
        for (s += 60; s < 1560; s += 5)
            day += probeLine(s, "LibreOffice Draw", "plan.odg", "/home/ann/plan.odg", QJsonValue());
        day += QStringLiteral(R"({"at":"%1","event":"lock"})").arg(at(s)).toUtf8() + '\n';
        write(QStringLiteral("day.jsonl"), day);
    }

    // ASSERT_TRUE in a void helper returns from the helper only; the failure is still recorded
    // against the test.
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Every command in a test points at the same database file inside the temporary folder, so
    // each run sees what the earlier runs stored.
    QStringList dbArgs() const { return {QStringLiteral("--db"), file(QStringLiteral("activity.sqlite"))}; }

    test::DaxoctlRun replayDay()
    {
        return daxoctl(QStringList{"replay", file("day.jsonl"), "--vocabulary", file("vocabulary.json"), "--rules",
                                   file("rules.json")}
                       + dbArgs());
    }
    // --now is fixed one hour after the start, so the day that is summarized never depends on the
    // wall clock. The extra flags go before the database arguments.
    test::DaxoctlRun today(const QStringList& extra = {})
    {
        return daxoctl(QStringList{"today", "--now", at(3600)} + extra + dbArgs());
    }
    // The database's files (with its log and lock), for comparing before and after.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        // The pattern also picks up files stored beside the database. Keying the map by file name
        // lets two snapshots compare both the set of files and their bytes.
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("activity.sqlite*")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            files[name] = f.readAll();
        }
        return files;
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed, so each
    // test starts without a database.
    QTemporaryDir dir;
};

// Replay prints one "stored <id>" line per session and then the day's summary as a fifth line.
// That fifth line must match what today --json prints afterwards.
TEST_F(DaxoctlPipeline, ReplayOfADayIsStoredFoldedAndSummarized)
{
    const test::DaxoctlRun replay = replayDay();
    ASSERT_EQ(replay.exitCode, 0) << replay.err.toStdString();
    const QStringList lines = replay.lines();
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("stored "))) << lines[i].toStdString();

    const test::DaxoctlRun sessions = daxoctl(QStringList{"sessions"} + dbArgs());
    ASSERT_EQ(sessions.lines().size(), 4);
    QStringList summary;
    // Each session becomes "app start end folder state". A missing folder is shown as "-". The
    // state is "ignored", otherwise "no-block" when blockId is null, otherwise "block".
    for (const QString& line : sessions.lines()) {
        const QJsonObject s = parse(line);
        summary.append(QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(s["appName"].toString(), s["startedAt"].toString(), s["endedAt"].toString(),
                                s["folderUuid"].toString(QStringLiteral("-")))
                           .arg(s["ignored"].toBool() ? "ignored" : s["blockId"].isNull() ? "no-block" : "block"));
        // summary.size() - 1 is the index of the session just appended, so the sessions listing
        // must follow the same order as the lines replay printed.
        EXPECT_EQ(lines[summary.size() - 1], QStringLiteral("stored ") + s["id"].toString());
    }
    // The switch ends the browser at the first tick of the other application;
    // the lock ends the last drawing at once.
    EXPECT_EQ(summary, (QStringList{"LibreOffice Draw 2026-03-02T09:00:00Z 2026-03-02T09:04:55Z F-H block",
                                    "Firefox 2026-03-02T09:05:00Z 2026-03-02T09:14:55Z - no-block",
                                    "Firefox 2026-03-02T09:15:00Z 2026-03-02T09:20:00Z - ignored",
                                    "LibreOffice Draw 2026-03-02T09:21:00Z 2026-03-02T09:26:00Z F-H block"}));
    // Both drawing sessions belong to F-H yet only one block is expected. It therefore spans from
    // the first drawing's start to the lock at 09:26:00, across the browser time in between.
    const test::DaxoctlRun blocks = daxoctl(QStringList{"blocks"} + dbArgs());
    ASSERT_EQ(blocks.lines().size(), 1);
    EXPECT_EQ(parse(blocks.lines()[0])["endedAt"].toString(), QStringLiteral("2026-03-02T09:26:00Z"));

    const test::DaxoctlRun json = today({"--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_EQ(json.lines(), QStringList{lines.last()});
    const QJsonObject day = parse(json.lines()[0]);
    // 1560 s is the single block, from offset 0 to the lock at offset 1560 (26 min).
    EXPECT_EQ(day["projects"].toArray()[0].toObject()["seconds"].toDouble(), 1560);
    EXPECT_EQ(day["unattributed"].toArray()[0].toObject()["key"].toString(), QStringLiteral("Firefox|weather.example"));
    // 595 s is the weather session, 09:05:00 to 09:14:55. The news session is ignored and adds
    // nothing.
    EXPECT_EQ(day["unattributedSeconds"].toDouble(), 595);

    // In text form, 1560 s shows as 26m and 595 s as 9m, since minutes are rounded down.
    const test::DaxoctlRun text = today();
    EXPECT_EQ(text.lines(), (QStringList{"Today                                    26m",
                                         "  Hartley Residence – 14 Elm Row   26m   LibreOffice Draw",
                                         "Unattributed                             9m",
                                         "  9m in Firefox  ·  weather.example"}));
}

TEST_F(DaxoctlPipeline, ABadRecordingLeavesTheDatabaseAsItWas)
{
    ASSERT_EQ(replayDay().exitCode, 0);
    // The snapshot is taken after a successful replay, so it already includes the lock file that
    // the writer lock leaves behind.
    const auto before = snapshot();
    const QString good = QStringLiteral(R"({"at":"2026-03-02T10:00:00Z","event":"wake"})");
    const std::pair<QString, QString> cases[] = {
        {"{not json", "line 2: not a JSON object"},
        {R"({"event":"lock"})", "line 2: \"at\" is missing"},
        {R"({"at":"2026-03-02T10:00:00","event":"lock"})", "line 2: \"at\" is missing"},
        {R"({"at":"2026-03-02T09:59:59Z","event":"lock"})", "line 2: goes back in time"},
        {R"({"at":"2026-03-02T10:00:00Z","status":"dancing"})", "line 2: unknown status \"dancing\""},
        {R"({"at":"2026-03-02T10:00:00Z","event":"reboot"})", "line 2: unknown event \"reboot\""},
        {R"({"at":"2026-03-02T10:00:00Z","status":"tracking","appName":null})", "line 2: a tracking line needs"},
        {R"({"at":"9999-12-31T23:59:59-23:59","event":"lock"})", "line 2: \"at\" is missing"},
        {R"({"at":"2026-03-02T10:00:00Z","status":"paused","until":"9999-12-31T23:59:59-01:00"})",
         "line 2: \"until\" is not an ISO 8601"},
    };
    for (const auto& [line, message] : cases) {
        write(QStringLiteral("bad.jsonl"), (good + u'\n' + line + u'\n' + good + u'\n').toUtf8());
        const test::DaxoctlRun run = daxoctl(QStringList{"replay", file("bad.jsonl")} + dbArgs());
        EXPECT_EQ(run.exitCode, 2) << line.toStdString();
        EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(before.size(), 2u);   // the database and its lock file
    EXPECT_TRUE(snapshot() == before);
}

// While the application holds the writer lock, replay and assign exit 1 with a fixed message. sync
// and upload exit 1 because they need the application over the bus. today only reads, so it still
// succeeds.
TEST_F(DaxoctlPipeline, OneWriterAtATimeWhileReadersGoOn)
{
    ASSERT_EQ(replayDay().exitCode, 0);
    const QString db = file(QStringLiteral("activity.sqlite"));
    {
        // The lock is held until `app` goes out of scope at the end of this block. Later in this
        // file, running.reset() relies on the same release happening when the optional is emptied.
        const auto app = WriterLock::tryAcquire(db, WriterLock::applicationHolder);
        ASSERT_TRUE(app);
        for (const QStringList& args : {QStringList{"replay", file("day.jsonl")},
                                        QStringList{"assign", "Firefox|weather.example", "--ignore"}}) {
            const test::DaxoctlRun run = daxoctl(args + dbArgs());
            EXPECT_EQ(run.exitCode, 1) << args.join(u' ').toStdString();
            EXPECT_EQ(run.err, QStringLiteral("DAXO Activity is running; quit it or use its panel\n"));
        }
        // sync and upload ask the application, which here is not on the bus.
        for (const QString& command : {QStringLiteral("sync"), QStringLiteral("upload")}) {
            const test::DaxoctlRun run = daxoctl(QStringList{command} + dbArgs());
            EXPECT_EQ(run.exitCode, 1) << command.toStdString();
            // The first line: Qt's bus thread, cut short by the exit, may warn after it.
            EXPECT_EQ(run.err.section(u'\n', 0, 0),
                      QStringLiteral("DAXO Activity is running but cannot be reached over the session bus; "
                                     "use %1 now in its Settings › General")
                          .arg(command == QLatin1String("sync") ? "Sync" : "Upload"))
                << run.err.toStdString();
        }
        EXPECT_EQ(today().exitCode, 0);
    }
    {
        // A holder other than the application is named in the refusal, here "daxoctl replay".
        const auto other = WriterLock::tryAcquire(db, QStringLiteral("daxoctl replay"));
        ASSERT_TRUE(other);
        EXPECT_EQ(daxoctl(QStringList{"replay", file("day.jsonl")} + dbArgs()).err,
                  QStringLiteral("another daxoctl replay is writing to this database; wait until it ends\n"));
    }
    // A lock that cannot be opened is no running application.
    ASSERT_TRUE(QFile::remove(WriterLock::lockPath(db)));
    // A directory at the lock path cannot be opened as a file. daxoctl must report the open error
    // with exit 1, not claim that the application is running.
    ASSERT_TRUE(QDir().mkdir(WriterLock::lockPath(db)));
    const test::DaxoctlRun run = daxoctl(QStringList{"replay", file("day.jsonl")} + dbArgs());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("cannot open %1: Is a directory\n").arg(WriterLock::lockPath(db)));
}

// The harness writes into the same database file while holding the lock as the application. Its
// session is still open, and daxoctl counts it up to --now only while that lock shows the
// application running.
TEST_F(DaxoctlPipeline, TodayCountsTheRunningApplicationsOpenSessionToNowAsItsPanelDoes)
{
    const QString db = file(QStringLiteral("activity.sqlite"));
    test::PipelineHarness app(db);
    app.pipeline->update(test::studioVocabulary());
    app.pipeline->update(test::studioRules());
    // Where the application's rules service keeps the list, daxoctl reads it.
    app.store->setValue(toJson(test::studioRules()), QStringLiteral("rules"));
    // The lock is taken before start(), as a running application would hold it, so daxoctl sees
    // the open session as live.
    std::optional<WriterLock> running = WriterLock::tryAcquire(db, WriterLock::applicationHolder);
    ASSERT_TRUE(running);
    app.pipeline->start();
    // 47 min 10 s in one drawing, still open.
    for (int tick = 0; tick < 566; ++tick) {
        app.pipeline->handle(app.sample(QStringLiteral("LibreOffice Draw"), QStringLiteral("plan.odg"),
                                        QStringLiteral("/home/ann/plan.odg")));
        app.pipeline->handle(SamplerStatus::tracking(QStringLiteral("LibreOffice Draw")));
        app.scheduler.advance(5);
    }
    ASSERT_EQ(app.pipeline->todayByProject().size(), 1);
    ASSERT_EQ(Format::duration(app.pipeline->todayByProject()[0].seconds), QStringLiteral("47m"));

    // --now is the harness clock's current time, so daxoctl counts the open session to the same
    // instant the pipeline reached.
    const QStringList now = {QStringLiteral("--now"), iso::format(app.clock.now())};
    const test::DaxoctlRun cli = daxoctl(QStringList{"today"} + now + dbArgs());
    ASSERT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    EXPECT_EQ(cli.lines().value(0), QStringLiteral("Today                                    47m"));
    const QJsonObject day = parse(daxoctl(QStringList{"today", "--json"} + now + dbArgs()).lines().value(0));
    EXPECT_EQ(day["projects"].toArray()[0].toObject()["seconds"].toDouble(), 2830);

    // Once the application is gone, what it recorded is no longer running.
    running.reset();
    // Without the lock, the open session is no longer treated as running, so nothing is counted
    // towards any project.
    EXPECT_TRUE(parse(daxoctl(QStringList{"today", "--json"} + now + dbArgs()).lines().value(0))["projects"]
                    .toArray()
                    .isEmpty());
}

// The service URLs are .invalid, so assign cannot reach a service. A key that matches none of the
// day's unattributed groups is refused with exit 2. A known key prints the new rule as JSON on
// standard output and notes the local save on standard error.
TEST_F(DaxoctlPipeline, AssignOfflineSavesTheRuleLocallyAndMatchesTheWork)
{
    ASSERT_EQ(replayDay().exitCode, 0);
    const test::DaxoctlRun unknown =
        daxoctl(QStringList{"assign", "Firefox|nowhere.example", "--project", "F-H", "--now", at(3600)} + dbArgs());
    EXPECT_EQ(unknown.exitCode, 2);

    const test::DaxoctlRun run =
        daxoctl(QStringList{"assign", "Firefox|weather.example", "--project", "F-H", "--now", at(3600)} + dbArgs());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Saved locally; will sync when online ("))) << run.err.toStdString();
    const QJsonObject rule = parse(run.lines().value(0));
    EXPECT_EQ(rule["kind"].toString(), QStringLiteral("domain"));
    EXPECT_EQ(rule["pattern"].toString(), QStringLiteral("weather.example"));
    EXPECT_EQ(rule["folderUuid"].toString(), QStringLiteral("F-H"));
    EXPECT_EQ(rule["source"].toString(), QStringLiteral("assign"));

    // With the weather page now matched to F-H, nothing stays unattributed, and the project lists
    // both applications, the drawing program first.
    const QJsonObject day = parse(today({"--json"}).lines().value(0));
    EXPECT_TRUE(day["unattributed"].toArray().isEmpty());
    EXPECT_EQ(day["projects"].toArray()[0].toObject()["apps"].toArray(),
              (QJsonArray{"LibreOffice Draw", "Firefox"}));
}

// The test runs only inside the private test desktop, with a persistent keychain. It starts a
// seeded service, points daxoctl at it, and signs in through "daxoctl login" using the one-time
// code the service issued.
TEST_F(DaxoctlPipeline, AssignSendsTheRuleToTheServiceAndFallsBackWhenItStops)
{
    // Sign-in lives in the desktop's keychain: only the private test
    // desktop's may be touched.
    if (qEnvironmentVariable("DAXO_TEST_DESKTOP_INNER") != QLatin1String("1"))
        GTEST_SKIP() << "needs the private test desktop (scripts/test-desktop)";
    Keychain desktopKeychain(Keychain::defaultBackend());
    desktopKeychain.get(Keychain::Key::email);
    if (!desktopKeychain.isPersistent())
        GTEST_SKIP() << "no Secret Service";
    test::DevServiceProcess service;
    service.start({"--test-controls", "--seed", DAXO_API_TEST_SEED});
    const QByteArray url = QByteArray::fromStdString(service.url());
    qputenv("DAXO_API_URL", url);
    qputenv("DAXO_WEB_URL", url);
    const QString email = QStringLiteral("studio@example.test");
    QProcess login;
    login.start(QStringLiteral(DAXO_DAXOCTL), {QStringLiteral("login"), email});
    // The code is sent with a newline and standard input is then closed, so login reads one line
    // and never waits for more.
    login.write(QByteArray::fromStdString(service.waitForOtp(email.toStdString()) + "\n"));
    login.closeWriteChannel();
    ASSERT_TRUE(login.waitForFinished(30000));
    ASSERT_EQ(login.exitCode(), 0) << login.readAllStandardError().toStdString();

    ASSERT_EQ(replayDay().exitCode, 0);
    const test::DaxoctlRun online =
        daxoctl(QStringList{"assign", "Firefox|weather.example", "--project", "F-SMITH", "--now", at(3600)} + dbArgs());
    EXPECT_EQ(online.exitCode, 0) << online.err.toStdString();
    EXPECT_TRUE(online.err.isEmpty()) << online.err.toStdString();
    // The service's list is read first, so that a rule it holds is not made twice.
    EXPECT_EQ(service.requestCount("/ledger/matcher-rules/"), 2);
    EXPECT_EQ(parse(online.lines().value(0))["folderUuid"].toString(), QStringLiteral("F-SMITH"));
    const test::DaxoctlRun sync = daxoctl(QStringList{"sync"} + dbArgs());
    EXPECT_TRUE(sync.out.contains(QStringLiteral("rules 2"))) << sync.out.toStdString();
    // The replayed rules are none of the service's: the site one of them ignored is unmatched again.
    QStringList keys;
    // Collects the key of every unattributed group in today's JSON summary.
    for (const QJsonValue& group : parse(today({"--json"}).lines().value(0))["unattributed"].toArray())
        keys.append(group.toObject()["key"].toString());
    EXPECT_TRUE(keys.contains(QStringLiteral("Firefox|news.example"))) << keys.join(u' ').toStdString();

    // Signed in, but the service has gone: the rule is kept locally.
    service.stop();
    // The service is stopped and a fresh database gets the replayed day with the local rules. The
    // assign that follows can only save locally.
    const QStringList second = {QStringLiteral("--db"), file(QStringLiteral("second.sqlite"))};
    ASSERT_EQ(daxoctl(QStringList{"replay", file("day.jsonl"), "--rules", file("rules.json")} + second).exitCode, 0);
    const test::DaxoctlRun offline =
        daxoctl(QStringList{"assign", "Firefox|weather.example", "--ignore", "--now", at(3600)} + second);
    EXPECT_EQ(offline.exitCode, 0) << offline.err.toStdString();
    EXPECT_TRUE(offline.err.startsWith(QStringLiteral("Saved locally; will sync when online ("))) << offline.err.toStdString();
    const test::DaxoctlRun secondDay = daxoctl(QStringList{"today", "--json", "--now", at(3600)} + second);
    EXPECT_TRUE(parse(secondDay.lines().value(0))["unattributed"].toArray().isEmpty());
    // Logging out removes the sign-in that this test stored in the desktop's keychain; the exit
    // code is not checked.
    daxoctl({"logout"});
}

} // namespace
