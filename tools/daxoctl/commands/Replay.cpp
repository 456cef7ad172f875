// daxoctl replay FILE [--db PATH] [--vocabulary FILE] [--rules FILE] [--close]
// [--now ISO8601] [--account EMAIL]: runs the application's pipeline on a
// recorded day (lines of `probe --watch`, and event lines) with a clock that
// follows the recording, as the work of the signed-in account (or --account).
#include "PipelineCommand.h"
#include "Recording.h"
#include "ServiceCommand.h"
#include "StoreCommand.h"
#include "services/RulesService.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace daxoctl;
using namespace daxo;

namespace {

// Reads and checks the whole recording; a file that cannot be opened is a UsageError naming it.
QList<RecordedLine> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return readRecording(file);
}

// Opens a cached JSON file and hands its array or object to decode, which returns an optional; an
// absent result becomes a UsageError saying what the file should have been, such as "a
// vocabulary".
template<typename T, typename Decode>
T readCache(const QString& path, Decode decode, const char* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const auto value = decode(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
    if (!value)
        throw UsageError(QStringLiteral("%1 is not %2").arg(path, QLatin1String(what)).toStdString());
    return *value;
}

int run(daxoctl::Context& context, const QStringList& arguments)
{
    Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    const auto vocabularyFile = args.option(QStringLiteral("--vocabulary"));
    const auto rulesFile = args.option(QStringLiteral("--rules"));
    const auto nowText = args.option(QStringLiteral("--now"));
    const bool close = args.flag(QStringLiteral("--close"));
    const auto accountText = args.option(QStringLiteral("--account"));
    const QStringList files = args.positional();
    // Options are consumed first, so exactly one positional argument must remain.
    if (files.size() != 1)
        throw UsageError("needs exactly one recording FILE");

    // Everything is read and checked before the database is touched.
    const std::optional<QDateTime> summaryAt =
        nowText ? std::optional(dateTimeOption(QStringLiteral("--now"), *nowText)) : std::nullopt;
    const QList<RecordedLine> lines = readFile(files.first());
    const std::optional<Vocabulary> vocabulary =
        vocabularyFile ? std::optional(readCache<Vocabulary>(*vocabularyFile, &vocabularyFromJson, "a vocabulary"))
                       : std::nullopt;
    const std::optional<QList<MatcherRule>> rules =
        rulesFile ? std::optional(readCache<QList<MatcherRule>>(*rulesFile, &matcherRulesFromJson, "a list of rules"))
                  : std::nullopt;

    // The database is locked only after all input is checked; the lock stays held until run
    // returns and fails if the application or another daxoctl is writing.
    const QString path = databasePath(db);
    const WriterLock lock = writerLock(path, QStringLiteral("replay"));
    const Account account = accountOption(context, accountText);
    const auto store = openStore(path, account);
    // The API client gets a keychain held in memory rather than the context's.
    Keychain keychain(std::make_unique<MemoryKeychainBackend>());
    APIClient api(ServiceConfig::fromEnvironment(), keychain);
    // The clock starts at the first recorded time; an empty recording starts at --now, else the
    // present.
    ManualClock clock(lines.isEmpty() ? summaryAt.value_or(SystemClock::instance().now()) : lines.first().at);
    ManualScheduler scheduler(&clock);
    const auto pipeline = makePipeline(*store, context.settings(), clock, scheduler, account);
    // The rules as the application has them: cached, and those waiting to be sent.
    RulesService matcherRules(*store, api, *pipeline);
    QObject::connect(pipeline.get(), &Pipeline::sessionStored,
                     [](const QString& id) { out(QStringLiteral("stored ") + id); });

    // The vocabulary and rules are applied before any line replays, so every sample is matched
    // with them.
    if (vocabulary)
        pipeline->update(*vocabulary);
    if (rules)
        matcherRules.receive(*rules);
    for (const RecordedLine& line : lines) {
        // The clock moves to each line's time before the line is handled, so the pipeline sees
        // recorded time rather than the present.
        clock.set(line.at);
        if (const auto* event = std::get_if<SystemEvent>(&line.what)) {
            pipeline->handle(*event);
            continue;
        }
        const RecordedStatus& status = std::get<RecordedStatus>(line.what);
        // A line's sample is handled before its status.
        if (status.sample)
            pipeline->handle(*status.sample);
        pipeline->handle(status.status);
    }
    // --close stops the pipeline at the last line's time.
    if (close)
        pipeline->stop();
    // The summary is taken at --now if given, otherwise at the last line's time.
    clock.set(summaryAt.value_or(clock.now()));
    pipeline->refresh();
    outJson(todayJson(pipeline->today(), clock.now()));
    // A pipeline error is raised only after the summary has been printed, and exits through
    // Failure.
    if (const auto error = pipeline->lastError())
        throw Failure(error->toStdString());
    return 0;
}

const Registration reg{{QStringLiteral("replay"),
                        QStringLiteral("FILE [--db PATH] [--vocabulary FILE] [--rules FILE] [--close] [--now ISO8601] "
                                       "[--account EMAIL]"),
                        run, QStringLiteral("Runs the application's pipeline on a recorded day of probe lines.")}};

} // namespace
