// daxoctl replay FILE [--db PATH] [--vocabulary FILE] [--rules FILE] [--close]
// [--now ISO8601]: runs the application's pipeline on a recorded day (lines of
// `probe --watch`, and event lines) with a clock that follows the recording.
#include "PipelineCommand.h"
#include "ServiceCommand.h"
#include "StoreCommand.h"

#include "storage/SettingsModel.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <variant>

using namespace daxoctl;
using namespace daxo;

namespace {

struct StatusLine {
    std::optional<Sample> sample;   // tracking and idle lines
    SamplerStatus status;
};

struct Line {
    QDateTime at;
    std::variant<StatusLine, SystemEvent> what;
};

[[noreturn]] void bad(int number, const QString& why)
{
    throw UsageError(QStringLiteral("line %1: %2").arg(number).arg(why).toStdString());
}

// ISO 8601 with a zone ("Z" or an offset); absent otherwise.
std::optional<QDateTime> zonedTime(const QJsonValue& value)
{
    const QDateTime t = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!t.isValid() || t.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return t.toUTC();
}

std::optional<QString> optionalText(const QJsonObject& o, const char* key, int number)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        bad(number, QStringLiteral("\"%1\" is not text").arg(QLatin1String(key)));
    return v.toString();
}

std::optional<SystemEvent> eventFromWord(const QString& word)
{
    static const std::pair<const char*, SystemEvent> words[] = {{"sleep", SystemEvent::Sleep},
        {"wake", SystemEvent::Wake}, {"lock", SystemEvent::Lock}, {"unlock", SystemEvent::Unlock},
        {"logout", SystemEvent::Logout}};
    for (const auto& [w, event] : words)
        if (word == QLatin1String(w))
            return event;
    return std::nullopt;
}

StatusLine statusLine(const QJsonObject& o, const QDateTime& at, int number)
{
    const QString word = o.value(QLatin1String("status")).toString();
    const auto kind = samplerStatusKindFromWord(word);
    if (!kind)
        bad(number, QStringLiteral("unknown status \"%1\"").arg(word));
    const std::optional<QString> appName = optionalText(o, "appName", number);
    StatusLine line;
    line.status.kind = *kind;
    switch (*kind) {
    case SamplerStatus::Kind::Tracking:
    case SamplerStatus::Kind::Idle: {
        if (!appName)
            bad(number, QStringLiteral("a %1 line needs \"appName\"").arg(word));
        const QJsonValue idle = o.value(QLatin1String("idleSeconds"));
        if (!idle.isUndefined() && !idle.isNull() && !idle.isDouble())
            bad(number, QStringLiteral("\"idleSeconds\" is not a number"));
        const QJsonValue fullScreen = o.value(QLatin1String("isFullScreen"));
        if (!fullScreen.isUndefined() && !fullScreen.isNull() && !fullScreen.isBool())
            bad(number, QStringLiteral("\"isFullScreen\" is not true or false"));
        line.sample = Sample{at, *appName, optionalText(o, "bundleId", number),
                             optionalText(o, "title", number).value_or(QString()), optionalText(o, "documentPath", number),
                             optionalText(o, "url", number), idle.toDouble(0), fullScreen.toBool(false)};
        if (*kind == SamplerStatus::Kind::Tracking)
            line.status.app = *appName;
        break;
    }
    case SamplerStatus::Kind::AppNotTracked:
        line.status.app = appName.value_or(QString());
        break;
    case SamplerStatus::Kind::Paused: {
        const QJsonValue until = o.value(QLatin1String("until"));
        if (until.isUndefined() || until.isNull())
            line.status.until = SettingsModel::distantFuture();
        else if (const auto t = zonedTime(until))
            line.status.until = *t;
        else
            bad(number, QStringLiteral("\"until\" is not an ISO 8601 date-time with a zone"));
        break;
    }
    default:
        break;
    }
    return line;
}

