// The blocks held in memory for many folds answer as the database does.
#include "pipeline/BlockSet.h"

#include "common/Clock.h"
#include "storage/Store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

const QDateTime t0 = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

ActivityBlock block(const char* id, int fromMinute, int toMinute)
{
    ActivityBlock b;
    b.clientBlockId = QString::fromLatin1(id);
    b.startedAt = t0.addSecs(fromMinute * 60);
    b.endedAt = t0.addSecs(toMinute * 60);
    b.appName = QStringLiteral("Draw");
    b.appCategory = QStringLiteral("design");
    b.folderUuid = QStringLiteral("F-") + b.clientBlockId;
    b.confidence = 0.8;
    b.account = QStringLiteral("ann@example.com");
    return b;
}

QStringList ids(const QList<ActivityBlock>& blocks)
{
    QStringList out;
    for (const ActivityBlock& b : blocks)
        out.append(b.clientBlockId);
    return out;
}

// Windows in minutes after t0: inside, touching an edge, before and after all,
// and one that only the long early block reaches into.
void expectSameAsStore(Store& store, const processing::BlockSet& held)
{
    const Account account = QStringLiteral("ann@example.com");
    for (const auto& [from, to] : std::initializer_list<std::pair<int, int>>{
             {-600, -500}, {-30, 0}, {10, 20}, {30, 30}, {31, 59}, {60, 60}, {200, 300}, {400, 420}, {-600, 900}}) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(from).arg(to).toStdString());
        const QDateTime f = t0.addSecs(from * 60);
        const QDateTime t = t0.addSecs(to * 60);
        EXPECT_EQ(held.meeting(f, t), store.blocksMeeting(account, f, t));
    }
}

} // namespace

TEST(BlockSet, MeetsWindowsAsTheStoreDoesBeforeAndAfterFoldsChangeBlocks)
{
    QTemporaryDir dir;
    Store store(dir.filePath(QStringLiteral("activity.sqlite")));
    // A block of seven hours that began long before the others, blocks that
    // touch, and one of no length.
    const QList<ActivityBlock> blocks{block("long", -420, 0), block("a", 0, 30), block("b", 30, 60),
                                      block("c", 60, 60), block("d", 120, 180)};
    for (const ActivityBlock& b : blocks)
        store.upsert(b);
    processing::BlockSet held(store.blocksMeeting(QStringLiteral("ann@example.com"), t0.addDays(-1), t0.addDays(1)));
    expectSameAsStore(store, held);

    // A fold grows one block earlier, shortens another and makes a new one.
    const QList<ActivityBlock> changed{block("d", 90, 400), block("long", -420, -300), block("e", -200, -100)};
    for (const ActivityBlock& b : changed)
        store.upsert(b);
    held.put(changed);
    expectSameAsStore(store, held);
    EXPECT_EQ(ids(held.meeting(t0.addSecs(-250 * 60), t0.addSecs(100 * 60))),
              QStringList({"e", "a", "b", "c", "d"}));
}
