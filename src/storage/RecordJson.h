#pragma once

#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <utility>

// Sessions and blocks as the user sees them in an export or a listing: every
// stored field under the model's name, dates in the iso form, an absent value
// null.
namespace daxo::records {

// The fields in the model's order, which a table keeps for its columns.
using Fields = QList<std::pair<QString, QJsonValue>>;

Fields fields(const Session& session);
Fields fields(const ActivityBlock& block);

QJsonObject toJson(const Session& session);
QJsonObject toJson(const ActivityBlock& block);

} // namespace daxo::records
