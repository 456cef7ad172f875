/*
 * Tests the SQLite-backed Store: how it writes dates as text, how it creates its schema and
 * migrates older files, how sessions, blocks and cached JSON values round-trip, the account and
 * time filters of its queries, its upload selection and purge rules, its transactions, file
 * permissions, lock waiting and survival of a killed writer. Each StoreTest gets a fresh temporary
 * directory and a ManualClock set to t0. The Store under test opens path(), while query() and
 * exec() open their own sqlite::Connection on the same file to inspect it or change it behind the
 * Store's back. Several tests roll a file back to an earlier schema by dropping columns, indexes
 * and migration identifiers, then reopen it to check that the Store migrates it forward. The crash
 * test runs the separate writer program named by STORE_CRASH_WRITER.
 */
#include "common/Clock.h"
#include "common/Iso.h"
#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteError.h"
#include "storage/Store.h"
#include "storage/StoreRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace daxo;

namespace {

// The nonzero milliseconds make every stored and compared date show whether milliseconds survive
// the text form.
const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1741079700250, Qt::UTC); // 2025-03-04 09:15:00.250

// Builds a session with only the required fields set. Every optional field keeps its default, so a
// session read back compares equal only if the Store keeps those defaults. addSeconds takes a
// double, so a length such as 95.5 gives an end 500 ms past a whole second.
Session session(const QString& id, const QDateTime& start, double seconds = 120)
{
    Session s;
    s.id = id;
    s.appName = QStringLiteral("Figma");
    s.title = QStringLiteral("Plan");
    s.startedAt = start;
    s.endedAt = addSeconds(start, seconds);
    return s;
}

// Builds a block with the defaults the upload tests rely on: 600 s and confidence 0.8 fall inside
// the upload limits that DirtyUploadableBlocksFilterBeforeTheLimit checks, and every block shares
// project F1 unless a test changes it.
ActivityBlock block(const QString& id, const QDateTime& start, double seconds = 600, double confidence = 0.8)
{
    ActivityBlock b;
    b.clientBlockId = id;
    b.startedAt = start;
    b.endedAt = addSeconds(start, seconds);
    b.appName = QStringLiteral("Figma");
    b.appCategory = QStringLiteral("design");
    b.folderUuid = QStringLiteral("F1");
    b.confidence = confidence;
    return b;
}

// Keeps the order of the result, so comparing against a list checks both which rows came back and
// their order.
QStringList ids(const QList<Session>& sessions)
{
    QStringList out;
    for (const Session& s : sessions)
        out.append(s.id);
    return out;
}

// Block counterpart of the session version, keyed on clientBlockId.
QStringList ids(const QList<ActivityBlock>& blocks)
{
    QStringList out;
    for (const ActivityBlock& b : blocks)
        out.append(b.clientBlockId);
    return out;
}

// A file that cannot be opened is recorded as a non-fatal failure and yields empty bytes, so the
// comparing test still runs to its end.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Each test works on a real file in a fresh directory, and can look at that
// file through a second connection of its own.
class StoreTest : public ::testing::Test {
protected:
    // Every Store and helper connection of one test opens this same file name inside the test's
    // own directory.
    QString path() const { return dir.filePath(QStringLiteral("activity.sqlite")); }

    // All rows of a query as text, cells joined by "|".
    QStringList query(const QString& sql)
    {
        // A new connection on each call, closed on return, sees only what the Store has committed;
        // OperationsInOneTransaction relies on this to show that nothing is visible before the
        // commit.
        sqlite::Connection db(path());
        auto st = db.prepare(sql);
        QStringList rows;
        while (st.step()) {
            QStringList cells;
            for (int i = 0; i < st.columnCount(); ++i)
                cells.append(st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
            rows.append(cells.join(QLatin1Char('|')));
        }
        return rows;
    }

    void exec(const QString& sql)
    {
        sqlite::Connection db(path());
        // With the busy timeout, a write waits up to 2000 ms for a lock the Store holds instead of
        // failing at once; query() sets no timeout.
        db.setBusyTimeout(2000);
        db.execute(sql);
    }

    // Removed with the fixture, taking the database, its -wal and -shm files with it.
    QTemporaryDir dir;
    // Only a Store built with this clock, as Store(path(), clock), takes its times from it;
    // clock.advance moves it forward by whole seconds.
    ManualClock clock{t0};
};

} // namespace

// dateText writes UTC with fixed-width fields and three millisecond digits whatever zone the
// QDateTime is in, so text order equals time order: 999 ms later sorts before one second later. An
// invalid QDateTime throws instead of writing a blank. dateFromText accepts that form with or
// without milliseconds and refuses a T separator, two-digit milliseconds, impossible days or
// hours, a comma, and non-digits.
TEST(StoreDates, AreUtcTextWithMillisecondsThatOrdersAsText)
{
    EXPECT_EQ(dateText(t0), "2025-03-04 09:15:00.250");
    EXPECT_EQ(dateText(t0.toTimeZone(QTimeZone("Europe/Berlin"))), "2025-03-04 09:15:00.250");
    EXPECT_EQ(dateText(QDateTime::fromMSecsSinceEpoch(5, Qt::UTC)), "1970-01-01 00:00:00.005");
    EXPECT_LT(dateText(t0.addMSecs(999)), dateText(t0.addSecs(1)));
    EXPECT_THROW(dateText(QDateTime()), sqlite::DatabaseError);

    EXPECT_EQ(dateFromText("2025-03-04 09:15:00.250"), t0);
    // Without the millisecond part the text reads as whole seconds: 09:15:00 is t0 less its 250
    // ms.
    EXPECT_EQ(dateFromText("2025-03-04 09:15:00"), t0.addMSecs(-250));
    for (const char* bad : {"", "2025-03-04T09:15:00.250", "2025-03-04 09:15:00.25", "2025-02-30 09:15:00.000",
                            "2025-03-04 24:00:00.000", "2025-03-04 09:15:00,250", "2025-03-04 09:15:0x.250"})
        EXPECT_FALSE(dateFromText(bad)) << bad;
}

