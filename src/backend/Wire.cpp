/*
 * Encodes and decodes the service's JSON records. Each toJson always writes the required fields
 * and writes optional ones only when present. Each fromJson reads through lenient::Object, so a
 * missing required field or a wrong type throws DecodingError with its path. Arrays go out through
 * arrayJson and come in through lenient::arrayOf, where one bad element fails the whole document.
 * Rule kinds travel as words, and an unknown word fails decoding. BlockIn::fromBlock trims local
 * activity data to the sizes that are sent.
 */
#include "backend/Wire.h"

#include "backend/Graphemes.h"
#include "common/Iso.h"

#include <QJsonArray>

namespace daxo::wire {

namespace {

// Absent optionals are left out, never written as null.
void putOptional(QJsonObject& o, const QString& key, const std::optional<QString>& v)
{
    if (v)
        o.insert(key, *v);
}

// Optional dates go through iso::format like the required ones, so both kinds read back the same
// way.
void putOptional(QJsonObject& o, const QString& key, const std::optional<QDateTime>& v)
{
    if (v)
        o.insert(key, iso::format(*v));
}

// A false value is written as false and only an absent one is left out, so all three states
// survive the trip.
void putOptional(QJsonObject& o, const QString& key, const std::optional<bool>& v)
{
    if (v)
        o.insert(key, *v);
}

// Elements keep their order, and T needs a toJson of its own.
template <typename T>
QJsonArray arrayJson(const QList<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return array;
}

// The error carries the kind field's path, so an unknown word names where it sat.
MatcherRule::Kind kindFromWire(const lenient::Value& value)
{
    const QString word = value.string();
    const auto kind = matcherRuleKindFromWord(word);
    if (!kind)
        throw lenient::DecodingError(QStringLiteral("unknown rule kind \"%1\"").arg(word), value.path());
    return *kind;
}

} // namespace

QJsonObject TokenPair::toJson() const
{
    QJsonObject o{{QStringLiteral("access"), access}};
    putOptional(o, QStringLiteral("refresh"), refresh);
    return o;
}

// The brace order follows the member order in Wire.h. Reordering members of the same type there
// would silently swap values in this decoder and in the other positional ones.
TokenPair TokenPair::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {o.string(QStringLiteral("access")), o.optionalString(QStringLiteral("refresh"))};
}

QJsonObject RegisterDeviceIn::toJson() const
{
    return {{QStringLiteral("platform"), platform},
            {QStringLiteral("name"), name},
            {QStringLiteral("appVersion"), appVersion},
            {QStringLiteral("deviceKey"), deviceKey}};
}

// All four fields are required when read, matching toJson, which always writes them.
RegisterDeviceIn RegisterDeviceIn::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {o.string(QStringLiteral("platform")), o.string(QStringLiteral("name")),
            o.string(QStringLiteral("appVersion")), o.string(QStringLiteral("deviceKey"))};
}

QJsonObject DeviceOut::toJson() const
{
    QJsonObject o{{QStringLiteral("uuid"), uuid}, {QStringLiteral("platform"), platform}, {QStringLiteral("name"), name}};
    putOptional(o, QStringLiteral("appVersion"), appVersion);
    putOptional(o, QStringLiteral("lastSeenAt"), lastSeenAt);
    putOptional(o, QStringLiteral("revokedAt"), revokedAt);
    return o;
}

DeviceOut DeviceOut::fromJson(const lenient::Value& value)
{
    // lastSeenAt and revokedAt come back absent when missing or null.
    const auto o = value.object();
    return {o.string(QStringLiteral("uuid")),           o.string(QStringLiteral("platform")),
            o.string(QStringLiteral("name")),           o.optionalString(QStringLiteral("appVersion")),
            o.optionalDate(QStringLiteral("lastSeenAt")), o.optionalDate(QStringLiteral("revokedAt"))};
}

