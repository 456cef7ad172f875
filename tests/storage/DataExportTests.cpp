// The user's export: every row the database file holds, read back from the
// written JSON and CSV files, and failures that leave no half-written file.
#include "common/Clock.h"
#include "common/Iso.h"
#include "storage/DataExport.h"
#include "storage/RecordJson.h"
#include "storage/Store.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// The base time for every row. The other rows sit at fixed offsets from it, so the export order is
// known in advance.
const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
// The store is opened for this account, and the next constant is a second account whose rows the
// store also holds.
const QString ann = QStringLiteral("ann@studio.test");
const QString bob = QStringLiteral("bob@studio.test");
// What a spreadsheet must keep in one cell.
const QString awkwardTitle = QStringLiteral("Kitchen, \"north\" wall\nrev 2 — Figma");

QByteArray contents(const QString& path)
{
    // An unreadable file yields a marker text rather than empty bytes, so a failed read cannot
    // pass for empty content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// RFC 4180: quoted fields may hold commas, doubled quotes and line breaks.
QList<QStringList> parseCsv(const QString& text)
{
    // A small state machine. Outside quotes, a comma ends a field and CRLF ends a row, while a
    // lone LF stays inside the field. Inside quotes, a doubled quote adds one quote and a single
    // quote ends quoting. For example, x,"a,""b""" followed by CRLF gives one row with the two
    // fields x and a,"b".
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(field, QString()));
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row.append(std::exchange(field, QString()));
            rows.append(std::exchange(row, QStringList()));
            ++i;
        } else {
            field += c;
        }
    }
    // Leftover text means the last row lacked its CRLF, and the test requires every row to end
    // with one.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last line has no line ending";
    return rows;
}

QStringList columnNames(const records::Fields& fields)
{
    // Collects header names in the order records::fields lists them and ignores the values.
    QStringList names;
    for (const auto& f : fields)
        names.append(f.first);
    return names;
}

class DataExportTest : public ::testing::Test {
protected:
    // Each test gets a fresh database file in its own temporary directory, holding three sessions
    // and two blocks that span both accounts.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<Store>(dir.filePath(QStringLiteral("activity.sqlite")), clock, ann);

        // This session carries text that must be quoted, a term containing a comma, and a link to
        // its block through blockId.
        Session matched;
        matched.id = QStringLiteral("S-MATCHED");
        matched.appName = QStringLiteral("Figma");
        matched.bundleId = QStringLiteral("com.figma.desktop");
        matched.title = awkwardTitle;
        matched.startedAt = t0;
        matched.endedAt = t0.addSecs(1800);
        matched.folderUuid = QStringLiteral("F-HARTLEY");
        matched.confidence = 0.85;
        matched.matchedTerms = {QStringLiteral("kitchen"), QStringLiteral("north wall, rev.fig")};
        matched.basis = MatchBasis::Document;
        matched.documentPath = QStringLiteral("/home/ann/Hartley/kitchen.fig");
        matched.blockId = QStringLiteral("B-ANN");
        matched.account = ann;

        Session waiting;   // its run has not yet lasted the minimum
        waiting.id = QStringLiteral("S-WAITING");
        waiting.appName = QStringLiteral("Firefox");
        waiting.title = QStringLiteral("Tiles");
        // The comma in the query string must stay inside one CSV cell.
        waiting.url = QStringLiteral("https://tiles.example/a?b=1,2");
        waiting.startedAt = t0.addSecs(2000);
        waiting.endedAt = t0.addSecs(2040);
        waiting.account = ann;
        waiting.pending = true;

        Session others;   // another account's, ignored by a rule
        others.id = QStringLiteral("S-BOB");
        others.appName = QStringLiteral("Mail");
        others.title = QStringLiteral("Inbox");
        others.startedAt = t0.addSecs(-7200);
        others.endedAt = t0.addSecs(-6000);
        others.ignored = true;
        others.basis = MatchBasis::Rule;
        others.account = bob;

        ActivityBlock annBlock;
        annBlock.clientBlockId = QStringLiteral("B-ANN");
        annBlock.startedAt = t0;
        annBlock.endedAt = t0.addSecs(1800);
        annBlock.appName = QStringLiteral("Figma");
        annBlock.appCategory = QStringLiteral("design");
        annBlock.folderUuid = QStringLiteral("F-HARTLEY");
        annBlock.confidence = 0.85;
        annBlock.matchedTerms = matched.matchedTerms;
        annBlock.weightedConfidenceSeconds = 1530;
        annBlock.coveredSeconds = 1800;
        annBlock.account = ann;

        // Copied from the first block, then moved a day earlier under the second account, so it
        // sorts first among the blocks.
        ActivityBlock bobBlock = annBlock;
        bobBlock.clientBlockId = QStringLiteral("B-BOB");
        bobBlock.startedAt = t0.addSecs(-86400);
        bobBlock.endedAt = bobBlock.startedAt.addSecs(600);
        bobBlock.account = bob;

