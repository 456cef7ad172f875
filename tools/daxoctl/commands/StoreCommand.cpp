/*
 * Resolves and opens the local database, and parses the date-time options that the database
 * commands share. A bad option or a database that cannot be opened becomes a UsageError, so main
 * reports it with the command name and exit 2.
 */
#include "StoreCommand.h"

#include "common/Iso.h"
#include "storage/SqliteError.h"

#include <QJsonDocument>

namespace daxoctl {

QString databasePath(const std::optional<QString>& option)
{
    return option ? *option : daxo::Store::defaultPath();
}

std::unique_ptr<daxo::Store> openStore(const std::optional<QString>& path, const daxo::Account& signedIn)
{
    const QString resolved = databasePath(path);
    try {
        // The store always runs on the system clock here, whatever --now a command was given.
        return std::make_unique<daxo::Store>(resolved, daxo::SystemClock::instance(), signedIn);
    } catch (const daxo::sqlite::DatabaseError& e) {
        // Only a DatabaseError is translated; the message carries both the resolved path and the
        // database's own text.
        throw UsageError(QStringLiteral("cannot open the database %1: %2").arg(resolved, e.message()).toStdString());
    }
}

QDateTime dateTimeOption(const QString& name, const QString& text)
{
    // daxo::iso::parse is tried first. Only when it yields nothing is Qt's ISO parsing with
    // milliseconds used, and that result is converted to UTC, so a text without a zone is read as
    // local time.
    if (const auto t = daxo::iso::parse(text))
        return *t;
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        throw UsageError(QStringLiteral("%1 needs an ISO 8601 date-time such as 2025-03-04T09:15:00Z, not %2")
                             .arg(name, text)
                             .toStdString());
    return t.toUTC();
}

QDateTime sinceOption(const std::optional<QString>& text)
{
    // With no --since, the start is the 1970 epoch in UTC, so a listing includes every stored
    // record.
    return text ? dateTimeOption(QStringLiteral("--since"), *text) : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}

void printJson(const QJsonObject& object)
{
    outJson(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace daxoctl