// mid(0, 10) keeps the first ten terms, so a block with 12 sends only the first 10, each cut to 64
// graphemes. The id, category, folder, confidence and dates pass unchanged.
BlockIn BlockIn::fromBlock(const ActivityBlock& block)
{
    QStringList terms;
    for (const QString& term : block.matchedTerms.mid(0, 10))
        terms.append(firstGraphemes(term, 64));
    std::optional<QString> basename;
    if (block.documentBasename)
        basename = firstGraphemes(*block.documentBasename, 255);
    return {block.clientBlockId, block.startedAt,  block.endedAt,    firstGraphemes(block.appName, 255),
            block.appCategory,   block.folderUuid, block.confidence, terms,
            basename};
}

// matchedTerms is always written, an empty list as [], and only documentBasename may be left out.
QJsonObject BlockIn::toJson() const
{
    QJsonObject o{{QStringLiteral("clientBlockId"), clientBlockId},
                  {QStringLiteral("startedAt"), iso::format(startedAt)},
                  {QStringLiteral("endedAt"), iso::format(endedAt)},
                  {QStringLiteral("appName"), appName},
                  {QStringLiteral("appCategory"), appCategory},
                  {QStringLiteral("folderUuid"), folderUuid},
                  {QStringLiteral("confidence"), confidence},
                  {QStringLiteral("matchedTerms"), QJsonArray::fromStringList(matchedTerms)}};
    putOptional(o, QStringLiteral("documentBasename"), documentBasename);
    return o;
}

// Fields are assigned by name here rather than in brace order. matchedTerms is required, and each
// of its elements must be a string.
BlockIn BlockIn::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    BlockIn b;
    b.clientBlockId = o.string(QStringLiteral("clientBlockId"));
    b.startedAt = o.date(QStringLiteral("startedAt"));
    b.endedAt = o.date(QStringLiteral("endedAt"));
    b.appName = o.string(QStringLiteral("appName"));
    b.appCategory = o.string(QStringLiteral("appCategory"));
    b.folderUuid = o.string(QStringLiteral("folderUuid"));
    b.confidence = o.number(QStringLiteral("confidence"));
    for (const auto& term : o.field(QStringLiteral("matchedTerms")).elements())
        b.matchedTerms.append(term.string());
    b.documentBasename = o.optionalString(QStringLiteral("documentBasename"));
    return b;
}

QJsonObject IngestIn::toJson() const
{
    return {{QStringLiteral("deviceUuid"), deviceUuid}, {QStringLiteral("blocks"), arrayJson(blocks)}};
}

// One malformed block fails the whole ingest document through arrayOf.
IngestIn IngestIn::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {o.string(QStringLiteral("deviceUuid")),
            lenient::arrayOf<BlockIn>(o.field(QStringLiteral("blocks")), &BlockIn::fromJson)};
}

// rejected is written even when empty, so a reader that requires the field finds it.
QJsonObject IngestOut::toJson() const
{
    QJsonArray rejectedJson;
    for (const Rejected& r : rejected)
        rejectedJson.append(QJsonObject{{QStringLiteral("clientBlockId"), r.clientBlockId},
                                        {QStringLiteral("reason"), r.reason}});
    return {{QStringLiteral("accepted"), accepted}, {QStringLiteral("rejected"), rejectedJson}};
}

// Each rejected entry needs both its id and its reason, and accepted is read with integer().
IngestOut IngestOut::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    IngestOut out;
    out.accepted = o.integer(QStringLiteral("accepted"));
    out.rejected = lenient::arrayOf<Rejected>(o.field(QStringLiteral("rejected")), [](const lenient::Value& v) {
        const auto r = v.object();
        return Rejected{r.string(QStringLiteral("clientBlockId")), r.string(QStringLiteral("reason"))};
    });
    return out;
}

// The enum goes out as its word and comes back through kindFromWire, so an unknown word from the
// service fails decoding.
QJsonObject RuleIn::toJson() const
{
    QJsonObject o{{QStringLiteral("kind"), matcherRuleKindWord(kind)},
                  {QStringLiteral("pattern"), pattern},
                  {QStringLiteral("source"), source}};
    putOptional(o, QStringLiteral("folderUuid"), folderUuid);
    return o;
}

// The positional order is kind, pattern, folderUuid, source, which is the member order and not the
// key order written by toJson.
RuleIn RuleIn::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {kindFromWire(o.field(QStringLiteral("kind"))), o.string(QStringLiteral("pattern")),
            o.optionalString(QStringLiteral("folderUuid")), o.string(QStringLiteral("source"))};
}

