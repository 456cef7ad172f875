/*
 * Converts matcher rule kinds to and from their wire words, ranks kinds for choosing between
 * matching rules, and reads and writes rules and rule lists as JSON. Reading is strict: a missing
 * or mistyped required field, a non-integral hit count or an unparsable date rejects the rule, and
 * one rejected rule rejects the whole list. sameEvidence and sameEffect compare rules by kind and
 * pattern, ignoring the pattern's letter case.
 */
#include "matching/MatcherRule.h"

#include "common/Iso.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace daxo {

// matcherRuleKindFromWord depends on these four words being distinct; the empty return is reached
// only by a value outside the enumerators.
QString matcherRuleKindWord(MatcherRule::Kind kind)
{
    switch (kind) {
    case MatcherRule::Kind::Document:
        return u"document"_s;
    case MatcherRule::Kind::Domain:
        return u"domain"_s;
    case MatcherRule::Kind::PathPrefix:
        return u"path_prefix"_s;
    case MatcherRule::Kind::App:
        return u"app"_s;
    }
    return {};
}

// A linear search over allMatcherRuleKinds with exact, case-sensitive comparison: "Domain" or an
// empty word gives nullopt.
std::optional<MatcherRule::Kind> matcherRuleKindFromWord(const QString& word)
{
    for (const MatcherRule::Kind kind : allMatcherRuleKinds())
        if (matcherRuleKindWord(kind) == word)
            return kind;
    return std::nullopt;
}

// A value outside the enumerators gets 3, ranking last, tied with app.
int matcherRuleKindRank(MatcherRule::Kind kind)
{
    switch (kind) {
    case MatcherRule::Kind::PathPrefix:
        return 0;
    case MatcherRule::Kind::Document:
        return 1;
    case MatcherRule::Kind::Domain:
        return 2;
    case MatcherRule::Kind::App:
        return 3;
    }
    return 3;
}

// matcherRuleKindFromWord searches only this list, so a kind left out of it can be written but
// never read back.
QList<MatcherRule::Kind> allMatcherRuleKinds()
{
    return {MatcherRule::Kind::Document, MatcherRule::Kind::Domain, MatcherRule::Kind::PathPrefix,
            MatcherRule::Kind::App};
}

// hitCount is written as a JSON number, which intValue accepts back because it is integral and
// within int range.
QJsonObject toJson(const MatcherRule& rule)
{
    QJsonObject o{{u"uuid"_s, rule.uuid},
                  {u"kind"_s, matcherRuleKindWord(rule.kind)},
                  {u"pattern"_s, rule.pattern},
                  {u"source"_s, rule.source},
                  {u"hitCount"_s, rule.hitCount}};
    if (rule.folderUuid)
        o.insert(u"folderUuid"_s, *rule.folderUuid);
    if (rule.updatedAt)
        o.insert(u"updatedAt"_s, iso::format(*rule.updatedAt));
    return o;
}

namespace {

// Integral JSON numbers only (3 and 3.0, not 3.5), within int range.
std::optional<int> intValue(const QJsonValue& v)
{
    // Qt holds every JSON number as a double, so a string such as "3" fails here.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // 3.0 passes; 3.5 fails the floor test; 3e10 exceeds the int maximum; NaN fails because
    // floor(NaN) never compares equal.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(d);
}

// A missing key comes back from QJsonObject::value as undefined; an explicit null is treated the
// same.
bool isAbsent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

} // namespace

std::optional<MatcherRule> matcherRuleFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue uuid = o.value(u"uuid"_s);
    const QJsonValue pattern = o.value(u"pattern"_s);
    const QJsonValue source = o.value(u"source"_s);
    const QJsonValue folderUuid = o.value(u"folderUuid"_s);
    const QJsonValue updatedAt = o.value(u"updatedAt"_s);
    // A non-string "kind" reads as an empty string, which matches no kind word, so it fails like
    // an unknown word.
    const auto kind = matcherRuleKindFromWord(o.value(u"kind"_s).toString());
    const auto hitCount = intValue(o.value(u"hitCount"_s));
    if (!uuid.isString() || !pattern.isString() || !source.isString() || !kind || !hitCount)
        return std::nullopt;
    // A folderUuid that is present but not a string rejects the whole rule rather than turning it
    // into an ignore rule; only missing or null means ignore.
    if (!isAbsent(folderUuid) && !folderUuid.isString())
        return std::nullopt;
    if (!isAbsent(updatedAt) && !updatedAt.isString())
        return std::nullopt;

    MatcherRule rule;
    rule.uuid = uuid.toString();
    rule.kind = *kind;
    rule.pattern = pattern.toString();
    rule.source = source.toString();
    rule.hitCount = *hitCount;
    if (folderUuid.isString())
        rule.folderUuid = folderUuid.toString();
    if (updatedAt.isString()) {
        // A date string that does not parse rejects the rule, so a parsed rule's updatedAt is
        // either absent or valid.
        rule.updatedAt = iso::parse(updatedAt.toString());
        if (!rule.updatedAt)
            return std::nullopt;
    }
    return rule;
}

QJsonArray toJson(const QList<MatcherRule>& rules)
{
    QJsonArray array;
    for (const MatcherRule& rule : rules)
        array.append(toJson(rule));
    return array;
}

// An empty array gives an empty list, not nullopt.
std::optional<QList<MatcherRule>> matcherRulesFromJson(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<MatcherRule> rules;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& item : array) {
        auto rule = matcherRuleFromJson(item);
        if (!rule)
            return std::nullopt;
        rules.append(std::move(*rule));
    }
    return rules;
}

// The kind must match exactly, the pattern only case-insensitively: "Report" and "report" are the
// same evidence.
bool sameEvidence(const MatcherRule& a, const MatcherRule& b)
{
    return a.kind == b.kind && a.pattern.compare(b.pattern, Qt::CaseInsensitive) == 0;
}

bool sameEffect(const MatcherRule& a, const MatcherRule& b)
{
    // Two absent folderUuids compare equal, so two ignore rules for the same evidence have the
    // same effect; uuid, source and hitCount are not compared.
    return sameEvidence(a, b) && a.folderUuid == b.folderUuid;
}

} // namespace daxo
