#include "StoreCommand.h"

#include "common/Iso.h"
#include "storage/SqliteError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace daxoctl {

namespace {

template<typename T>
QJsonValue orNull(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue();
}

QJsonValue orNull(const std::optional<QDateTime>& v) { return v ? QJsonValue(daxo::iso::format(*v)) : QJsonValue(); }

} // namespace

QString databasePath(const std::optional<QString>& option)
{
    return option ? *option : daxo::Store::defaultPath();
}

std::unique_ptr<daxo::Store> openStore(const std::optional<QString>& path, const daxo::Account& signedIn)
{
    const QString resolved = databasePath(path);
    try {
        return std::make_unique<daxo::Store>(resolved, daxo::SystemClock::instance(), signedIn);
    } catch (const daxo::sqlite::DatabaseError& e) {
        throw UsageError(QStringLiteral("cannot open the database %1: %2").arg(resolved, e.message()).toStdString());
    }
}

QDateTime dateTimeOption(const QString& name, const QString& text)
{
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
    return text ? dateTimeOption(QStringLiteral("--since"), *text) : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}

QJsonObject toJson(const daxo::Session& s)
{
    return {{"id", s.id},
            {"appName", s.appName},
            {"bundleId", orNull(s.bundleId)},
            {"title", s.title},
            {"documentPath", orNull(s.documentPath)},
            {"documentName", orNull(s.documentName)},
            {"url", orNull(s.url)},
            {"startedAt", daxo::iso::format(s.startedAt)},
            {"endedAt", daxo::iso::format(s.endedAt)},
            {"isFullScreen", s.isFullScreen},
            {"folderUuid", orNull(s.folderUuid)},
            {"confidence", orNull(s.confidence)},
            {"matchedTerms", QJsonArray::fromStringList(s.matchedTerms)},
            {"documentBasename", orNull(s.documentBasename)},
            {"basis", s.basis ? QJsonValue(daxo::matchBasisWord(*s.basis)) : QJsonValue()},
            {"ignored", s.ignored},
            {"blockId", orNull(s.blockId)},
            {"account", orNull(s.account)},
            {"pending", s.pending}};
}

QJsonObject toJson(const daxo::ActivityBlock& b)
{
    return {{"clientBlockId", b.clientBlockId},
            {"startedAt", daxo::iso::format(b.startedAt)},
            {"endedAt", daxo::iso::format(b.endedAt)},
            {"appName", b.appName},
            {"appCategory", b.appCategory},
            {"folderUuid", b.folderUuid},
            {"confidence", b.confidence},
            {"matchedTerms", QJsonArray::fromStringList(b.matchedTerms)},
            {"documentBasename", orNull(b.documentBasename)},
            {"weightedConfidenceSeconds", b.weightedConfidenceSeconds},
            {"dirty", b.dirty},
            {"uploadedAt", orNull(b.uploadedAt)},
            {"rejectedReason", orNull(b.rejectedReason)},
            {"coveredSeconds", b.coveredSeconds},
            {"account", orNull(b.account)}};
}

void printJson(const QJsonObject& object)
{
    outJson(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace daxoctl
