/*
 * Flattens sessions and activity blocks into ordered name and value pairs, with absent optionals
 * as JSON null and dates as iso text. JSON objects are built from the same pairs, so the CSV
 * columns and the JSON keys come from one list per type.
 */
#include "storage/RecordJson.h"

#include "common/Iso.h"

#include <QJsonArray>

namespace daxo::records {

namespace {

template<typename T>
QJsonValue orNull(const std::optional<T>& v)
{
    // Serves optionals whose value QJsonValue takes directly. An absent one gives a null
    // QJsonValue.
    return v ? QJsonValue(*v) : QJsonValue();
}

// This non-template overload is chosen over the template for dates, so they come out as iso text.
QJsonValue orNull(const std::optional<QDateTime>& v) { return v ? QJsonValue(iso::format(*v)) : QJsonValue(); }

QJsonObject object(const Fields& fields)
{
    QJsonObject o;
    // QJsonObject keeps its keys in its own sorted order, so the order of the fields survives only
    // in the Fields list. A repeated name would keep its last value.
    for (const auto& [name, value] : fields)
        o.insert(name, value);
    return o;
}

} // namespace

Fields fields(const Session& s)
{
    // Absent optionals become null, but matchedTerms is always an array, empty when nothing
    // matched, and basis is written through matchBasisWord.
    return {{"id", s.id},
            {"appName", s.appName},
            {"bundleId", orNull(s.bundleId)},
            {"title", s.title},
            {"documentPath", orNull(s.documentPath)},
            {"documentName", orNull(s.documentName)},
            {"url", orNull(s.url)},
            {"startedAt", iso::format(s.startedAt)},
            {"endedAt", iso::format(s.endedAt)},
            {"isFullScreen", s.isFullScreen},
            {"folderUuid", orNull(s.folderUuid)},
            {"confidence", orNull(s.confidence)},
            {"matchedTerms", QJsonArray::fromStringList(s.matchedTerms)},
            {"documentBasename", orNull(s.documentBasename)},
            {"basis", s.basis ? QJsonValue(matchBasisWord(*s.basis)) : QJsonValue()},
            {"ignored", s.ignored},
            {"blockId", orNull(s.blockId)},
            {"account", orNull(s.account)},
            {"pending", s.pending}};
}

Fields fields(const ActivityBlock& b)
{
    // Only documentBasename, uploadedAt, rejectedReason and account pass through orNull here. The
    // other fields are written directly.
    return {{"clientBlockId", b.clientBlockId},
            {"startedAt", iso::format(b.startedAt)},
            {"endedAt", iso::format(b.endedAt)},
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

QJsonObject toJson(const Session& session) { return object(fields(session)); }
QJsonObject toJson(const ActivityBlock& block) { return object(fields(block)); }

} // namespace daxo::records