        store->insert(others);
        store->insert(matched, {annBlock});
        store->insert(waiting);
        store->upsert(bobBlock);
        // The first block is marked uploaded an hour after t0 and the other block is rejected with
        // a reason, which gives the export values in both uploadedAt and rejectedReason.
        store->markUploaded({annBlock.clientBlockId}, t0.addSecs(3600));
        store->markRejected({{bobBlock.clientBlockId, QStringLiteral("folder archived, not writable")}});

        // What the file now holds, read through the store.
        const QDateTime always = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        // Reading from the epoch returns every row of every account, and these lists are what each
        // export is compared against.
        sessions = store->sessions(always);
        blocks = store->blocks(always);
        ASSERT_EQ(sessions.size(), 3);
        ASSERT_EQ(blocks.size(), 2);
    }

    // Members are destroyed in reverse order, so the store is released before the clock and before
    // the temporary directory is removed.
    QTemporaryDir dir;
    ManualClock clock{t0.addSecs(7200)};
    std::unique_ptr<Store> store;
    QList<Session> sessions;
    QList<ActivityBlock> blocks;
};

} // namespace

TEST_F(DataExportTest, JsonHoldsEveryRowOfEveryAccount)
{
    const QString path = dir.filePath(QStringLiteral("mine.json"));
    // Exported reports the session count, the block count and the files written, and JSON goes to
    // the single given path.
    const auto exported = dataexport::write(*store, dataexport::Format::json, path);
    EXPECT_EQ(exported, (dataexport::Exported{3, 2, {path}}));

    const QJsonDocument doc = QJsonDocument::fromJson(contents(path));
    ASSERT_TRUE(doc.isObject());
    // QJsonObject keeps its keys sorted, so this checks the document holds exactly these two
    // arrays.
    EXPECT_EQ(doc.object().keys(), (QStringList{"blocks", "sessions"}));
    const QJsonArray writtenSessions = doc.object().value(QStringLiteral("sessions")).toArray();
    const QJsonArray writtenBlocks = doc.object().value(QStringLiteral("blocks")).toArray();
    ASSERT_EQ(writtenSessions.size(), sessions.size());
    ASSERT_EQ(writtenBlocks.size(), blocks.size());
    // Each written object must equal the record's own JSON form, in the order the store returned
    // the records.
    for (qsizetype i = 0; i < sessions.size(); ++i)
        EXPECT_EQ(writtenSessions[i].toObject(), records::toJson(sessions[i])) << i;
    for (qsizetype i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(writtenBlocks[i].toObject(), records::toJson(blocks[i])) << i;

    // Earliest first: bob's ignored mail, ann's matched Figma, ann's waiting page.
    const QJsonObject bobs = writtenSessions[0].toObject();
    const QJsonObject matched = writtenSessions[1].toObject();
    const QJsonObject waiting = writtenSessions[2].toObject();
    EXPECT_EQ(bobs.value("account").toString(), bob);
    EXPECT_TRUE(bobs.value("ignored").toBool());
    EXPECT_EQ(matched.value("title").toString(), awkwardTitle);
    // Times are written as UTC ISO text with a trailing Z.
    EXPECT_EQ(matched.value("startedAt").toString(), QStringLiteral("2026-03-02T09:00:00Z"));
    EXPECT_EQ(matched.value("basis").toString(), QStringLiteral("document"));
    EXPECT_EQ(matched.value("confidence").toDouble(), 0.85);
    EXPECT_TRUE(waiting.value("pending").toBool());
    // A session with no folder holds null in JSON rather than an empty string.
    EXPECT_TRUE(waiting.value("folderUuid").isNull());
    // Blocks are also ordered by start. The other account's block, a day earlier, comes first with
    // its reason, and the uploaded block shows t0 plus 3600 s.
    EXPECT_EQ(writtenBlocks[0].toObject().value("rejectedReason").toString(),
              QStringLiteral("folder archived, not writable"));
    EXPECT_EQ(writtenBlocks[1].toObject().value("uploadedAt").toString(), QStringLiteral("2026-03-02T10:00:00Z"));
}

TEST_F(DataExportTest, CsvKeepsAwkwardTextInItsCell)
{
    const QString folder = dir.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // For CSV the path is a folder, and one file per table is written into it.
    const auto exported = dataexport::write(*store, dataexport::Format::csv, folder);
    EXPECT_EQ(exported.files, (QStringList{folder + "/sessions.csv", folder + "/blocks.csv"}));

    const QList<QStringList> sessionRows = parseCsv(QString::fromUtf8(contents(exported.files[0])));
    const QList<QStringList> blockRows = parseCsv(QString::fromUtf8(contents(exported.files[1])));
    ASSERT_EQ(sessionRows.size(), 1 + sessions.size());
    ASSERT_EQ(blockRows.size(), 1 + blocks.size());
    // The header row is the field names of a default record. Every row has that many cells, which
    // a stray comma or line break in the data would upset.
    EXPECT_EQ(sessionRows[0], columnNames(records::fields(Session{})));
    EXPECT_EQ(blockRows[0], columnNames(records::fields(ActivityBlock{})));
    for (const QStringList& row : sessionRows)
        EXPECT_EQ(row.size(), sessionRows[0].size());

    // Finds a column by its header name, so the checks do not depend on column order.
    const auto cell = [](const QList<QStringList>& rows, int row, const char* column) {
        return rows[row][rows[0].indexOf(QLatin1String(column))];
    };
    // Row 1 is the earliest session, the other account's ignored one.
    EXPECT_EQ(cell(sessionRows, 1, "id"), QStringLiteral("S-BOB"));
    EXPECT_EQ(cell(sessionRows, 1, "account"), bob);
    EXPECT_EQ(cell(sessionRows, 1, "ignored"), QStringLiteral("true"));
    EXPECT_EQ(cell(sessionRows, 2, "title"), awkwardTitle);
    // List fields are written as JSON array text, with the inner comma kept inside the quoted
    // cell.
    EXPECT_EQ(cell(sessionRows, 2, "matchedTerms"), QStringLiteral(R"(["kitchen","north wall, rev.fig"])"));
    EXPECT_EQ(cell(sessionRows, 2, "confidence"), QStringLiteral("0.85"));
    EXPECT_EQ(cell(sessionRows, 2, "endedAt"), QStringLiteral("2026-03-02T09:30:00Z"));
    EXPECT_EQ(cell(sessionRows, 3, "url"), QStringLiteral("https://tiles.example/a?b=1,2"));
    EXPECT_EQ(cell(sessionRows, 3, "pending"), QStringLiteral("true"));
    // A null folder becomes an empty cell.
    EXPECT_EQ(cell(sessionRows, 3, "folderUuid"), QString());
    EXPECT_EQ(cell(blockRows, 1, "rejectedReason"), QStringLiteral("folder archived, not writable"));
    // Block row 2 is the uploaded block: its seconds are written as an integer and its dirty flag
    // reads false.
    EXPECT_EQ(cell(blockRows, 2, "weightedConfidenceSeconds"), QStringLiteral("1530"));
    EXPECT_EQ(cell(blockRows, 2, "dirty"), QStringLiteral("false"));
}

TEST_F(DataExportTest, NoHalfWrittenFileWhenOneCannotBeWritten)
{
    // blocks.csv cannot be written where a folder has its name: sessions.csv
    // is not left alone in its place.
    const QString folder = dir.filePath(QStringLiteral("export"));
    // A directory named blocks.csv makes that file impossible to create.
    ASSERT_TRUE(QDir().mkpath(folder + "/blocks.csv"));
    EXPECT_THROW(dataexport::write(*store, dataexport::Format::csv, folder), dataexport::ExportError);
    // Only the blocking directory remains: sessions.csv is gone, and Hidden is included so a
    // leftover temporary file would also show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"blocks.csv"});

    // A folder that does not exist.
    try {
        // The parent folder does not exist, and the error message must name the path.
        dataexport::write(*store, dataexport::Format::json, dir.filePath(QStringLiteral("nowhere/mine.json")));
        ADD_FAILURE() << "no error";
    } catch (const dataexport::ExportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nowhere/mine.json could not be written"))) << e.what();
    }
}

TEST_F(DataExportTest, ReadOnlyFolderAndFullDiskLeaveWhatWasThere)
{
    test::SmallDisk disk;
    // The test needs a tiny filesystem it can fill and make read-only, and it is skipped rather
    // than failed when none can be mounted.
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.error().toStdString() << ")";
    const QString earlier = disk.file(QStringLiteral("mine.json"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier export");
    }
    const QString readOnly = disk.file(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(disk.makeReadOnly(QStringLiteral("read-only")));
    // A CSV export into a read-only folder fails and leaves the folder empty. The folder is then
    // made writable again before the disk is filled.
    EXPECT_THROW(dataexport::write(*store, dataexport::Format::csv, readOnly), dataexport::ExportError);
    EXPECT_TRUE(QDir(readOnly).isEmpty());
    ASSERT_TRUE(disk.makeWritable(QStringLiteral("read-only")));

    // With the disk full, rewriting an existing file must fail without touching it. The earlier
    // text survives, and no temporary file lingers beside the filler.
    disk.fill();
    try {
        dataexport::write(*store, dataexport::Format::json, earlier);
        ADD_FAILURE() << "no error";
    } catch (const dataexport::ExportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("could not be written"))) << e.what();
    }
    EXPECT_EQ(contents(earlier), QByteArray("an earlier export"));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "mine.json"}));
}
