/*
 * Tests the statement cache behind Connection::prepare against a real database file in WAL mode.
 * Each test checks what a later prepare of the same SQL gets after a Statement is released. It
 * should get a reset statement with no bindings, or a separate statement while the first is still
 * held. It must also give correct results when more distinct SQL is prepared than
 * StatementCache::capacity holds. A failed step must leave the statement reusable, and a statement
 * may be destroyed after its connection.
 */
#include "storage/SqliteConnection.h"
#include "storage/SqliteError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace daxo;
using namespace daxo::sqlite;

namespace {

class SqliteStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT); "
                                  "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')"));
    }

    // Takes the statement by value, steps it to the end and returns column 0 of each row, with
    // NULL spelled out.
    QStringList texts(Statement st)
    {
        QStringList out;
        while (st.step())
            out.append(st.isNull(0) ? QStringLiteral("NULL") : st.text(0));
        return out;
    }

    QString path() const { return dir.filePath(QStringLiteral("t.sqlite")); }

    // Declared before db because db's initializer calls path(), which uses dir.
    QTemporaryDir dir;
    Connection db{path()};
};

TEST_F(SqliteStatements, AKeptStatementComesBackResetAndUnbound)
{
    const QString sql = QStringLiteral("SELECT s FROM t WHERE n >= ? ORDER BY n");
    {
        auto st = db.prepare(sql);
        st.bind(1, qint64(2));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(0), "two");
    }
    // With no bound value the parameter is NULL, and n >= NULL matches no row.
    EXPECT_EQ(texts(db.prepare(sql)), QStringList()) << "no argument is NULL, as in a new statement";
    auto again = db.prepare(sql);
    again.bind(1, qint64(1));
    EXPECT_EQ(texts(std::move(again)), QStringList({"one", "two", "three"})) << "from the first row again";

    // A read left half-way holds no snapshot: another connection can empty the log.
    {
        auto st = db.prepare(QStringLiteral("SELECT s FROM t ORDER BY n"));
        ASSERT_TRUE(st.step());
    }
    // If the half-read statement still held a read snapshot, the TRUNCATE checkpoint would report
    // busy; SQLite's first result column is that busy flag.
    Connection other(path());
    other.execute(QStringLiteral("INSERT INTO t VALUES (4, 'four')"));
    auto checkpoint = other.prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(checkpoint.step());
    EXPECT_EQ(checkpoint.integer(0), 0) << "not busy";
}

TEST_F(SqliteStatements, OneSqlInUseTwiceAtOnceAndMoreSqlThanTheCacheHolds)
{
    const QString sql = QStringLiteral("SELECT s FROM t WHERE n = ?");
    auto outer = db.prepare(sql);
    outer.bind(1, qint64(1));
    {
        auto inner = db.prepare(sql);
        inner.bind(1, qint64(2));
        EXPECT_EQ(texts(std::move(inner)), QStringList{"two"});
    }
    EXPECT_EQ(texts(std::move(outer)), QStringList{"one"});

    for (int round = 0; round < 2; ++round)
        for (qint64 i = 0; i < 3 * StatementCache::capacity; ++i) {
            auto st = db.prepare(QStringLiteral("SELECT %1 + n FROM t WHERE n = 1").arg(i));
            ASSERT_TRUE(st.step());
            EXPECT_EQ(st.integer(0), i + 1);
        }
}

TEST_F(SqliteStatements, AFailedStepLeavesTheStatementUsableAndOneMayOutliveItsConnection)
{
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?, ?)");
    for (qint64 n : {qint64(1), qint64(5)}) {
        auto st = db.prepare(insert);
        st.bind(1, n);
        st.bind(2, QStringLiteral("five"));
        if (n == 1) {
            // Key 1 already exists, so this insert fails; the same SQL is then prepared again for
            // key 5 and must work.
            EXPECT_THROW(st.run(), DatabaseError);
        } else {
            st.run();
        }
    }
    EXPECT_EQ(texts(db.prepare(QStringLiteral("SELECT s FROM t WHERE n = 5"))), QStringList{"five"});

    auto connection = std::make_unique<Connection>(path());
    std::optional<Statement> late(connection->prepare(QStringLiteral("SELECT s FROM t WHERE n = 1")));
    ASSERT_TRUE(late->step());
    connection.reset();
    late.reset(); // finalized on its own, with nothing left to go back to
}

} // namespace
