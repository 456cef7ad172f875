// The background services against daxo-devservice on loopback: one forced
// upload of a full batch (read, encode, send, mark), and one full sync of a
// large studio (fetch, matcher rebuild, cache write, re-match).
#include "backend/APIClient.h"
#include "backend/WaitFor.h"
#include "common/Scheduler.h"
#include "pipeline/Pipeline.h"
#include "services/RulesService.h"
#include "services/SyncService.h"
#include "services/Uploader.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"
#include "support/DevService.h"

#include "RunWithQt.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace daxo;

namespace {

const QString email = QStringLiteral("bench@example.test");

QJsonObject studio(int projects, int contacts, int companies, int rules)
{
    QJsonArray folders, people, firms, ruleList;
    for (int i = 0; i < projects; ++i)
        folders.append(QJsonObject{{"uuid", QStringLiteral("F-%1").arg(i)},
                                   {"name", QStringLiteral("Residence %1 Oakfield").arg(i)},
                                   {"propertyAddress", QStringLiteral("%1 Birch Lane, Springfield").arg(i)}});
    for (int i = 0; i < contacts; ++i)
        people.append(QJsonObject{{"uuid", QStringLiteral("C-%1").arg(i)},
                                  {"name", QStringLiteral("Client%1 Person").arg(i)},
                                  {"addressLine1", QStringLiteral("%1 Elm Row").arg(i)}});
    for (int i = 0; i < companies; ++i)
        firms.append(QJsonObject{{"uuid", QStringLiteral("K-%1").arg(i)},
                                 {"name", QStringLiteral("Builders%1 Ltd").arg(i)}});
    const char* kinds[] = {"document", "domain", "path_prefix", "app"};
    for (int i = 0; i < rules; ++i)
        ruleList.append(QJsonObject{{"uuid", QStringLiteral("R-%1").arg(i)},
                                    {"kind", kinds[i % 4]},
                                    {"pattern", QStringLiteral("pattern-%1.example").arg(i)},
                                    {"folderUuid", QStringLiteral("F-%1").arg(i % projects)},
                                    {"source", "review"}});
    return {{"users", QJsonArray{QJsonObject{{"email", email},
                                              {"folders", folders},
                                              {"contacts", people},
                                              {"companies", firms},
                                              {"rules", ruleList}}}}};
}

// A signed-in, registered client of a service seeded with `seed`.
struct Service {
    QTemporaryDir dir;
    test::DevServiceProcess process;
    Keychain keychain{std::make_unique<MemoryKeychainBackend>()};
    std::unique_ptr<APIClient> api;
    SystemScheduler scheduler;
    Store store{dir.filePath(QStringLiteral("activity.sqlite"))};

    explicit Service(const QJsonObject& seed)
    {
        const QString path = dir.filePath(QStringLiteral("seed.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(seed).toJson());
        file.close();
        process.start({"--seed", path.toStdString()});
        const QString url = QString::fromStdString(process.url());
        api = std::make_unique<APIClient>(ServiceConfig{url, url, std::nullopt}, keychain);
        waitForTask(api->requestOTP(email));
        waitForTask(api->verifyOTP(email, QString::fromStdString(process.waitForOtp(email.toStdString()))));
        waitForTask(api->registerDevice(QStringLiteral("bench")));
    }
};

ActivityBlock block(int n)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-86400 + (n % 500) * 60);
    return {QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')), start, start.addSecs(400),
            QStringLiteral("Figma"), QStringLiteral("design"), QStringLiteral("F-%1").arg(n % 50), 0.82,
            {QStringLiteral("oakfield"), QStringLiteral("residence")}, QStringLiteral("Plan.fig"), 328, true,
            std::nullopt, std::nullopt};
}

void ForcedFlushOf500Blocks(benchmark::State& state)
{
    Service service(studio(50, 0, 0, 0));
    Uploader uploader(service.store, *service.api, service.keychain, service.scheduler);
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < Uploader::batchSize; ++i)
            service.store.upsert(block(next++));
        state.ResumeTiming();
        if (!waitForTask(uploader.flush(QStringLiteral("bench"), Uploader::Flush::forced)))
            state.SkipWithError("the flush failed");
    }
}
BENCHMARK(ForcedFlushOf500Blocks)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

// The share of the sync that is fetching: every page of the three lists.
void FetchVocabularyOfALargeStudio(benchmark::State& state)
{
    Service service(studio(2000, 2000, 2000, 0));
    for (auto _ : state) {
        const Vocabulary vocabulary = waitForTask(service.api->fetchVocabulary());
        state.counters["projects"] = double(vocabulary.projects.size());
    }
}
BENCHMARK(FetchVocabularyOfALargeStudio)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

void SyncAllOfALargeStudio(benchmark::State& state)
{
    Service service(studio(2000, 2000, 2000, 500));
    SettingsModel settings(service.dir.filePath(QStringLiteral("settings.ini")),
                           LoginItem(service.dir.filePath(QStringLiteral("autostart.desktop"))));
    Pipeline pipeline(service.store, settings, true, PipelinePlatform::inert(), SystemClock::instance(),
                      service.scheduler);
    RulesService rules(service.store, *service.api, pipeline);
    SyncService sync(*service.api, pipeline, rules, service.keychain, service.scheduler);
    for (auto _ : state) {
        waitForTask(sync.syncAll());
        if (sync.lastError())
            state.SkipWithError("the sync failed");
    }
    state.counters["projects"] = double(sync.projects().size());
    state.counters["rules"] = double(rules.rules().size());
}
BENCHMARK(SyncAllOfALargeStudio)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

} // namespace

int main(int argc, char** argv)
{
    return daxo::bench::runWithQt<QCoreApplication>(argc, argv);
}