// Walks every day from 1896 to 2104 through both directions of the conversion, so the reader must
// agree with the calendar, leap days included, rather than with a fixed table of month lengths.
TEST(StoreDates, ReadEveryDayOfTheCalendarAndNoDayItLacks)
{
    // Across 1900 and 2100, which have no 29 February, and 2000, which has.
    for (QDate day(1896, 1, 1); day.year() < 2105; day = day.addDays(1)) {
        // Odd days use the last millisecond of the day and even days midnight, so both ends of the
        // clock are tried across the range. ASSERT stops at the first failing day instead of
        // reporting thousands.
        const QDateTime t(day, day.day() % 2 ? QTime(23, 59, 59, 999) : QTime(0, 0), Qt::UTC);
        ASSERT_EQ(dateFromText(dateText(t).toLatin1()), t) << dateText(t).toStdString();
    }
    // Years 1 and 9999 are the accepted extremes; year 0000 and a negative year are among the
    // refused ones below.
    EXPECT_EQ(dateFromText("0001-01-01 00:00:00.000"), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(dateFromText("9999-12-31 23:59:59.999"), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    for (const char* bad : {"0000-01-01 00:00:00.000", "2025-02-29 00:00:00.000", "2100-02-29 00:00:00.000",
                            "2025-04-31 00:00:00.000", "2025-13-01 00:00:00.000", "2025-00-10 00:00:00.000",
                            "2025-03-00 00:00:00.000", "2025-03-04 09:60:00.000", "2025-03-04 09:15:60.000",
                            "-025-03-04 09:15:00.000", "2025-03-04 09:15:00.-25"})
        EXPECT_FALSE(dateFromText(bad)) << bad;
}

TEST_F(StoreTest, AnUnreadableDateIsAClearError)
{
    // The Store is created first so the schema exists; exec then writes a row whose endedAt is not
    // a date, bypassing the Store's own writing.
    Store store(path());
    exec("INSERT INTO sessions (id, appName, startedAt, endedAt) VALUES ('S1', 'App', '2025-03-05 00:00:00.000', 'soon')");
    try {
        store.sessions(t0);
        FAIL() << "read a row without a valid date";
    } catch (const sqlite::DatabaseError& e) {
        // Unlike bad terms or basis cells, which read as empty, a bad date stops the read with an
        // error naming the table and column.
        EXPECT_EQ(e.message(), "sessions.endedAt holds no valid date");
    }
}

TEST_F(StoreTest, CreatesTheSchemaOnceWithItsExactColumnsAndIndexes)
{
    {
        // The inner scope closes the first Store before the file is opened again.
        Store store(path());
        store.insert(session(QStringLiteral("S1"), t0));
    }
    Store reopened(path()); // a second run of the migration would fail on the existing tables
    // One session and no blocks: the reopen kept the row written before it.
    EXPECT_EQ(reopened.counts(), (StoreCounts{1, 0}));

    // name|type|notnull|default|pk
    const QStringList sessions = {
        "id|TEXT|0|NULL|1",          "appName|TEXT|1|NULL|0",          "bundleId|TEXT|0|NULL|0",
        "title|TEXT|1|''|0",         "documentPath|TEXT|0|NULL|0",     "url|TEXT|0|NULL|0",
        "startedAt|DATETIME|1|NULL|0", "endedAt|DATETIME|1|NULL|0",    "isFullScreen|BOOLEAN|1|0|0",
        "folderUuid|TEXT|0|NULL|0",  "confidence|DOUBLE|0|NULL|0",     "matchedTerms|TEXT|1|'[]'|0",
        "documentBasename|TEXT|0|NULL|0", "basis|TEXT|0|NULL|0",       "ignored|BOOLEAN|1|0|0",
        "blockId|TEXT|0|NULL|0",     "documentName|TEXT|0|NULL|0",     "account|TEXT|0|NULL|0",
        "pending|BOOLEAN|1|0|0"};
    const QStringList blocks = {
        "clientBlockId|TEXT|0|NULL|1", "startedAt|DATETIME|1|NULL|0", "endedAt|DATETIME|1|NULL|0",
        "appName|TEXT|1|NULL|0",       "appCategory|TEXT|1|NULL|0",   "folderUuid|TEXT|1|NULL|0",
        "confidence|DOUBLE|1|NULL|0",  "matchedTerms|TEXT|1|'[]'|0",  "documentBasename|TEXT|0|NULL|0",
        "weightedConfidenceSeconds|DOUBLE|1|0|0", "dirty|BOOLEAN|1|1|0", "uploadedAt|DATETIME|0|NULL|0",
        "rejectedReason|TEXT|0|NULL|0", "coveredSeconds|DOUBLE|1|0|0", "account|TEXT|0|NULL|0"};
    const QStringList kv = {"key|TEXT|0|NULL|1", "value|BLOB|1|NULL|0", "updatedAt|DATETIME|1|NULL|0"};
    // notnull is quoted because it is an SQL keyword; the five selected fields match the layout in
    // the comment above the sessions list.
    const QString columns = QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')");
    EXPECT_EQ(query(columns.arg("sessions")), sessions);
    EXPECT_EQ(query(columns.arg("blocks")), blocks);
    EXPECT_EQ(query(columns.arg("kv")), kv);

    // Ordered by rowid, which follows creation order in sqlite_master: sessions, then blocks, then
    // kv.
    EXPECT_EQ(query("SELECT name, tbl_name FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('sessions', 'blocks', 'kv') ORDER BY rowid"),
              QStringList({"sessions|sessions", "blocks|blocks", "kv|kv"}));
    EXPECT_EQ(query("SELECT m.name, i.name FROM sqlite_master m, pragma_index_info(m.name) i "
                    "WHERE m.type = 'index' AND m.sql IS NOT NULL ORDER BY m.name"),
              QStringList({"blocks_on_endedAt_startedAt|endedAt", "blocks_on_endedAt_startedAt|startedAt",
                           "blocks_on_folderUuid|folderUuid", "blocks_on_startedAt|startedAt",
                           "sessions_on_blockId_startedAt|blockId", "sessions_on_blockId_startedAt|startedAt",
                           "sessions_on_startedAt|startedAt", "sessions_pending_on_startedAt|startedAt",
                           "sessions_settled_on_account_startedAt|account",
                           "sessions_settled_on_account_startedAt|startedAt",
                           "sessions_settled_on_account_startedAt|endedAt",
                           "sessions_settled_on_account_startedAt|folderUuid",
                           "sessions_settled_on_account_startedAt|ignored",
                           "sessions_settled_on_account_startedAt|pending",
                           "sessions_unmatched_on_account_startedAt|account",
                           "sessions_unmatched_on_account_startedAt|startedAt",
                           "sessions_unmatched_on_account_startedAt|folderUuid",
                           "sessions_unmatched_on_account_startedAt|ignored",
                           "sessions_unmatched_on_account_startedAt|pending"}));
    // Each migration the Store has applied leaves one identifier in daxo_migrations; this is the
    // full list for a newly created file.
    EXPECT_EQ(query("SELECT identifier FROM daxo_migrations ORDER BY identifier"),
              (QStringList{"v1", "v2-covered-seconds", "v3-runs-and-accounts", "v4-document-names",
                           "v6-summary-indexes", "v7-account-indexes"}));
    // WAL mode is stored in the file, so a separate connection reports it too.
    EXPECT_EQ(query("PRAGMA journal_mode"), QStringList{"wal"});
}

TEST_F(StoreTest, NewFilesAndTheDefaultDirectoryAreUserOnly)
{
    // The data home is saved and pointed into the temporary directory, so defaultPath() creates
    // its folder there; it is put back right after defaultPath() is read.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath("data/home").toUtf8());
    Store store(path());
    store.insert(session(QStringLiteral("S1"), t0));
    // Read and write for the owner only; Qt sets the User flags alongside the Owner flags when the
    // running user owns the file.
    const auto userOnlyFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(QFileInfo(path()).permissions(), userOnlyFile);
    EXPECT_EQ(QFileInfo(path() + "-wal").permissions(), userOnlyFile);
    // Opening a Store at an explicit path must not create the default data folder as a side
    // effect.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("data"))) << "an explicit path leaves the data home alone";

    // Calling defaultPath() creates the folder, and the checks below expect it user-only plus
    // execute, so the owner can enter it.
    const QString defaultPath = Store::defaultPath();
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(defaultPath, dir.filePath("data/home/DAXO Activity/activity.sqlite"));
    const QFileInfo folder(dir.filePath("data/home/DAXO Activity"));
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions(), userOnlyFile | QFile::ExeOwner | QFile::ExeUser);
}

TEST_F(StoreTest, InMemoryDatabasesArePrivate)
{
    // Each ":memory:" Store is a database of its own: a write to one is absent from the other, and
    // path() reports the literal name.
    Store a(QStringLiteral(":memory:"));
    Store b(QStringLiteral(":memory:"));
    a.insert(session(QStringLiteral("S1"), t0));
    EXPECT_EQ(a.path(), ":memory:");
    EXPECT_EQ(a.counts(), (StoreCounts{1, 0}));
    EXPECT_EQ(b.counts(), (StoreCounts{0, 0}));
}

TEST_F(StoreTest, SessionsRoundTripThroughTheirStoredForm)
{
    // Every optional field is set, with non-ASCII letters, quotes and slashes, to test escaping in
    // text and in the JSON of the terms; 95.5 s puts the end at 09:16:35.750.
    Session full = session(QStringLiteral("S1"), t0, 95.5);
    full.bundleId = QStringLiteral("com.figma.desktop");
    full.title = QStringLiteral("Grundriss – Müller \"EG\"");
    full.documentPath = QStringLiteral("/home/u/Projekte/Müller/plan.fig");
    full.documentName = QStringLiteral("plan – EG.fig");
    full.url = QStringLiteral("https://example.com/a/b");
    full.isFullScreen = true;
    full.folderUuid = QStringLiteral("F1");
    full.confidence = 0.73;
    full.matchedTerms = {QStringLiteral("müller"), QStringLiteral("a/b"), QStringLiteral("x\"y")};
    full.documentBasename = QStringLiteral("plan.fig");
    full.basis = MatchBasis::Document;
    full.blockId = QStringLiteral("B1");
    const Session bare = session(QStringLiteral("S2"), t0.addSecs(1));

    Store store(path());
    store.insert(full);
    store.insert(bare);
    // sessions(t0) returns the sessions that start at or after t0, earliest first; equality
    // compares every field.
    EXPECT_EQ(store.sessions(t0), (QList<Session>{full, bare}));
    // The stored form: dates as millisecond text, booleans as the integers 1 and 0, terms as
    // compact JSON with the inner quote escaped, basis as the word document. The typeof columns
    // check the storage class and not only how a cell renders.
    EXPECT_EQ(query("SELECT startedAt, endedAt, isFullScreen, ignored, confidence, matchedTerms, basis, "
                    "typeof(isFullScreen), typeof(startedAt) FROM sessions WHERE id = 'S1'"),
              QStringList{"2025-03-04 09:15:00.250|2025-03-04 09:16:35.750|1|0|0.73|[\"müller\",\"a/b\",\"x\\\"y\"]|"
                          "document|integer|text"});
    // Unset fields are SQL NULL, except the terms, which are written as an empty JSON array
    // because that column is NOT NULL.
    EXPECT_EQ(query("SELECT bundleId, documentPath, url, folderUuid, confidence, matchedTerms, basis, blockId "
                    "FROM sessions WHERE id = 'S2'"),
              QStringList{"NULL|NULL|NULL|NULL|NULL|[]|NULL|NULL"});
}

TEST_F(StoreTest, ADatabaseFromBeforeDocumentNamesKeepsItsSessionsAndGainsTheColumn)
{
    {
        Store store(path());
        store.insert(session(QStringLiteral("S1"), t0));
    }
    // Dropping the column and forgetting its migration identifier makes the file look as it did
    // before document names; the reopen must run that migration again without losing S1.
    exec("ALTER TABLE sessions DROP COLUMN documentName; "
         "DELETE FROM daxo_migrations WHERE identifier = 'v4-document-names'");
    Store store(path());
    // S1's documentName reads as unset, and a new session can store one in the re-added column.
    EXPECT_EQ(store.sessions(t0), QList<Session>{session(QStringLiteral("S1"), t0)});
    Session named = session(QStringLiteral("S2"), t0.addSecs(5));
    named.documentName = QStringLiteral("Loft.svg");
    store.insert(named);
    EXPECT_EQ(store.sessions(t0), (QList<Session>{session(QStringLiteral("S1"), t0), named}));
}

TEST_F(StoreTest, ADatabaseFromBeforeTheSummaryIndexesKeepsItsSessionsAndGainsThem)
{
    Session unmatched = session(QStringLiteral("S1"), t0);
    Session inBlock = session(QStringLiteral("S2"), t0.addSecs(200));
    inBlock.folderUuid = QStringLiteral("F1");
    inBlock.blockId = QStringLiteral("B1");
    {
        Store store(path());
        store.insert(unmatched);
        // This insert form writes the session together with the given blocks.
        store.insert(inBlock, {block(QStringLiteral("B1"), t0.addSecs(200))});
    }
    // Removes the summary indexes, restores the two single-column indexes of the first schema and
    // forgets v6 and v7, so the reopen must build the new indexes and drop the old ones; the index
    // list at the end has neither old index.
    exec("DROP INDEX sessions_unmatched_on_account_startedAt; DROP INDEX sessions_settled_on_account_startedAt; "
         "DROP INDEX sessions_on_blockId_startedAt; "
         "CREATE INDEX sessions_on_folderUuid ON sessions(folderUuid); "
         "CREATE INDEX sessions_on_blockId ON sessions(blockId); "
         "DELETE FROM daxo_migrations WHERE identifier IN ('v6-summary-indexes', 'v7-account-indexes')");
    Store store(path());
    EXPECT_EQ(store.sessions(t0), (QList<Session>{unmatched, inBlock}));
    // unattributedSessions(account, since) leaves out matched sessions; nullopt selects sessions
    // that have no account.
    EXPECT_EQ(store.unattributedSessions(std::nullopt, t0), QList<Session>{unmatched});
    // settledSpans includes matched and unmatched sessions alike.
    EXPECT_EQ(store.settledSpans(std::nullopt, t0),
              (QList<SessionSpan>{SessionSpan::of(unmatched), SessionSpan::of(inBlock)}));
    EXPECT_EQ(store.sessionsOfBlock(QStringLiteral("B1")), QList<Session>{inBlock});
    EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'sessions' "
                    "AND sql IS NOT NULL ORDER BY name"),
              QStringList({"sessions_on_blockId_startedAt", "sessions_on_startedAt", "sessions_pending_on_startedAt",
                           "sessions_settled_on_account_startedAt", "sessions_unmatched_on_account_startedAt"}));
}

