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

std::unique_ptr<daxo::Store> openStore(const std::optional<QString>& path)
{
    const QString resolved = path ? *path : daxo::Store::defaultPath();
    try {
        return std::make_unique<daxo::Store>(resolved);
    } catch (const daxo::sqlite::DatabaseError& e) {
        throw UsageError(QStringLiteral("cannot open the database %1: %2").arg(resolved, e.message()).toStdString());
    }
}

QDateTime sinceOption(const std::optional<QString>& text)
{
    if (!text)
        return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    if (const auto t = daxo::iso::parse(*text))
        return *t;
    const QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!t.isValid())
        throw UsageError(QStringLiteral("--since needs an ISO 8601 date-time such as 2025-03-04T09:15:00Z, not %1")
                             .arg(*text)
                             .toStdString());
    return t.toUTC();
}

QJsonObject toJson(const daxo::Session& s)
{
    return {{"id", s.id},
            {"appName", s.appName},
            {"bundleId", orNull(s.bundleId)},
            {"title", s.title},
            {"documentPath", orNull(s.documentPath)},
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
            {"blockId", orNull(s.blockId)}};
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
            {"rejectedReason", orNull(b.rejectedReason)}};
}

void printJson(const QJsonObject& object)
{
    out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace daxoctl
