/*
 * Parses a recorded day line by line into timestamped statuses and system events, checking every
 * line before any is returned. readRecording reads each non-blank line as a JSON object, requires
 * a zoned "at" time no earlier than the previous line's, and hands status lines to statusLine,
 * which checks the fields each status kind needs and builds the sample for tracking and idle
 * lines. Any fault throws a UsageError that names the line number, blank lines counted.
 */
#include "Recording.h"

#include "Command.h"
#include "common/Iso.h"
#include "storage/SettingsModel.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace daxo;

namespace daxoctl {
namespace {

[[noreturn]] void bad(int number, const QString& why)
{
    // The message starts with the line number so the first bad line can be found in the file.
    throw UsageError(QStringLiteral("line %1: %2").arg(number).arg(why).toStdString());
}

// ISO 8601 with a zone ("Z" or an offset), within the years the database
// can keep; absent otherwise.
std::optional<QDateTime> zonedTime(const QJsonValue& value)
{
    const QDateTime t = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    // A time without a zone parses as local time and is refused, so a recording reads the same in
    // any time zone; accepted times are converted to UTC.
    if (!iso::isWritable(t) || t.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return t.toUTC();
}

std::optional<QString> optionalText(const QJsonObject& o, const char* key, int number)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Missing and null both mean absent; any other non-string type is a line error rather than
    // being dropped.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        bad(number, QStringLiteral("\"%1\" is not text").arg(QLatin1String(key)));
    return v.toString();
}

std::optional<SystemEvent> eventFromWord(const QString& word)
{
    // The accepted event words; any other word gives absent and the caller reports it.
    static const std::pair<const char*, SystemEvent> words[] = {{"sleep", SystemEvent::Sleep},
        {"wake", SystemEvent::Wake}, {"lock", SystemEvent::Lock}, {"unlock", SystemEvent::Unlock},
        {"logout", SystemEvent::Logout}};
    for (const auto& [w, event] : words)
        if (word == QLatin1String(w))
            return event;
    return std::nullopt;
}

RecordedStatus statusLine(const QJsonObject& o, const QDateTime& at, int number)
{
    const QString word = o.value(QLatin1String("status")).toString();
    const auto kind = samplerStatusKindFromWord(word);
    if (!kind)
        bad(number, QStringLiteral("unknown status \"%1\"").arg(word));
    // appName is type-checked for every kind, so a non-text appName fails even on lines that do
    // not need it.
    const std::optional<QString> appName = optionalText(o, "appName", number);
    RecordedStatus line;
    line.status.kind = *kind;
    switch (*kind) {
    case SamplerStatus::Kind::Tracking:
    case SamplerStatus::Kind::Idle: {
        // Tracking and idle lines carry a full sample, so they need an application name;
        // idleSeconds and isFullScreen may be missing or null, and then count as 0 and false.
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
                             optionalText(o, "documentName", number), optionalText(o, "url", number), idle.toDouble(0), fullScreen.toBool(false)};
        // Only a tracking status names its application; an idle status keeps the sample but no
        // app.
        if (*kind == SamplerStatus::Kind::Tracking)
            line.status.app = *appName;
        break;
    }
    case SamplerStatus::Kind::AppNotTracked:
        line.status.app = appName.value_or(QString());
        break;
    case SamplerStatus::Kind::BrowserNeedsAccessibility:
        line.status.app = appName.value_or(QString());
        // The status entry comes from the line's bundleId, empty when absent.
        line.status.entry = optionalText(o, "bundleId", number).value_or(QString());
        break;
    case SamplerStatus::Kind::Paused: {
        const QJsonValue until = o.value(QLatin1String("until"));
        // A pause with no end lasts until the settings' distant future.
        if (until.isUndefined() || until.isNull())
            line.status.until = SettingsModel::distantFuture();
        else if (const auto t = zonedTime(until))
            line.status.until = *t;
        else
            bad(number, QStringLiteral("\"until\" is not an ISO 8601 date-time with a zone"));
        break;
    }
    // Other kinds carry only their kind.
    default:
        break;
    }
    return line;
}

} // namespace

QList<RecordedLine> readRecording(QIODevice& device)
{
    QList<RecordedLine> lines;
    int number = 0;
    while (!device.atEnd()) {
        ++number;
        // The number counts every line read, blank ones included, so it matches the file's line
        // numbers; surrounding whitespace is ignored.
        const QByteArray text = device.readLine().trimmed();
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
        // Equal times are allowed; only a step backwards fails.
        if (!lines.isEmpty() && *at < lines.last().at)
            bad(number, QStringLiteral("goes back in time"));
        // A line with both keys is read as an event; a non-text event value reads as an empty word
        // and is reported as unknown.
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

} // namespace daxoctl
