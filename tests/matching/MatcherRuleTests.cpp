/*
 * Checks MatcherRule's kind words and ranks, and its JSON encoding and decoding. toJson writes a
 * list of rules, and matcherRulesFromJson reads one back. Decoding returns nullopt for the whole
 * list when any entry, or the top-level value, is malformed, and an empty list for an empty array.
 * The optional folderUuid and updatedAt are left out when unset, and they read back as unset from
 * either a missing or a null field.
 */
#include "matching/MatcherRule.h"

#include "matching/Printers.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// Takes the top-level array of the document; for anything else the result is an empty array.
QJsonValue parse(const char* json) { return QJsonDocument::fromJson(json).array(); }

} // namespace

TEST(MatcherRule, KindWordsAndRanks)
{
    using K = MatcherRule::Kind;
    // The list gives the kinds in a fixed order, and words and ranks below are indexed by it.
    EXPECT_EQ(allMatcherRuleKinds(), (QList<K>{K::Document, K::Domain, K::PathPrefix, K::App}));
    const QStringList words{"document", "domain", "path_prefix", "app"};
    // ranks[i] belongs to the kind named by words[i]: path_prefix 0, document 1, domain 2, app 3.
    const QList<int> ranks{1, 2, 0, 3};
    for (qsizetype i = 0; i < words.size(); ++i) {
        const K kind = allMatcherRuleKinds()[i];
        EXPECT_EQ(matcherRuleKindWord(kind), words[i]);
        EXPECT_EQ(matcherRuleKindFromWord(words[i]), kind);
        EXPECT_EQ(matcherRuleKindRank(kind), ranks[i]);
    }
    // Words must match exactly, so the camel-case spelling is rejected.
    EXPECT_EQ(matcherRuleKindFromWord("pathPrefix"), std::nullopt);
}

TEST(MatcherRule, JsonRoundTrip)
{
    const MatcherRule full{"R1", MatcherRule::Kind::PathPrefix, "/Users/jo/Brook", "F1", "assign", 4,
                           QDateTime(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC)};
    const MatcherRule ignore{"R2", MatcherRule::Kind::Domain, "news.example", std::nullopt, "review", 0,
                             std::nullopt};
    const QJsonArray json = toJson(QList<MatcherRule>{full, ignore});
    EXPECT_EQ(json.at(0).toObject().value("kind").toString(), "path_prefix");
    // updatedAt is written in ISO form in UTC with a trailing Z.
    EXPECT_EQ(json.at(0).toObject().value("updatedAt").toString(), "2025-03-04T09:15:00Z");
    // Unset optional fields are left out of the object rather than written as null.
    EXPECT_FALSE(json.at(1).toObject().contains("folderUuid"));
    EXPECT_FALSE(json.at(1).toObject().contains("updatedAt"));
    EXPECT_EQ(matcherRulesFromJson(json), (QList<MatcherRule>{full, ignore}));
}

TEST(MatcherRule, DecodesOptionalFieldsAsMissingOrNull)
{
    // A hitCount of 2.0 is whole and is accepted as 2.
    const auto rules = matcherRulesFromJson(parse(
        R"([{"uuid":"R1","kind":"app","pattern":"Figma","source":"assign","hitCount":2.0,"folderUuid":null,"updatedAt":null},
            {"uuid":"R2","kind":"document","pattern":"plan.pdf","source":"assign","hitCount":0,"folderUuid":"F1"}])"));
    ASSERT_TRUE(rules);
    EXPECT_EQ(*rules, (QList<MatcherRule>{{"R1", MatcherRule::Kind::App, "Figma", std::nullopt, "assign", 2, std::nullopt},
                                          {"R2", MatcherRule::Kind::Document, "plan.pdf", "F1", "assign", 0, std::nullopt}}));
}

TEST(MatcherRule, OneBadRuleFailsTheList)
{
    const char* good = R"({"uuid":"R1","kind":"app","pattern":"x","source":"assign","hitCount":1})";
    // Each bad entry breaks one rule: no uuid, an unknown kind, no pattern, no source, no
    // hitCount, a fractional or string hitCount, a numeric folderUuid, an updatedAt without a
    // time, or a string instead of an object.
    for (const char* bad : {
             R"({"kind":"app","pattern":"x","source":"assign","hitCount":1})",
             R"({"uuid":"R9","kind":"folder","pattern":"x","source":"assign","hitCount":1})",
             R"({"uuid":"R9","kind":"app","source":"assign","hitCount":1})",
             R"({"uuid":"R9","kind":"app","pattern":"x","hitCount":1})",
             R"({"uuid":"R9","kind":"app","pattern":"x","source":"assign"})",
             R"({"uuid":"R9","kind":"app","pattern":"x","source":"assign","hitCount":1.5})",
             R"({"uuid":"R9","kind":"app","pattern":"x","source":"assign","hitCount":"1"})",
             R"({"uuid":"R9","kind":"app","pattern":"x","source":"assign","hitCount":1,"folderUuid":3})",
             R"({"uuid":"R9","kind":"app","pattern":"x","source":"assign","hitCount":1,"updatedAt":"2025-03-04"})",
             R"("not a rule")",
         }) {
        SCOPED_TRACE(bad);
        // The bad entry follows a good one, so the nullopt shows that one bad entry discards the
        // whole list.
        const QByteArray list = QByteArray("[") + good + "," + bad + "]";
        EXPECT_EQ(matcherRulesFromJson(QJsonDocument::fromJson(list).array()), std::nullopt);
    }
    // An object at the top level fails, while an empty array decodes to no rules.
    EXPECT_EQ(matcherRulesFromJson(QJsonValue(QJsonObject{})), std::nullopt);
    EXPECT_EQ(matcherRulesFromJson(QJsonValue(QJsonArray{})), QList<MatcherRule>{});
}
