#pragma once

#include "Command.h"
#include "storage/RecordJson.h"
#include "storage/Store.h"

#include <QDateTime>
#include <QJsonObject>
#include <memory>

// What the database commands (counts, sessions, blocks) share.
namespace daxoctl {

// The database a --db option names: the option, else the application's.
QString databasePath(const std::optional<QString>& option);

// The database at path, or the application's when absent; a missing file is
// created with the schema, and the rows of an older one become `signedIn`'s.
// A file that cannot be opened as ours is a usage error and is left as it was.
std::unique_ptr<daxo::Store> openStore(const std::optional<QString>& path, const daxo::Account& signedIn = std::nullopt);

// Parses the ISO 8601 date-time of option `name` (local time without a zone).
QDateTime dateTimeOption(const QString& name, const QString& text);
// Parses an ISO 8601 date-time option; the start of 1970 when absent.
QDateTime sinceOption(const std::optional<QString>& text);

// Prints one compact JSON object on a line.
void printJson(const QJsonObject& object);

// Runs a query, turning a database failure into exit 1.
template<typename Query>
auto query(Query query)
{
    try {
        return query();
    } catch (const std::runtime_error& e) {
        throw Failure(e.what());
    }
}

// A listing command: [--since ISO8601] [--db PATH], one JSON line a record.
template<typename Fetch>
int listRecords(const QStringList& arguments, Fetch fetch)
{
    Args args(arguments);
    const QDateTime since = sinceOption(args.option(QStringLiteral("--since")));
    const auto db = args.option(QStringLiteral("--db"));
    args.expectNoMore();
    const auto store = openStore(db);
    for (const auto& record : query([&] { return fetch(*store, since); }))
        printJson(daxo::records::toJson(record));
    return 0;
}

} // namespace daxoctl
