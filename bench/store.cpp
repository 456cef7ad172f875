// The store's hot paths on a file on disk holding 14 days of heavy use:
// 400 sessions a day, one in four unattributed, the rest in blocks of three.
#include "common/Clock.h"
#include "common/Uuid.h"
#include "storage/Store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace daxo;

namespace {

constexpr int days = 14;
constexpr int sessionsPerDay = 400;
const QDateTime firstDay = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);

Session makeSession(const QDateTime& start, int n)
{
    Session s;
    s.id = newUuidText();
    s.appName = QStringLiteral("App %1").arg(n % 7);
    s.bundleId = QStringLiteral("org.example.app%1").arg(n % 7);
    s.title = QStringLiteral("Projekt %1 – Grundriss Erdgeschoss.pdf").arg(n % 31);
    s.documentPath = QStringLiteral("/home/user/Projekte/%1/Grundriss Erdgeschoss.pdf").arg(n % 31);
    s.startedAt = start;
    s.endedAt = start.addSecs(100);
    if (n % 4 != 0) {
        s.folderUuid = QStringLiteral("folder-%1").arg(n % 31);
        s.confidence = 0.82;
        s.matchedTerms = {QStringLiteral("grundriss"), QStringLiteral("erdgeschoss")};
        s.documentBasename = QStringLiteral("Grundriss Erdgeschoss.pdf");
        s.basis = MatchBasis::Document;
    }
    return s;
}

ActivityBlock blockFor(const Session& s)
{
    return {newUuidText(), s.startedAt, s.endedAt, s.appName, QStringLiteral("office"), s.folderUuid.value_or("f"),
            0.82, s.matchedTerms, s.documentBasename, 82, true, std::nullopt, std::nullopt};
}

// The pipeline's writes for one closed session: insert, upsert its block, link them.
void writeSession(Store& store, Session s, ActivityBlock& block)
{
    store.insert(s);
    block.endedAt = s.endedAt;
    store.upsert(block);
    s.blockId = block.clientBlockId;
    store.update(s);
}

struct Fixture {
    QTemporaryDir dir;
    Store store{dir.filePath(QStringLiteral("activity.sqlite"))};

    Fixture()
    {
        for (int day = 0; day < days; ++day) {
            ActivityBlock block;
            for (int i = 0; i < sessionsPerDay; ++i) {
                Session s = makeSession(firstDay.addDays(day).addSecs(8 * 3600 + i * 100), i);
                if (!s.folderUuid) {
                    store.insert(s);
                    continue;
                }
                if (i % 4 == 1)
                    block = blockFor(s);
                writeSession(store, s, block);
            }
        }
    }
};

// Reads run on a file the write benchmark does not grow.
Fixture& readFixture()
{
    static Fixture f;
    return f;
}

void BM_WriteOneSession(benchmark::State& state)
{
    static Fixture fixture;
    Store& store = fixture.store;
    QDateTime t = firstDay.addDays(days);
    for (auto _ : state) {
        Session s = makeSession(t, 1);
        ActivityBlock block = blockFor(s);
        writeSession(store, s, block);
        t = t.addSecs(100);
    }
}
BENCHMARK(BM_WriteOneSession)->Unit(benchmark::kMicrosecond);

void BM_UnattributedSessions14Days(benchmark::State& state)
{
    Store& store = readFixture().store;
    for (auto _ : state) {
        const auto sessions = store.unattributedSessions(firstDay);
        benchmark::DoNotOptimize(sessions);
        state.counters["rows"] = double(sessions.size());
    }
}
BENCHMARK(BM_UnattributedSessions14Days)->Unit(benchmark::kMicrosecond);

void BM_BlocksOfOneDay(benchmark::State& state)
{
    Store& store = readFixture().store;
    const QDateTime day = firstDay.addDays(days - 1);
    for (auto _ : state) {
        const auto blocks = store.blocks(day, day.addDays(1));
        benchmark::DoNotOptimize(blocks);
        state.counters["rows"] = double(blocks.size());
    }
}
BENCHMARK(BM_BlocksOfOneDay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
