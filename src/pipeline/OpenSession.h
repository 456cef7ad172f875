#pragma once

#include "sessions/Session.h"

#include <QJsonValue>
#include <QString>
#include <optional>

namespace daxo {
class Store;
}

// The session open in the application, as it records it in the database for
// readers beside it (daxoctl today), which count it to now as it does.
namespace daxo::openSession {

inline const QString key = QStringLiteral("openSession");

// Its evidence and start; null when nothing is open.
QJsonValue toJson(const std::optional<Session>& open);
// Absent for null and for anything that is not such a record.
std::optional<Session> fromJson(const QJsonValue& value);

// The session the application recorded as open in the store, unless it has
// been closed and stored since; throws what the store throws.
std::optional<Session> recorded(Store& store);

} // namespace daxo::openSession
