#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// JSON convention of the matching records: `QJsonObject toJson(const X&)`
// writes one record; `std::optional<X> xFromJson(const QJsonValue&)` reads
// one and is absent when the value is malformed. Dates use daxo::iso.

namespace daxo {

// A learned or synced instruction: work on this document, site, path or
// application belongs to a project, or (without a project) is to be ignored.
struct MatcherRule {
    // Declared in wire order; the rank that decides between matching rules
    // is matcherRuleKindRank().
    enum class Kind { Document, Domain, PathPrefix, App };

    QString uuid;
    Kind kind = Kind::Document;
    QString pattern;                     // compared case-insensitively
    std::optional<QString> folderUuid;   // absent = ignore rule
    QString source;
    int hitCount = 0;                    // carried, never used in matching
    std::optional<QDateTime> updatedAt;

    bool operator==(const MatcherRule&) const = default;
};

// "document", "domain", "path_prefix", "app".
QString matcherRuleKindWord(MatcherRule::Kind kind);
std::optional<MatcherRule::Kind> matcherRuleKindFromWord(const QString& word);
// Lower wins: path_prefix 0, document 1, domain 2, app 3.
int matcherRuleKindRank(MatcherRule::Kind kind);
// Every kind, in declaration order.
QList<MatcherRule::Kind> allMatcherRuleKinds();

// Rules for the same evidence, letter case aside: one replaces the other.
bool sameEvidence(const MatcherRule& a, const MatcherRule& b);
// Rules that settle the same evidence the same way (the same project, or
// both ignoring it), whoever made them.
bool sameEffect(const MatcherRule& a, const MatcherRule& b);

// "folderUuid" and "updatedAt" are omitted when absent.
QJsonObject toJson(const MatcherRule& rule);
// "uuid", "kind", "pattern", "source" and "hitCount" are required;
// "folderUuid" and "updatedAt" may be missing or null.
std::optional<MatcherRule> matcherRuleFromJson(const QJsonValue& value);

// A rule list is a JSON array of rule objects; one bad rule fails the list.
QJsonArray toJson(const QList<MatcherRule>& rules);
std::optional<QList<MatcherRule>> matcherRulesFromJson(const QJsonValue& value);

} // namespace daxo
