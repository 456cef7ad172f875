// The store's hot paths on a file on disk holding 14 days of heavy use:
// 400 sessions a day, one in four unattributed, the rest in blocks of three;
// the reads also at 4 and 16 times that history, the 14 days repeated before.
#include "common/Clock.h"
#include "common/Uuid.h"
#include "storage/Store.h"

#include "EarlierHistory.h"

#include <QTemporaryDir>
#include <map>
#include <memory>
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

// The 14 days written as the pipeline writes them, then repeated `times` over.
class Fixture {
public:
    QTemporaryDir dir;
    std::unique_ptr<Store> store;

    explicit Fixture(int times = 1)
    {
        write();
        bench::repeatEarlier(path(), times, days);
        store = std::make_unique<Store>(path());
    }

    QString path() const { return dir.filePath(QStringLiteral("activity.sqlite")); }

private:
    void write()
    {
        Store db(path());
        for (int day = 0; day < days; ++day) {
            ActivityBlock block;
            for (int i = 0; i < sessionsPerDay; ++i) {
                Session s = makeSession(firstDay.addDays(day).addSecs(8 * 3600 + i * 100), i);
                if (!s.folderUuid) {
                    db.insert(s);
                    continue;
                }
                if (i % 4 == 1)
                    block = blockFor(s);
                writeSession(db, s, block);
            }
        }
    }
};

// Reads run on files the write benchmark does not grow, one per size.
Store& readFixture(int times)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[times];
    if (!f)
        f = std::make_unique<Fixture>(times);
    return *f->store;
}

void BM_WriteOneSession(benchmark::State& state)
{
    static Fixture fixture;
    QDateTime t = firstDay.addDays(days);
    for (auto _ : state) {
        Session s = makeSession(t, 1);
        ActivityBlock block = blockFor(s);
        writeSession(*fixture.store, s, block);
        t = t.addSecs(100);
    }
}
BENCHMARK(BM_WriteOneSession)->Unit(benchmark::kMicrosecond);

// The argument: the history's length in periods of 14 days.
void BM_UnattributedSessions14Days(benchmark::State& state)
{
    Store& store = readFixture(int(state.range(0)));
    for (auto _ : state) {
        const auto sessions = store.unattributedSessions(std::nullopt, firstDay);
        benchmark::DoNotOptimize(sessions);
        state.counters["rows"] = double(sessions.size());
    }
}
BENCHMARK(BM_UnattributedSessions14Days)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_BlocksOfOneDay(benchmark::State& state)
{
    Store& store = readFixture(1);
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