QJsonObject FolderRow::toJson() const
{
    QJsonObject o{{QStringLiteral("uuid"), uuid}, {QStringLiteral("name"), name}};
    putOptional(o, QStringLiteral("propertyAddress"), propertyAddress);
    putOptional(o, QStringLiteral("archived"), archived);
    putOptional(o, QStringLiteral("isTemplate"), isTemplate);
    return o;
}

FolderRow FolderRow::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {o.string(QStringLiteral("uuid")), o.string(QStringLiteral("name")),
            o.optionalString(QStringLiteral("propertyAddress")), o.optionalBool(QStringLiteral("archived")),
            o.optionalBool(QStringLiteral("isTemplate"))};
}

// count is written only when present, while items is always written, even when empty.
QJsonObject FolderPage::toJson() const
{
    QJsonObject o{{QStringLiteral("items"), arrayJson(items)}};
    if (count)
        o.insert(QStringLiteral("count"), *count);
    return o;
}

// items is required, and a page without count decodes with count absent.
FolderPage FolderPage::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {lenient::arrayOf<FolderRow>(o.field(QStringLiteral("items")), &FolderRow::fromJson),
            o.optionalInteger(QStringLiteral("count"))};
}

QJsonObject ContactRow::toJson() const
{
    QJsonObject o{{QStringLiteral("uuid"), uuid}};
    putOptional(o, QStringLiteral("name"), name);
    putOptional(o, QStringLiteral("address"), address);
    putOptional(o, QStringLiteral("addressLine1"), addressLine1);
    return o;
}

// Only uuid is required, and each of the other three is absent when missing or null.
ContactRow ContactRow::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {o.string(QStringLiteral("uuid")), o.optionalString(QStringLiteral("name")),
            o.optionalString(QStringLiteral("address")), o.optionalString(QStringLiteral("addressLine1"))};
}

QJsonObject CompanyRow::toJson() const
{
    QJsonObject o{{QStringLiteral("uuid"), uuid}};
    putOptional(o, QStringLiteral("name"), name);
    putOptional(o, QStringLiteral("addressLine1"), addressLine1);
    return o;
}

// Follows the same rule as ContactRow, without the address field.
CompanyRow CompanyRow::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {o.string(QStringLiteral("uuid")), o.optionalString(QStringLiteral("name")),
            o.optionalString(QStringLiteral("addressLine1"))};
}

QJsonObject AppcastEntry::toJson() const
{
    QJsonObject o{{QStringLiteral("version"), version}, {QStringLiteral("url"), url}};
    putOptional(o, QStringLiteral("notes"), notes);
    return o;
}

// version and url are required, so an update entry without a url fails to decode.
AppcastEntry AppcastEntry::fromJson(const lenient::Value& value)
{
    const auto o = value.object();
    return {o.string(QStringLiteral("version")), o.string(QStringLiteral("url")),
            o.optionalString(QStringLiteral("notes"))};
}

// hitCount is read as a 64-bit integer and must fit an int. A value of 3000000000 exceeds
// 2147483647 and fails, and the error carries the rule's path rather than the field's. updatedAt
// alone is optional besides folderUuid.
MatcherRule matcherRuleFromWire(const lenient::Value& value)
{
    const auto o = value.object();
    MatcherRule rule;
    rule.uuid = o.string(QStringLiteral("uuid"));
    rule.kind = kindFromWire(o.field(QStringLiteral("kind")));
    rule.pattern = o.string(QStringLiteral("pattern"));
    rule.folderUuid = o.optionalString(QStringLiteral("folderUuid"));
    rule.source = o.string(QStringLiteral("source"));
    const qint64 hits = o.integer(QStringLiteral("hitCount"));
    if (hits < std::numeric_limits<int>::min() || hits > std::numeric_limits<int>::max())
        throw lenient::DecodingError(QStringLiteral("hitCount out of range"), value.path());
    rule.hitCount = static_cast<int>(hits);
    rule.updatedAt = o.optionalDate(QStringLiteral("updatedAt"));
    return rule;
}

} // namespace daxo::wire