// Today's summary and the rematch read an account's unmatched work, the
// timeline its settled sessions' spans, and a cut block its sessions, in the
// order worked: from an index that holds only those rows, whatever the length
// of the history, and with no sort; counts and spans from the index alone.
TEST_F(StoreTest, UnmatchedWorkSpansAndABlocksSessionsAreReadInOrderFromAnIndex)
{
    Store store(path());
    // The plan's steps, without the numbers that link them.
    const auto plan = [&](const QString& select) {
        QStringList steps;
        for (const QString& row : query(QStringLiteral("EXPLAIN QUERY PLAN ") + select))
            steps.append(row.section(QLatin1Char('|'), 3));
        return steps;
    };
    // INDEXED BY makes the statement fail to prepare if SQLite cannot use that index, and the
    // WHERE clause repeats the partial index's conditions so it qualifies. startedAt >= '2025'
    // compares text, which works because dates are fixed-width text.
    const QString unmatched = QStringLiteral(
        "FROM sessions INDEXED BY sessions_unmatched_on_account_startedAt WHERE folderUuid IS NULL AND ignored = 0 "
        "AND pending = 0 AND account IS 'ann' AND startedAt >= '2025'");
    // A single SEARCH step with no temporary B-tree for the ORDER BY shows the rows come out in
    // startedAt order straight from the index.
    EXPECT_EQ(plan(QStringLiteral("SELECT * ") + unmatched + QStringLiteral(" ORDER BY startedAt")),
              QStringList{"SEARCH sessions USING INDEX sessions_unmatched_on_account_startedAt "
                          "(account=? AND startedAt>?)"});
    // COVERING INDEX means the count is answered from the index alone, without reading the table.
    EXPECT_EQ(plan(QStringLiteral("SELECT COUNT(*) ") + unmatched),
              QStringList{"SEARCH sessions USING COVERING INDEX sessions_unmatched_on_account_startedAt "
                          "(account=? AND startedAt>?)"});
    // No INDEXED BY here: the planner picks the settled index on its own, and every selected
    // column is in that index, so it is covering. account IS NULL appears as account=? in the
    // plan.
    EXPECT_EQ(plan(QStringLiteral("SELECT startedAt, endedAt, folderUuid, ignored FROM sessions "
                                  "WHERE startedAt >= '2025' AND pending = 0 AND account IS NULL ORDER BY startedAt")),
              QStringList{"SEARCH sessions USING COVERING INDEX sessions_settled_on_account_startedAt "
                          "(account=? AND startedAt>?)"});
    // The startedAt key after blockId gives a block's sessions in order without a sort step.
    EXPECT_EQ(plan(QStringLiteral("SELECT * FROM sessions WHERE blockId = 'B1' ORDER BY startedAt")),
              QStringList{"SEARCH sessions USING INDEX sessions_on_blockId_startedAt (blockId=?)"});
}

