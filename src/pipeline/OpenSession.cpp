#include "pipeline/OpenSession.h"

#include "storage/Store.h"

#include <QJsonObject>

namespace daxo::openSession {

namespace {

QJsonValue orNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

std::optional<QString> optionalText(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

QJsonValue toJson(const std::optional<Session>& open)
{
    if (!open)
        return QJsonValue();
    // The start to the millisecond: readers count from it to now.
    return QJsonObject{{"id", open->id},
                       {"appName", open->appName},
                       {"bundleId", orNull(open->bundleId)},
                       {"title", open->title},
                       {"documentPath", orNull(open->documentPath)},
                       {"documentName", orNull(open->documentName)},
                       {"url", orNull(open->url)},
                       {"startedAt", open->startedAt.toUTC().toString(Qt::ISODateWithMs)},
                       {"isFullScreen", open->isFullScreen}};
}

std::optional<Session> fromJson(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    const QDateTime startedAt = QDateTime::fromString(o.value("startedAt").toString(), Qt::ISODateWithMs);
    if (!o.value("id").isString() || !o.value("appName").isString() || !startedAt.isValid())
        return std::nullopt;
    Session s;
    s.id = o.value("id").toString();
    s.appName = o.value("appName").toString();
    s.bundleId = optionalText(o.value("bundleId"));
    s.title = o.value("title").toString();
    s.documentPath = optionalText(o.value("documentPath"));
    s.documentName = optionalText(o.value("documentName"));
    s.url = optionalText(o.value("url"));
    s.startedAt = s.endedAt = startedAt.toUTC();
    s.isFullScreen = o.value("isFullScreen").toBool();
    return s;
}

std::optional<Session> recorded(Store& store)
{
    const std::optional<QJsonValue> value = store.value(key);
    std::optional<Session> open = value ? fromJson(*value) : std::nullopt;
    // Closed and stored since it was recorded: its time is in the blocks.
    if (open && !store.sessions(open->startedAt).isEmpty())
        return std::nullopt;
    return open;
}

} // namespace daxo::openSession