// The whole recording, checked before anything runs.
QList<Line> readRecording(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    QList<Line> lines;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QByteArray text = file.readLine().trimmed();
        if (text.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            bad(number, QStringLiteral("not a JSON object"));
        const QJsonObject o = doc.object();
        const auto at = zonedTime(o.value(QLatin1String("at")));
        if (!at)
            bad(number, QStringLiteral("\"at\" is missing or not an ISO 8601 date-time with a zone"));
        if (!lines.isEmpty() && *at < lines.last().at)
            bad(number, QStringLiteral("goes back in time"));
        if (o.contains(QLatin1String("event"))) {
            const QString word = o.value(QLatin1String("event")).toString();
            const auto event = eventFromWord(word);
            if (!event)
                bad(number, QStringLiteral("unknown event \"%1\"").arg(word));
            lines.append({*at, *event});
        } else if (o.contains(QLatin1String("status"))) {
            lines.append({*at, statusLine(o, *at, number)});
        } else {
            bad(number, QStringLiteral("neither a status nor an event"));
        }
    }
    return lines;
}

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

int run(const QStringList& arguments)
{
    Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    const auto vocabularyFile = args.option(QStringLiteral("--vocabulary"));
    const auto rulesFile = args.option(QStringLiteral("--rules"));
    const auto nowText = args.option(QStringLiteral("--now"));
    const bool close = args.flag(QStringLiteral("--close"));
    const QStringList files = args.positional();
    if (files.size() != 1)
        throw UsageError("needs exactly one recording FILE");

    // Everything is read and checked before the database is touched.
    const std::optional<QDateTime> summaryAt =
        nowText ? std::optional(dateTimeOption(QStringLiteral("--now"), *nowText)) : std::nullopt;
    const QList<Line> lines = readRecording(files.first());
    const std::optional<Vocabulary> vocabulary =
        vocabularyFile ? std::optional(readCache<Vocabulary>(*vocabularyFile, &vocabularyFromJson, "a vocabulary"))
                       : std::nullopt;
    const std::optional<QList<MatcherRule>> rules =
        rulesFile ? std::optional(readCache<QList<MatcherRule>>(*rulesFile, &matcherRulesFromJson, "a list of rules"))
                  : std::nullopt;

    const QString path = databasePath(db);
    const WriterLock lock = writerLock(path, QStringLiteral("replay"));
    const auto store = openStore(path);
    Keychain keychain(std::make_unique<MemoryKeychainBackend>());
    APIClient api(ServiceConfig::fromEnvironment(), keychain);
    ManualClock clock(lines.isEmpty() ? summaryAt.value_or(SystemClock::instance().now()) : lines.first().at);
    ManualScheduler scheduler(&clock);
    const auto pipeline = makePipeline(*store, api, clock, scheduler);
    QObject::connect(pipeline.get(), &Pipeline::sessionStored,
                     [](const QString& id) { out(QStringLiteral("stored ") + id); });

    if (vocabulary)
        pipeline->update(*vocabulary);
    if (rules)
        pipeline->update(*rules);
    for (const Line& line : lines) {
        clock.set(line.at);
        if (const auto* event = std::get_if<SystemEvent>(&line.what)) {
            pipeline->handle(*event);
            continue;
        }
        const StatusLine& status = std::get<StatusLine>(line.what);
        if (status.sample)
            pipeline->handle(*status.sample);
        pipeline->handle(status.status);
    }
    if (close)
        pipeline->stop();
    clock.set(summaryAt.value_or(clock.now()));
    pipeline->refresh();
    out(todayJson(*pipeline, clock.now()));
    if (const auto error = pipeline->lastError())
        throw Failure(error->toStdString());
    return 0;
}

const Registration reg{{QStringLiteral("replay"),
                        QStringLiteral("FILE [--db PATH] [--vocabulary FILE] [--rules FILE] [--close] [--now ISO8601]"),
                        run, QStringLiteral("Runs the application's pipeline on a recorded day of probe lines.")}};

} // namespace