TEST_F(StoreTest, OperationsInOneTransactionSeeEachOtherAndAllGoWhenOneFails)
{
    Store store(path());
    // Operations inside the lambda share one transaction on the Store's connection.
    store.inOneTransaction([&] {
        store.insert(session(QStringLiteral("S1"), t0));
        // The read goes through the Store's own connection, inside the open transaction.
        EXPECT_EQ(ids(store.sessions(t0)), QStringList{"S1"}) << "a read inside sees what was written before it";
        // query() uses a second connection, which sees only committed rows.
        EXPECT_EQ(query("SELECT COUNT(*) FROM sessions"), QStringList{"0"}) << "nothing is committed yet";
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM sessions"), QStringList{"1"});

    // The duplicate S1 throws inside the lambda; the whole transaction, including S2, is rolled
    // back and the exception passes out to the caller.
    EXPECT_THROW(store.inOneTransaction([&] {
        store.insert(session(QStringLiteral("S2"), t0.addSecs(200)));
        store.insert(session(QStringLiteral("S1"), t0)); // a duplicate
    }),
                 sqlite::DatabaseError);
    // S2 is gone with the rolled-back transaction.
    EXPECT_EQ(ids(store.sessions(t0)), QStringList{"S1"});
    store.insert(session(QStringLiteral("S3"), t0.addSecs(400)));
    // The failed transaction left no transaction open, so the next insert commits by itself.
    EXPECT_EQ(ids(store.sessions(t0)), QStringList({"S1", "S3"})) << "operations commit on their own again";
}

// Eight rows with terms cells that are not a JSON array of strings and a basis word the Store does
// not know. S0 starts at t0 and the others later, so read[0] is S0 and the rest are the bad rows;
// every one gets the same checks, so their order among equal start times does not matter.
TEST_F(StoreTest, BadTermsAndBasisCellsReadAsEmpty)
{
    Store store(path());
    store.insert(session(QStringLiteral("S0"), t0));
    const QStringList badTerms = {"", "not json", "{\"a\":1}", "[1,2]", "[\"a\",2]", "\"a\"", "[\"a\"", "null"};
    for (int i = 0; i < badTerms.size(); ++i)
        exec(QStringLiteral("INSERT INTO sessions (id, appName, startedAt, endedAt, matchedTerms, basis) "
                            "VALUES ('S%1', 'App', '2025-03-04 10:00:00.000', '2025-03-04 10:05:00.000', '%2', 'guess')")
                 .arg(i + 1)
                 .arg(QString(badTerms[i]).replace("'", "''")));
    const QList<Session> read = store.unattributedSessions(std::nullopt, t0);
    ASSERT_EQ(read.size(), badTerms.size() + 1);
    for (int i = 1; i < read.size(); ++i) {
        // A bad terms cell reads as an empty list instead of failing the whole read.
        EXPECT_TRUE(read[i].matchedTerms.isEmpty()) << badTerms[i - 1].toStdString();
        // An unknown basis word reads as no basis.
        EXPECT_FALSE(read[i].basis);
    }
}

TEST_F(StoreTest, TermsReadAlikeInTheFormWrittenAndInAnyOtherJson)
{
    Store store(path());
    // Any valid JSON array of strings reads alike, whatever its spacing or escapes. A trailing
    // comma, a missing comma or an extra bracket makes the cell read as empty, while a raw tab
    // character inside a string is accepted.
    const QList<std::pair<const char*, QStringList>> cells = {
        {"[\"grundriss\",\"eg\"]", {"grundriss", "eg"}},
        {"[ \"grundriss\" , \"eg\" ]", {"grundriss", "eg"}},
        {"[\"x\\\"y\",\"c\\\\d\",\"\\u00fc\"]", {"x\"y", "c\\d", "ü"}},
        {"[\"\",\"]\"]", {"", "]"}},
        {"[\"a\",]", {}},
        {"[\"a\" \"b\"]", {}},
        {"[\"a\"]]", {}},
        {"[\"tab\there\"]", {"tab\there"}},
    };
    for (int i = 0; i < cells.size(); ++i)
        exec(QStringLiteral("INSERT INTO sessions (id, appName, startedAt, endedAt, matchedTerms) "
                            "VALUES ('S%1', 'App', '2025-03-04 10:00:%2.000', '2025-03-04 10:05:00.000', '%3')")
                 .arg(i)
                 .arg(i, 2, 10, QLatin1Char('0'))
                 .arg(QString::fromUtf8(cells[i].first).replace("'", "''")));
    const QList<Session> read = store.sessions(t0);
    ASSERT_EQ(read.size(), cells.size());
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(read[i].matchedTerms, cells[i].second) << cells[i].first;
}

TEST_F(StoreTest, InsertRefusesADuplicateAndUpdateAnUnknownSession)
{
    Store store(path());
    Session s = session(QStringLiteral("S1"), t0);
    store.insert(s);
    try {
        store.insert(s);
        FAIL() << "a second insert of one id must fail";
    } catch (const sqlite::DatabaseError& e) {
        // The error carries SQLite's extended code and its message text.
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_TRUE(e.message().contains("UNIQUE constraint failed: sessions.id")) << e.what();
    }
    // Updating an id that is not stored throws instead of changing nothing without notice.
    EXPECT_THROW(store.update(session(QStringLiteral("never"), t0)), sqlite::RecordNotFoundError);

    s.folderUuid = QStringLiteral("F1");
    s.blockId = QStringLiteral("B1");
    s.matchedTerms = {QStringLiteral("plan")};
    s.basis = MatchBasis::Rule;
    // The update rewrites the matching fields of the stored row; the counts show that no row was
    // added.
    store.update(s);
    EXPECT_EQ(store.sessions(t0), QList<Session>{s});
    EXPECT_EQ(store.counts(), (StoreCounts{1, 0}));
}

TEST_F(StoreTest, UnattributedSessionsSkipAttributedAndIgnoredOnesFromSinceOn)
{
    Store store(path());
    Session before = session(QStringLiteral("before"), t0.addMSecs(-1));
    Session attributed = session(QStringLiteral("attributed"), t0.addSecs(10));
    attributed.folderUuid = QStringLiteral("F1");
    Session ignored = session(QStringLiteral("ignored"), t0.addSecs(20));
    ignored.ignored = true;
    // Inserted out of time order, so the sorted result shows the query sorts by start. since is
    // inclusive: atSince at t0 is kept and before, 1 ms earlier, is not.
    for (const Session& s : {session(QStringLiteral("later"), t0.addSecs(30)), before, attributed, ignored,
                             session(QStringLiteral("atSince"), t0)})
        store.insert(s);
    EXPECT_EQ(ids(store.unattributedSessions(std::nullopt, t0)), QStringList({"atSince", "later"}));
}

// The timeline's read: each settled session of the account from since on,
// earliest first, with its times, project and whether it is ignored.
TEST_F(StoreTest, SettledSpansAreTheAccountsSettledSessionsFromSinceOn)
{
    Store store(path());
    // A text account; queries taking an Account compare it exactly, and nullopt stands for no
    // account.
    const Account ann = QStringLiteral("ann@studio.example");
    const auto stored = [&](const QString& id, const QDateTime& start, const Account& owner) {
        Session s = session(id, start);
        s.account = owner;
        return s;
    };
    Session matched = stored(QStringLiteral("matched"), t0.addSecs(300), ann);
    matched.folderUuid = QStringLiteral("F1");
    Session ignored = stored(QStringLiteral("ignored"), t0.addSecs(600), ann);
    ignored.ignored = true;
    Session waiting = stored(QStringLiteral("waiting"), t0.addSecs(900), ann);
    waiting.pending = true;
    const Session atSince = stored(QStringLiteral("atSince"), t0, ann);
    // Of these seven, the waiting one, the one that starts 1 ms before since, the other account's
    // and the one with no account are left out; the matched and the ignored one remain, in start
    // order.
    for (const Session& s : {matched, ignored, waiting, atSince, stored(QStringLiteral("before"), t0.addMSecs(-1), ann),
                             stored(QStringLiteral("bob"), t0.addSecs(60), QStringLiteral("bob@studio.example")),
                             stored(QStringLiteral("nobody"), t0.addSecs(120), std::nullopt)})
        store.insert(s);
    EXPECT_EQ(store.settledSpans(ann, t0),
              (QList<SessionSpan>{SessionSpan::of(atSince), SessionSpan::of(matched), SessionSpan::of(ignored)}));
    // A query for no account returns only the session with no account, here nobody.
    EXPECT_EQ(store.settledSpans(std::nullopt, t0).size(), 1);
}

TEST_F(StoreTest, UpsertInsertsThenRewritesEveryColumn)
{
    Store store(path());
    ActivityBlock b = block(QStringLiteral("B1"), t0);
    // The first upsert of an id inserts it.
    store.upsert(b);
    EXPECT_EQ(store.blocks(t0), QList<ActivityBlock>{b});

    b.endedAt = t0.addSecs(1800);
    b.matchedTerms = {QStringLiteral("müller"), QStringLiteral("eg")};
    b.documentBasename = QStringLiteral("plan.fig");
    b.weightedConfidenceSeconds = 1440.5;
    b.coveredSeconds = 1700.25;
    b.dirty = false;
    b.uploadedAt = t0.addSecs(2000);
    b.rejectedReason = QStringLiteral("overlaps");
    // The second upsert of the same id replaces every column, so the stored dirty flag follows the
    // block's value of false. uploadedAt, 2000 s after t0, is stored as 09:48:20.250.
    store.upsert(b);
    EXPECT_EQ(store.blocks(t0), QList<ActivityBlock>{b});
    EXPECT_EQ(query("SELECT dirty, uploadedAt, matchedTerms FROM blocks"),
              QStringList{"0|2025-03-04 09:48:20.250|[\"müller\",\"eg\"]"});
}

TEST_F(StoreTest, BlockRangesIncludeTheStartAndExcludeTheEnd)
{
    Store store(path());
    const QDateTime u = t0.addSecs(3600);
    // Inserted out of order so the sorted result shows the query sorts by start.
    for (const auto& [id, start] : {std::pair{"before", t0.addMSecs(-1)}, std::pair{"atUntil", u},
                                    std::pair{"atSince", t0}, std::pair{"inside", t0.addSecs(60)}})
        store.upsert(block(QString::fromLatin1(id), start));
    // The range is on the start and half-open: since is included and until is excluded.
    EXPECT_EQ(ids(store.blocks(t0, u)), QStringList({"atSince", "inside"}));
    // Without an until, every block from since on is returned.
    EXPECT_EQ(ids(store.blocks(t0)), QStringList({"atSince", "inside", "atUntil"}));
}

TEST_F(StoreTest, BlocksMeetingARangeAreBoundedByTheirEndAndStartOfEveryProject)
{
    Store store(path());
    const QDateTime from = t0.addSecs(3600);
    const QDateTime to = from.addSecs(3600);
    ActivityBlock otherFolder = block(QStringLiteral("otherFolder"), from);
    otherFolder.folderUuid = QStringLiteral("F2");
    ActivityBlock otherApp = block(QStringLiteral("otherApp"), from.addSecs(1));
    otherApp.appName = QStringLiteral("Safari");
    // A block meets the range if it ends at or after from and starts at or before to, in any
    // project and application. endsAtFrom ends exactly at from and is kept, endsBefore ends 1 ms
    // earlier and is not; startsAtTo starts exactly at to and is kept, after starts 1 ms later and
    // is not. The result is ordered by start.
    for (const ActivityBlock& b : {block(QStringLiteral("endsAtFrom"), t0, 3600), // started before from
                                   block(QStringLiteral("endsBefore"), t0, 3599.999), otherFolder, otherApp,
                                   block(QStringLiteral("startsAtTo"), to), block(QStringLiteral("after"), to.addMSecs(1)),
                                   block(QStringLiteral("across"), from.addSecs(-60), 7200)})
        store.upsert(b);
    EXPECT_EQ(ids(store.blocksMeeting(std::nullopt, from, to)),
              QStringList({"endsAtFrom", "across", "otherFolder", "otherApp", "startsAtTo"}));
}

TEST_F(StoreTest, DirtyUploadableBlocksFilterBeforeTheLimit)
{
    Store store(path());
    struct Case {
        const char* id;
        double seconds;
        double confidence;
        bool dirty;
    };
    // Each alone in its project: its stretch is itself.
    const Case cases[] = {
        {"exactly300", 300, 0.6, true},     {"exactly28800", 28800, 0.6, true},
        {"short", 299.9, 0.9, true},       {"long", 28800.1, 0.9, true},
        {"unsure", 600, 0.59, true},       {"clean", 600, 0.9, false},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        ActivityBlock b = block(QString::fromLatin1(cases[i].id), t0.addSecs(i), cases[i].seconds, cases[i].confidence);
        // Using the block's id as its project keeps each block apart from all others.
        b.folderUuid = b.clientBlockId;
        b.dirty = cases[i].dirty;
        store.upsert(b);
    }
    EXPECT_EQ(ids(store.dirtyUploadableBlocks(std::nullopt, 500)), QStringList({"exactly300", "exactly28800"}));
    // Selecting blocks for upload does not clear their dirty flag; five of the six are still
    // dirty.
    EXPECT_EQ(query("SELECT COUNT(*) FROM blocks WHERE dirty = 1"), QStringList{"5"});
    // What waits, counted by the same rule: the short and the unsure block
    // stay on this computer, 299.9 s and 600 s of them.
    UploadBacklog backlog = store.uploadBacklog(std::nullopt);
    EXPECT_EQ(backlog.waiting, 2);
    EXPECT_DOUBLE_EQ(backlog.heldBackSeconds, 899.9);
    EXPECT_FALSE(backlog.lastUploadAt);
    store.markUploaded({QStringLiteral("exactly300")}, t0.addSecs(7200));
    backlog = store.uploadBacklog(std::nullopt);
    EXPECT_EQ(backlog.waiting, 1);
    // lastUploadAt is the time given to markUploaded.
    EXPECT_EQ(backlog.lastUploadAt, t0.addSecs(7200));

    // Later, more uploadable blocks than the limit, after the ones that fail the filter.
    for (int i = 0; i < 600; ++i)
        store.upsert(block(QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')), t0.addSecs(1000 + i)));
    // The limit applies after the filter: exactly300 is already uploaded, so the batch is
    // exactly28800 followed by U000 to U498, 500 blocks.
    const QList<ActivityBlock> first = store.dirtyUploadableBlocks(std::nullopt, 500);
    ASSERT_EQ(first.size(), 500);
    EXPECT_EQ(first[0].clientBlockId, "exactly28800");
    EXPECT_EQ(first[499].clientBlockId, "U498");
    // 601 is exactly28800 plus the 600 new blocks, counted whatever the batch limit.
    EXPECT_EQ(store.uploadBacklog(std::nullopt).waiting, 601) << "every waiting block is counted, not one batch";
}

TEST_F(StoreTest, TheUploadMinimumAppliesToAStretchOfWorkAndEachOfItsBlocksGoesOnItsOwn)
{
    // startMinute is minutes after t0; seconds is the block's length; the defaults give a dirty,
    // never uploaded block of project F1 with confidence 0.8.
    struct Part {
        const char* id;
        int startMinute;
        double seconds;
        const char* folder = "F1";
        const char* app = "Figma";
        double confidence = 0.8;
        bool dirty = true;
        bool sentBefore = false;
    };
    struct Case {
        const char* what;
        QList<Part> parts;
        QStringList uploadable;
    };
    // Blocks of one project and application whose gaps are 30 minutes or less form one stretch,
    // and the 300 s minimum applies to its total. Twenty minutes apart, 200 s plus 200 s is 400 s
    // and both go; a gap of exactly 30 minutes still joins; gaps of 30:40 leave each 200 s alone.
    // Another application does not join; another project's block in between does not break the
    // stretch. A block already uploaded, or below 0.6, adds its seconds without going itself. A
    // dirty block with an earlier upload goes again even short and unsure, while the one over
    // 28800 s stays.
    const Case cases[] = {
        {"two short blocks 20 minutes apart", {{"a", 0, 200}, {"b", 23, 200}}, {"a", "b"}},
        {"exactly the merge gap apart", {{"a", 0, 120}, {"b", 32, 180}}, {"a", "b"}},
        {"further apart", {{"a", 0, 200}, {"b", 34, 200}, {"c", 68, 200}}, {}},
        {"another application of the project", {{"a", 0, 200}, {"b", 5, 200, "F1", "Revit"}}, {}},
        {"another project between them", {{"a", 0, 200}, {"x", 4, 100, "F2"}, {"b", 6, 200}}, {"a", "b"}},
        {"an uploaded block counts", {{"sent", 0, 250, "F1", "Figma", 0.8, false}, {"b", 10, 100}}, {"b"}},
        {"an unsure block counts but stays", {{"a", 0, 200, "F1", "Figma", 0.5}, {"b", 10, 200}}, {"b"}},
        {"a changed block the ledger holds goes whatever it became",
         {{"cut", 0, 100, "F1", "Figma", 0.5, true, true}, {"long", 30, 28801, "F2", "Figma", 0.8, true, true}},
         {"cut"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own directory and Store, so blocks of one case never join another's.
        QTemporaryDir caseDir;
        Store store(caseDir.filePath(QStringLiteral("case.sqlite")));
        for (const Part& p : c.parts) {
            // Minutes become seconds after t0.
            ActivityBlock b = block(QString::fromLatin1(p.id), t0.addSecs(p.startMinute * 60), p.seconds, p.confidence);
            b.folderUuid = QString::fromLatin1(p.folder);
            b.appName = QString::fromLatin1(p.app);
            b.dirty = p.dirty;
            if (p.sentBefore)
                b.uploadedAt = t0;
            store.upsert(b);
        }
        EXPECT_EQ(ids(store.dirtyUploadableBlocks(std::nullopt, 500)), c.uploadable) << c.what;
    }
}

TEST_F(StoreTest, MarkUploadedClearsTheRejectionOfTheNamedBlocksOnly)
{
    Store store(path());
    ActivityBlock rejected = block(QStringLiteral("B1"), t0);
    rejected.rejectedReason = QStringLiteral("overlaps");
    store.upsert(rejected);
    store.upsert(block(QStringLiteral("B2"), t0.addSecs(1)));
    store.upsert(block(QStringLiteral("B3"), t0.addSecs(2)));

    // An empty list and an unknown id change nothing and raise no error; all three blocks stay
    // dirty and unsent.
    store.markUploaded({}, t0);
    store.markUploaded({QStringLiteral("nope")}, t0);
    EXPECT_EQ(query("SELECT COUNT(*) FROM blocks WHERE dirty = 1 AND uploadedAt IS NULL"), QStringList{"3"});

    // Each named block that exists gets dirty 0, the upload time and its rejection cleared; B2 is
    // untouched and the unknown id is skipped. 900 s after t0 is stored as 09:30:00.250.
    store.markUploaded({QStringLiteral("B1"), QStringLiteral("B3"), QStringLiteral("nope")}, t0.addSecs(900));
    EXPECT_EQ(query("SELECT clientBlockId, dirty, uploadedAt, rejectedReason FROM blocks ORDER BY clientBlockId"),
              QStringList({"B1|0|2025-03-04 09:30:00.250|NULL", "B2|1|NULL|NULL", "B3|0|2025-03-04 09:30:00.250|NULL"}));
}

TEST_F(StoreTest, MarkRejectedIsAllOrNothing)
{
    Store store(path());
    for (const char* id : {"B1", "B2", "B3"})
        store.upsert(block(QString::fromLatin1(id), t0));
    // Marks a block not dirty and stores its reason; an id that is not stored is skipped without
    // an error.
    store.markRejected({{QStringLiteral("B1"), QStringLiteral("overlaps")}, {QStringLiteral("gone"), QStringLiteral("x")}});
    EXPECT_EQ(query("SELECT clientBlockId, dirty, rejectedReason FROM blocks ORDER BY clientBlockId"),
              QStringList({"B1|0|overlaps", "B2|1|NULL", "B3|1|NULL"}));

    // The trigger makes any update of B3 fail, so the second call fails partway.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON blocks WHEN NEW.clientBlockId = 'B3' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The failure undoes the whole call, so B2 keeps its earlier state as well.
    EXPECT_THROW(store.markRejected({{QStringLiteral("B2"), QStringLiteral("late")}, {QStringLiteral("B3"), QStringLiteral("late")}}),
                 sqlite::DatabaseError);
    EXPECT_EQ(query("SELECT clientBlockId, dirty, rejectedReason FROM blocks ORDER BY clientBlockId"),
              QStringList({"B1|0|overlaps", "B2|1|NULL", "B3|1|NULL"}));
}

TEST_F(StoreTest, CachedValuesAreJsonWithIsoDates)
{
    Store store(path(), clock);
    // A key that was never set reads as no value.
    EXPECT_FALSE(store.value(QStringLiteral("vocabulary")));

    const QJsonObject first{{"projects", QJsonArray{QJsonObject{{"uuid", "F1"}, {"name", "Müller"}}}},
                            {"syncedAt", iso::format(t0)}};
    store.setValue(first, QStringLiteral("vocabulary"));
    clock.advance(60);
    const QJsonArray second{QJsonObject{{"kind", "domain"}, {"pattern", "figma.com"}}};
    // Setting a key again replaces its value and its updatedAt.
    store.setValue(second, QStringLiteral("vocabulary"));
    store.setValue(42.5, QStringLiteral("scalar"));

    EXPECT_EQ(store.value(QStringLiteral("vocabulary")), QJsonValue(second));
    EXPECT_EQ(store.value(QStringLiteral("scalar")), QJsonValue(42.5));
    // Values are stored as compact JSON in a BLOB, with updatedAt taken from the clock: both
    // writes after advance(60) carry 09:16:00.250.
    EXPECT_EQ(query("SELECT key, CAST(value AS TEXT), typeof(value), updatedAt FROM kv ORDER BY key"),
              QStringList({"scalar|42.5|blob|2025-03-04 09:16:00.250",
                           "vocabulary|[{\"kind\":\"domain\",\"pattern\":\"figma.com\"}]|blob|2025-03-04 09:16:00.250"}));

    store.setValue(first, QStringLiteral("rules"));
    // iso::format writes seconds with a Z and no milliseconds, so t0's 250 ms are absent from the
    // text.
    EXPECT_EQ(store.value(QStringLiteral("rules"))->toObject()["syncedAt"], "2025-03-04T09:15:00Z");

    // An undefined value and a NaN cannot be written as JSON; both throw and nothing is stored
    // under the key.
    EXPECT_THROW(store.setValue(QJsonValue(QJsonValue::Undefined), QStringLiteral("bad")), ValueCodingError);
    EXPECT_THROW(store.setValue(QJsonArray{std::nan("")}, QStringLiteral("bad")), ValueCodingError);
    EXPECT_FALSE(store.value(QStringLiteral("bad")));
    // Bytes that do not form one JSON value throw when read, unlike bad terms cells, which read as
    // empty.
    for (const char* bytes : {"", "{", "1,2", "[1]]", "\xff"}) {
        // X'..' writes the raw bytes; OR REPLACE reuses the key broken on every pass.
        exec(QStringLiteral("INSERT OR REPLACE INTO kv VALUES ('broken', X'%1', '2025-03-04 09:15:00.000')")
                 .arg(QString::fromLatin1(QByteArray(bytes).toHex())));
        EXPECT_THROW(store.value(QStringLiteral("broken")), ValueCodingError) << bytes;
    }
}

TEST_F(StoreTest, VocabularyAndRulesSurviveAReopen)
{
    Vocabulary vocabulary;
    vocabulary.projects = {{"F1", "Haus Müller", "Hauptstraße 5"}};
    vocabulary.companies = {{"Müller GmbH", std::nullopt}};
    vocabulary.syncedAt = QDateTime::fromSecsSinceEpoch(1741079700, Qt::UTC);
    vocabulary.rebuild();
    // One rule of each kind, the second with no project and no time, so unset fields must survive
    // the reopen too.
    const QList<MatcherRule> rules = {
        {"R1", MatcherRule::Kind::PathPrefix, "/home/u/Müller", "F1", "user", 3, vocabulary.syncedAt},
        {"R2", MatcherRule::Kind::Domain, "news.example", std::nullopt, "server", 0, std::nullopt}};
    {
        Store store(path(), clock);
        store.setValue(toJson(vocabulary), QStringLiteral("vocabulary"));
        store.setValue(toJson(rules), QStringLiteral("rules"));
    }
    Store reopened(path(), clock);
    // Values are read back through a newly opened Store, so the comparison covers what the file
    // holds.
    EXPECT_EQ(vocabularyFromJson(*reopened.value(QStringLiteral("vocabulary"))), vocabulary);
    EXPECT_EQ(matcherRulesFromJson(*reopened.value(QStringLiteral("rules"))), rules);
}

TEST_F(StoreTest, PurgeIsKeyedOnTheEndAndKeepsBlocksWaitingForTheirUpload)
{
    Store store(path());
    // The cutoff lies retentionSeconds before t0; rows are purged by where their end falls against
    // it.
    const QDateTime cutoff = addSeconds(t0, -Store::retentionSeconds);
    // Ends 1 ms after the cutoff and is kept; the next ends 1 ms before it and is purged.
    store.insert(session(QStringLiteral("endsAfter"), cutoff.addSecs(-7200), 7200.001));
    store.insert(session(QStringLiteral("ended"), cutoff.addSecs(-7200), 7199.999));
    const auto old = [&](const char* id, const char* folder, double minutesBefore, double seconds, double confidence,
                         bool dirty) {
        ActivityBlock b = block(QString::fromLatin1(id), addSeconds(cutoff, -minutesBefore * 60), seconds, confidence);
        b.folderUuid = QString::fromLatin1(folder);
        b.dirty = dirty;
        store.upsert(b);
    };
    // Starts 10 minutes before the cutoff and lasts 601 s, so it ends 1 s after and is kept.
    old("endsAfter", "F1", 10, 601, 0.8, false);
    old("sent", "F1", 200, 600, 0.8, false);
    old("waiting", "F2", 120, 600, 0.8, true);
    old("unsure", "F3", 100, 600, 0.5, true);
    // A short waiting block that may go only with the sent one before it.
    old("sentBefore", "F4", 110, 250, 0.8, false);
    old("shortWaiting", "F4", 100, 100, 0.8, true);
    // Purged: the ended session, the sent block and the unsure block, which is dirty but below 0.6
    // confidence and can never upload. waiting and shortWaiting still wait; shortWaiting reaches
    // 350 s only with sentBefore, so sentBefore is kept as well.
    EXPECT_EQ(store.purge(cutoff), 3);
    EXPECT_EQ(ids(store.sessions(cutoff.addDays(-30))), QStringList{"endsAfter"});
    // Ordered by start: 120, 110, 100 and 10 minutes before the cutoff.
    EXPECT_EQ(ids(store.blocks(cutoff.addDays(-30))), (QStringList{"waiting", "sentBefore", "shortWaiting", "endsAfter"}));
    // A second purge with the same cutoff finds nothing more.
    EXPECT_EQ(store.purge(cutoff), 0);

    // Sent at last: they go with the next purge.
    store.markUploaded({QStringLiteral("waiting"), QStringLiteral("shortWaiting")}, t0);
    // Once both are uploaded, waiting, shortWaiting and the sentBefore kept for it all go: 3.
    EXPECT_EQ(store.purge(cutoff), 3);
    EXPECT_EQ(ids(store.blocks(cutoff.addDays(-30))), QStringList{"endsAfter"});
}

TEST_F(StoreTest, MigrationGivesExistingBlocksTheSecondsTheirSessionsCoverAndTheirConfidence)
{
    {
        Store store(path());
        // Two five-minute title matches seven minutes apart, as one block sure
        // over its span only; a certain block; a block whose sessions are gone.
        Session a = session(QStringLiteral("a"), t0, 300), b = session(QStringLiteral("b"), t0.addSecs(720), 300);
        a.confidence = b.confidence = 0.65;
        a.blockId = b.blockId = QStringLiteral("gapped");
        store.insert(a);
        store.insert(b);
        ActivityBlock gapped = block(QStringLiteral("gapped"), t0, 1020, 0.38);
        gapped.weightedConfidenceSeconds = 390;
        ActivityBlock certain = block(QStringLiteral("certain"), t0.addSecs(3600), 1020, 1.0);
        certain.weightedConfidenceSeconds = 300;
        ActivityBlock alone = block(QStringLiteral("alone"), t0.addSecs(7200), 600, 0.7);
        alone.weightedConfidenceSeconds = 420;
        for (const ActivityBlock& x : {gapped, certain, alone})
            store.upsert(x);
    }
    // Back to the file the previous version left.
    exec("DROP INDEX blocks_on_endedAt_startedAt; ALTER TABLE blocks DROP COLUMN coveredSeconds; "
         "DELETE FROM daxo_migrations WHERE identifier = 'v2-covered-seconds'");

    Store store(path());
    // A block with sessions gets their total length as coveredSeconds, 300 + 300 = 600 rather than
    // its 1020 s span, and its confidence becomes 0.65, which is also 390 weighted seconds over
    // 600. Blocks without sessions get their own span, 1020 and 600, and keep their confidence.
    EXPECT_EQ(query("SELECT clientBlockId, coveredSeconds, confidence, weightedConfidenceSeconds FROM blocks "
                    "ORDER BY startedAt"),
              (QStringList{"gapped|600.0|0.65|390.0", "certain|1020.0|1.0|300.0", "alone|600.0|0.7|420.0"}));
    EXPECT_EQ(store.counts(), (StoreCounts{2, 3}));
    // After the migration all three blocks pass the upload filter, in start order.
    EXPECT_EQ(ids(store.dirtyUploadableBlocks(std::nullopt, 500)), (QStringList{"gapped", "certain", "alone"}));
}

TEST_F(StoreTest, DeleteAllLocalDataEmptiesEveryTableAndKeepsTheSchema)
{
    Store store(path());
    // 200 rows in each table so the data spans many pages before the deletion.
    for (int i = 0; i < 200; ++i) {
        store.insert(session(QStringLiteral("S%1").arg(i), t0.addSecs(i)));
        store.upsert(block(QStringLiteral("B%1").arg(i), t0.addSecs(i)));
    }
    store.setValue(QJsonObject{{"a", 1}}, QStringLiteral("rules"));
    store.deleteAllLocalData();
    // vacuum runs after the deletion, and the empty tables still accept new rows.
    store.vacuum();
    EXPECT_EQ(store.counts(), (StoreCounts{0, 0}));
    EXPECT_FALSE(store.value(QStringLiteral("rules")));
    store.insert(session(QStringLiteral("S1"), t0));
    EXPECT_EQ(store.counts(), (StoreCounts{1, 0}));
}

TEST_F(StoreTest, DeleteAllLocalDataEmptiesTablesOfLaterVersionsAndTheLogKeepsNoCopy)
{
    Store store(path());
    // A table a later version of the schema adds, with a key on the sessions.
    exec(QStringLiteral("CREATE TABLE later (sessionId TEXT REFERENCES sessions(id), note TEXT)"));
    store.insert(session(QStringLiteral("S1"), t0));
    exec(QStringLiteral("INSERT INTO later VALUES ('S1', 'Quokka-Terrace-7781')"));
    const QString wal = path() + QStringLiteral("-wal");
    // The marker row is in the log before the deletion.
    ASSERT_GT(QFileInfo(wal).size(), 0);

    store.deleteAllLocalData();
    store.vacuum();
    // After vacuum, truncateLog leaves the -wal file at zero bytes, and neither the database nor
    // the log may still hold the marker text.
    store.truncateLog();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM later")), QStringList{"0"});
    // Migration identifiers are kept, so the schema stays usable.
    EXPECT_NE(query(QStringLiteral("SELECT COUNT(*) FROM daxo_migrations")), QStringList{"0"}) << "the schema stays";
    EXPECT_EQ(QFileInfo(wal).size(), 0);
    for (const QString& file : {path(), wal}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("Quokka-Terrace-7781")) << file.toStdString();
    }
}

TEST_F(StoreTest, WaitsForAnotherProcessHoldingTheWriteLock)
{
    Store store(path());
    // A separate connection takes the write lock with BEGIN IMMEDIATE and a thread commits 200 ms
    // later; the Store's insert must wait for the lock instead of failing as busy.
    sqlite::Connection other(path());
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.execute(QStringLiteral("COMMIT"));
    });
    EXPECT_NO_THROW(store.insert(session(QStringLiteral("S1"), t0)));
    // The thread uses the other connection, so it must finish before the connection goes out of
    // scope.
    release.join();
    EXPECT_EQ(store.counts(), (StoreCounts{1, 0}));
}

TEST_F(StoreTest, RefusesFilesThatAreNotOursAndLeavesThemUntouched)
{
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString text = dir.filePath("notes.sqlite");
    // Plain text, with no SQLite header at all.
    write(text, QByteArray("These are not the pages of a database.\n").repeated(200));
    const QString truncated = dir.filePath("truncated.sqlite");
    // The length of 16 keeps the header's final NUL, which a plain C string would drop; the 84
    // filler bytes bring the file to 100 bytes, the size of an SQLite header and nothing after it.
    write(truncated, QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\x07'));

    const QString newer = dir.filePath("newer.sqlite");
    {
        Store store(newer);
        store.insert(session(QStringLiteral("S1"), t0));
    }
    {
        sqlite::Connection db(newer);
        // An identifier the Store does not know marks the file as written by a newer schema.
        db.execute(QStringLiteral("INSERT INTO daxo_migrations VALUES ('v2')"));
    }
    const QString foreign = dir.filePath("foreign.sqlite");
    {
        sqlite::Connection db(foreign);
        // A valid SQLite file with tables of its own and no migration table.
        db.execute(QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')"));
    }

    for (const QString& file : {text, truncated, newer, foreign}) {
        const QByteArray before = fileBytes(file);
        // The directory listing before opening, so a -wal or -shm file left behind would show.
        const QStringList entries = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        try {
            Store store(file);
            ADD_FAILURE() << "opened " << file.toStdString();
        } catch (const sqlite::DatabaseError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            if (file == newer) {
                EXPECT_TRUE(e.message().contains("newer version")) << e.what();
            }
        }
        // A refused file must keep every byte as it was.
        EXPECT_EQ(fileBytes(file), before) << file.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), entries) << file.toStdString();
    }
}

TEST_F(StoreTest, SurvivesTheWriterBeingKilledMidWrite)
{
    QStringList committed;
    // committed collects every printed id across all four rounds, which share one database file.
    for (int round = 0; round < 4; ++round) {
        QProcess writer;
        // The writer writes a session, its block and the session again, then prints the id, so
        // each printed id has been committed.
        writer.start(QStringLiteral(STORE_CRASH_WRITER), {path()});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray out;
        // Kill after a different number of commits each round, mid-stream.
        while (out.count('\n') < 25 + 40 * round && writer.waitForReadyRead(10000))
            out += writer.readAllStandardOutput();
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        // Output already buffered when the writer died still counts as committed.
        out += writer.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n'))
            if (!line.isEmpty())
                committed.append(QString::fromLatin1(line));

        // Checked through a separate connection before the Store opens the file.
        EXPECT_EQ(query("PRAGMA integrity_check"), QStringList{"ok"});
        Store store(path());
        QSet<QString> stored;
        // The since lies before every start the writer uses, so all its sessions are read.
        for (const Session& s : store.sessions(t0.addYears(-5)))
            stored.insert(s.id);
        for (const QString& id : committed)
            ASSERT_TRUE(stored.contains(id)) << "lost committed session " << id.toStdString();
        // Each printed session had its block upserted first, so there are at least as many blocks
        // as committed ids.
        EXPECT_GE(store.counts().blocks, committed.size());
    }
    // Across the four rounds at least 25 + 65 + 105 + 145 = 340 ids are expected unless the writer
    // stalls, so more than 100 shows that commits happened.
    EXPECT_GT(committed.size(), 100);
}

// A database as the first version wrote it: the v1 tables, one session and
// one block.
void writeFirstVersion(const QString& path)
{
    // The first schema by hand: no account, pending, documentName or coveredSeconds columns, and
    // single-column indexes on folderUuid and blockId. S1 is matched to block B1 over the same 600
    // s, and B1 is dirty with 480 weighted seconds.
    sqlite::Connection db(path);
    db.execute(QStringLiteral(R"sql(
CREATE TABLE sessions (id TEXT PRIMARY KEY, appName TEXT NOT NULL, bundleId TEXT, title TEXT NOT NULL DEFAULT '',
  documentPath TEXT, url TEXT, startedAt DATETIME NOT NULL, endedAt DATETIME NOT NULL,
  isFullScreen BOOLEAN NOT NULL DEFAULT 0, folderUuid TEXT, confidence DOUBLE, matchedTerms TEXT NOT NULL DEFAULT '[]',
  documentBasename TEXT, basis TEXT, ignored BOOLEAN NOT NULL DEFAULT 0, blockId TEXT);
CREATE INDEX sessions_on_startedAt ON sessions(startedAt);
CREATE INDEX sessions_on_folderUuid ON sessions(folderUuid);
CREATE INDEX sessions_on_blockId ON sessions(blockId);
CREATE TABLE blocks (clientBlockId TEXT PRIMARY KEY, startedAt DATETIME NOT NULL, endedAt DATETIME NOT NULL,
  appName TEXT NOT NULL, appCategory TEXT NOT NULL, folderUuid TEXT NOT NULL, confidence DOUBLE NOT NULL,
  matchedTerms TEXT NOT NULL DEFAULT '[]', documentBasename TEXT, weightedConfidenceSeconds DOUBLE NOT NULL DEFAULT 0,
  dirty BOOLEAN NOT NULL DEFAULT 1, uploadedAt DATETIME, rejectedReason TEXT);
CREATE INDEX blocks_on_startedAt ON blocks(startedAt);
CREATE INDEX blocks_on_folderUuid ON blocks(folderUuid);
CREATE TABLE kv (key TEXT PRIMARY KEY, value BLOB NOT NULL, updatedAt DATETIME NOT NULL);
CREATE TABLE daxo_migrations (identifier TEXT NOT NULL PRIMARY KEY);
INSERT INTO daxo_migrations VALUES ('v1');
INSERT INTO sessions (id, appName, startedAt, endedAt, folderUuid, blockId)
  VALUES ('S1', 'Figma', '2025-03-04 09:15:00.250', '2025-03-04 09:25:00.250', 'F1', 'B1');
INSERT INTO blocks (clientBlockId, startedAt, endedAt, appName, appCategory, folderUuid, confidence,
  weightedConfidenceSeconds, dirty)
  VALUES ('B1', '2025-03-04 09:15:00.250', '2025-03-04 09:25:00.250', 'Figma', 'design', 'F1', 0.8, 480, 1);
)sql"));
}

TEST_F(StoreTest, AnOlderDatabaseIsTheWorkOfWhoeverIsSignedInWhenItIsMigrated)
{
    const Account ann = QStringLiteral("ann@studio.example");
    writeFirstVersion(path());
    {
        // The third argument is the signed-in account; the migration gives it to every existing
        // session and block.
        Store store(path(), clock, ann);
        EXPECT_EQ(store.sessions(t0).value(0).account, ann);
        // B1, at 600 s and confidence 0.8, is uploadable for that account.
        EXPECT_EQ(ids(store.dirtyUploadableBlocks(ann, 10)), QStringList{"B1"});
        EXPECT_EQ(store.blocks(ann, t0).value(0).account, ann);
    }
    // Migrated once: whoever opens it later changes nothing.
    EXPECT_EQ(Store(path(), clock, QStringLiteral("bob@studio.example")).blocks(t0).value(0).account, ann);

    // Signed out while migrating: the rows are nobody's, and only nobody's
    // queries read them.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path() + suffix);
    writeFirstVersion(path());
    // Opened with no account: the migrated rows get none.
    Store store(path(), clock);
    EXPECT_EQ(store.sessions(t0).value(0).account, std::nullopt);
    // A query for the account does not see rows that have no account; only a query for no account
    // returns them.
    EXPECT_TRUE(store.dirtyUploadableBlocks(ann, 10).isEmpty());
    EXPECT_EQ(ids(store.dirtyUploadableBlocks(std::nullopt, 10)), QStringList{"B1"});
}

TEST_F(StoreTest, QueriesReadOneAccountsRows)
{
    Store store(path(), clock);
    const Account ann = QStringLiteral("ann@studio.example");
    const Account bob = QStringLiteral("bob@studio.example");
    // One session and one block per owner, each named by the part of the account before the at
    // sign, or nobody for no account.
    for (const Account& owner : {ann, bob, Account()}) {
        const QString name = owner.value_or(QStringLiteral("nobody")).section(u'@', 0, 0);
        Session s = session(name, t0, 600);
        s.account = owner;
        store.insert(s);
        ActivityBlock b = block(name, t0);
        b.account = owner;
        store.upsert(b);
    }
    // A query for an account returns only that account's rows, and nullopt only the rows without
    // one.
    EXPECT_EQ(ids(store.unattributedSessions(ann, t0)), QStringList{"ann"});
    EXPECT_EQ(ids(store.unattributedSessions(std::nullopt, t0)), QStringList{"nobody"});
    EXPECT_EQ(ids(store.blocks(bob, t0)), QStringList{"bob"});
    // blocks(since) without an account returns the rows of every account.
    EXPECT_EQ(ids(store.blocks(t0)).size(), 3);
    EXPECT_EQ(ids(store.blocksMeeting(bob, t0, t0.addDays(1))), QStringList{"bob"});
    EXPECT_EQ(ids(store.dirtyUploadableBlocks(ann, 10)), QStringList{"ann"});
    // An account with no rows gets an empty result.
    EXPECT_TRUE(store.dirtyUploadableBlocks(QStringLiteral("carol@studio.example"), 10).isEmpty());
}

TEST_F(StoreTest, WaitingSessionsAreSavedAgainDroppedAndNeverListedAsUnattributed)
{
    Store store(path(), clock);
    Session settled = session(QStringLiteral("settled"), t0);
    // save with no blocks stores the session alone.
    store.save(settled, {});
    Session waiting = session(QStringLiteral("waiting"), t0.addSecs(200), 30);
    waiting.pending = true;
    store.save(waiting, {});
    // The waiting session is left out of the unattributed list even though it has no project.
    EXPECT_EQ(ids(store.unattributedSessions(std::nullopt, t0)), QStringList{"settled"});
    // waitingSessions lists the pending sessions of the given account; for an account with none it
    // is empty.
    EXPECT_EQ(store.waitingSessions(std::nullopt), QList<Session>{waiting});
    // lastSettledSession returns the settled session, not the later pending one.
    EXPECT_EQ(store.lastSettledSession(std::nullopt), settled);
    EXPECT_TRUE(store.waitingSessions(QStringLiteral("ann@studio.example")).isEmpty());

    // Its run reached the minimum: written again, settled, with its block.
    waiting.pending = false;
    waiting.folderUuid = QStringLiteral("F1");
    waiting.blockId = QStringLiteral("B1");
    // Saving the same id again rewrites the session instead of adding one: two sessions, with the
    // one block saved alongside it.
    store.save(waiting, {block(QStringLiteral("B1"), t0)});
    EXPECT_TRUE(store.waitingSessions(std::nullopt).isEmpty());
    EXPECT_EQ(store.counts(), (StoreCounts{2, 1}));

    Session glance = session(QStringLiteral("glance"), t0.addSecs(300), 10);
    glance.pending = true;
    store.save(glance, {});
    // Only sessions that wait are dropped.
    store.dropWaitingSessions({QStringLiteral("glance"), QStringLiteral("settled"), QStringLiteral("unknown")});
    EXPECT_EQ(ids(store.sessions(t0)), QStringList({"settled", "waiting"}));
}
