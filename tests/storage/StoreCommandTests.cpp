// daxoctl counts, sessions and blocks against database files on disk.
#include "storage/Store.h"
#include "support/Daxoctl.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

using test::daxoctl;

// Reports a non-fatal failure for text that isn't valid JSON and then returns an empty object, so
// the comparison fails too.
QJsonObject parse(const QString& line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1741079700250, Qt::UTC); // 2025-03-04 09:15:00.250

} // namespace

// counts on a missing path creates the file with its tables, so Store can insert into it and a
// second count sees the row.
TEST(StoreCommands, CountsCreateAMissingFileWithTheSchema)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.sqlite");
    const auto run = daxoctl({"counts", "--db", path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines(), QStringList({"sessions 0", "blocks 0"}));
    EXPECT_NO_THROW(Store{path}.insert(Session{"S1", "App", {}, "", {}, {}, {}, t0, t0, false, {}, {}, {}, {}, {}, false, {}}));
    EXPECT_EQ(daxoctl({"counts", "--db", path}).lines(), QStringList({"sessions 1", "blocks 0"}));
}

TEST(StoreCommands, SessionsAndBlocksPrintOneJsonObjectPerLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("activity.sqlite");
    {
        Store store(path);
        // Starts a day before t0, so --since t0 leaves it out.
        store.insert({"old", "Figma", {}, "Plan", {}, {}, {}, t0.addDays(-1), t0.addDays(-1), false, {}, {}, {}, {}, {}, false, {}});
        store.insert({"S1", "Figma", "com.figma", "Plan", "/p/plan.fig", {}, {}, t0, t0.addSecs(95), true, "F1", 0.75,
                      {"plan", "müller"}, "plan.fig", MatchBasis::Document, false, "B1"});
        store.upsert({"B1", t0, t0.addSecs(600), "Figma", "design", "F1", 0.75, {"plan"}, {}, 450, false,
                      t0.addSecs(900), {}});
    }
    // The bound is 09:15:00 and S1 starts 250 ms later. The output prints whole seconds, so
    // startedAt reads 09:15:00Z and endedAt, 95 s on, reads 09:16:35Z.
    const auto sessions = daxoctl({"sessions", "--since", "2025-03-04T09:15:00Z", "--db", path});
    EXPECT_EQ(sessions.exitCode, 0) << sessions.err.toStdString();
    ASSERT_EQ(sessions.lines().size(), 1);
    EXPECT_EQ(parse(sessions.lines()[0]),
              QJsonDocument::fromJson(R"({"id":"S1","appName":"Figma","bundleId":"com.figma","title":"Plan",
                  "documentPath":"/p/plan.fig","documentName":null,"url":null,"startedAt":"2025-03-04T09:15:00Z",
                  "endedAt":"2025-03-04T09:16:35Z","isFullScreen":true,"folderUuid":"F1","confidence":0.75,
                  "matchedTerms":["plan","müller"],"documentBasename":"plan.fig","basis":"document",
                  "ignored":false,"blockId":"B1","account":null,"pending":false})")
                  .object());
    // Without --since both sessions are listed.
    EXPECT_EQ(daxoctl({"sessions", "--db", path}).lines().size(), 2);

    // 10:15:00.250+01:00 is t0 exactly, and the block that starts at t0 is listed, so the bound is
    // inclusive.
    const auto blocks = daxoctl({"blocks", "--db", path, "--since", "2025-03-04T10:15:00.250+01:00"});
    EXPECT_EQ(blocks.exitCode, 0) << blocks.err.toStdString();
    ASSERT_EQ(blocks.lines().size(), 1);
    EXPECT_EQ(parse(blocks.lines()[0]),
              QJsonDocument::fromJson(R"({"clientBlockId":"B1","startedAt":"2025-03-04T09:15:00Z",
                  "endedAt":"2025-03-04T09:25:00Z","appName":"Figma","appCategory":"design","folderUuid":"F1",
                  "confidence":0.75,"matchedTerms":["plan"],"documentBasename":null,
                  "weightedConfidenceSeconds":450,"dirty":false,"uploadedAt":"2025-03-04T09:30:00Z",
                  "rejectedReason":null,"coveredSeconds":0,"account":null})")
                  .object());
    // 09:15:01Z is after the block's start, so the block is left out even though it runs until
    // 09:25.
    EXPECT_TRUE(daxoctl({"blocks", "--db", path, "--since", "2025-03-04T09:15:01Z"}).lines().isEmpty());
}

TEST(StoreCommands, RefuseACorruptFileOrBadArgumentsWithExitTwo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("corrupt.sqlite");
    const QByteArray bytes = QByteArray("not a database at all\n").repeated(100);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Each command must fail with SQLite's own message, print nothing on standard output and exit
    // with 2.
    for (const char* command : {"counts", "sessions", "blocks"}) {
        const auto run = daxoctl({command, "--db", path});
        EXPECT_EQ(run.exitCode, 2) << command;
        EXPECT_TRUE(run.err.contains("file is not a database")) << run.err.toStdString();
        EXPECT_TRUE(run.lines().isEmpty());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is left byte for byte as it was; the failed open doesn't replace it with a new
    // database.
    EXPECT_EQ(f.readAll(), bytes);

    const QString good = dir.filePath("good.sqlite");
    // Bad arguments also exit with 2: an unparseable --since, --db with no path, and an extra
    // argument.
    EXPECT_EQ(daxoctl({"sessions", "--since", "yesterday", "--db", good}).exitCode, 2);
    EXPECT_EQ(daxoctl({"blocks", "--db"}).exitCode, 2);
    EXPECT_EQ(daxoctl({"counts", "--db", good, "extra"}).exitCode, 2);
}
