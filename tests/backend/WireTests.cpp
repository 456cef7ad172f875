/*
 * Tests the wire layer's pure functions without a network. It covers the lenient JSON decoder's
 * dates, required fields, nulls and error paths, and how BlockIn and RuleIn are cut, encoded and
 * read back. It also checks APIError's fixed texts and body cap, which service addresses are
 * accepted and how paths join them, and how Retry-After values become a bounded wait. The helpers
 * doc, utc and block build decoder input, exact UTC instants and a fully filled ActivityBlock.
 */
#include "backend/APIError.h"
#include "backend/Graphemes.h"
#include "backend/RetryAfter.h"
#include "backend/ServiceConfig.h"
#include "backend/Wire.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::wire;

namespace {

lenient::Value doc(const char* json)
{
    // Throws lenient::DecodingError on text that is not JSON, as
    // RequiredFieldsAndTypesFailWithTheirPlace checks.
    return lenient::Value::document(QByteArray(json));
}

QDateTime utc(const char* text)
{
    // The inputs carry no zone. setTimeSpec keeps the wall-clock digits and declares them UTC, so
    // "09:15:00.750" becomes 09:15:00.750Z.
    auto t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    return t;
}

// weightedConfidenceSeconds, rejectedReason and account are among the fields BlockIn must leave
// out of its JSON. documentBasename and matchedTerms stay empty.
ActivityBlock block()
{
    ActivityBlock b;
    b.clientBlockId = QStringLiteral("B-1");
    b.startedAt = utc("2025-03-04T09:15:00.750");
    b.endedAt = utc("2025-03-04T09:45:00.000");
    b.appName = QStringLiteral("Figma");
    b.appCategory = QStringLiteral("design");
    b.folderUuid = QStringLiteral("F-1");
    b.confidence = 0.85;
    b.weightedConfidenceSeconds = 1530;
    b.rejectedReason = QStringLiteral("old");
    b.account = QStringLiteral("ann@studio.example");
    return b;
}

} // namespace

TEST(LenientDates, ReadsBothInternetFormsAndRejectsOthers)
{
    const struct {
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2025-03-04T09:15:00.123Z", utc("2025-03-04T09:15:00.123")},
        {"2025-03-04T09:15:00Z", utc("2025-03-04T09:15:00.000")},
        {"2025-03-04T10:15:00+01:00", utc("2025-03-04T09:15:00.000")},
        {"2025-03-04T09:15:00.250-02:30", utc("2025-03-04T11:45:00.250")},
        {"2025-03-04 09:15:00", std::nullopt},
        {"2025-03-04T09:15:00", std::nullopt},
        {"2025-02-30T09:15:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        // In UTC these leave the four-digit years, which the client could not
        // write back in the form it reads.
        {"9999-12-31T23:59:59-23:59", std::nullopt},
        {"0001-01-01T00:00:00+01:00", std::nullopt},
        {"9999-12-31T23:59:59Z", utc("9999-12-31T23:59:59.000")},
        {"0001-01-01T05:00:00+01:00", utc("0001-01-01T04:00:00.000")},
    };
    // Offsets are converted: +01:00 subtracts an hour and -02:30 adds 2:30, so 09:15:00.250
    // becomes 11:45:00.250. In UTC, 9999-12-31T23:59:59-23:59 is 23:58:59 on 1 January 10000, and
    // 0001-01-01T00:00+01:00 falls in year 0, whereas 05:00+01:00 stays in year 1.
    for (const auto& c : cases)
        EXPECT_EQ(lenient::parseDate(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(LenientDecoding, DeviceOutDatesAndNulls)
{
    // The unknown key "extra" is ignored; the null revokedAt and the absent appVersion both give
    // empty optionals.
    const auto withFraction = DeviceOut::fromJson(
        doc(R"({"uuid":"d","platform":"linux","name":"n","lastSeenAt":"2025-03-04T09:15:00.123Z","revokedAt":null,"extra":1})"));
    EXPECT_EQ(withFraction.lastSeenAt, utc("2025-03-04T09:15:00.123"));
    EXPECT_FALSE(withFraction.revokedAt);
    EXPECT_FALSE(withFraction.appVersion);

    try {
        DeviceOut::fromJson(doc(R"({"uuid":"d","platform":"linux","name":"n","lastSeenAt":"2025-03-04 09:15:00"})"));
        FAIL() << "a date without zone decoded";
    } catch (const lenient::DecodingError& e) {
        // Description and path are kept apart; text() joins them as "description (at path)".
        EXPECT_EQ(e.description(), QStringLiteral("bad date 2025-03-04 09:15:00"));
        EXPECT_EQ(e.path(), QStringLiteral("lastSeenAt"));
    }
}

TEST(LenientDecoding, RequiredFieldsAndTypesFailWithTheirPlace)
{
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"({"items":[{"uuid":"a","name":"x"},{"name":"y"}]})", "missing key \"uuid\" (at items[1])"},
        {R"({"items":[{"uuid":"a","name":null}]})", "null value for required key \"name\" (at items[0])"},
        {R"({"items":[{"uuid":"a","name":"x","archived":"yes"}]})", "expected boolean, found string (at items[0].archived)"},
        {R"({"items":[],"count":2.5})", "expected integer, found number (at count)"},
        {R"([1,2])", "expected object, found array"},
    };
    // Paths join keys with dots and indexes in brackets, and a failure at the top level has no
    // "(at …)" part. 2.5 fails because count must be a whole number.
    for (const auto& c : cases) {
        try {
            FolderPage::fromJson(doc(c.json));
            ADD_FAILURE() << c.json << " decoded";
        } catch (const lenient::DecodingError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.json;
        }
    }
    // Text that is not JSON fails in Value::document itself, before any type is decoded.
    EXPECT_THROW(lenient::Value::document("not json"), lenient::DecodingError);
}

TEST(LenientDecoding, OptionalNullsAndUnknownKeysAreAccepted)
{
    // The null archived gives an empty optional, the unknown "colour" is ignored, and count is
    // absent.
    const auto page = FolderPage::fromJson(doc(R"({"items":[{"uuid":"a","name":"x","archived":null,"colour":"red"}]})"));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_FALSE(page.items[0].archived);
    EXPECT_FALSE(page.count);

    const auto rule = matcherRuleFromWire(doc(
        R"({"uuid":"r","kind":"path_prefix","pattern":"/p","folderUuid":null,"source":"review","hitCount":3,"updatedAt":"2025-03-04T09:15:00.5Z"})"));
    EXPECT_EQ(rule.kind, MatcherRule::Kind::PathPrefix);
    EXPECT_FALSE(rule.folderUuid);
    EXPECT_EQ(rule.hitCount, 3);
    // A single fraction digit ".5" reads as 500 ms.
    EXPECT_EQ(rule.updatedAt, utc("2025-03-04T09:15:00.500"));
    // This rule has kind "window" and no updatedAt; the test only requires a DecodingError.
    EXPECT_THROW(matcherRuleFromWire(doc(R"({"uuid":"r","kind":"window","pattern":"p","source":"s","hitCount":0})")),
                 lenient::DecodingError);
}

TEST(BlockInTest, CutsNamesAndTermsAndDropsSubSeconds)
{
    ActivityBlock b = block();
    for (int i = 0; i < 12; ++i)
        b.matchedTerms.append(i == 0 ? QString(70, QLatin1Char('t')) : QStringLiteral("term%1").arg(i));
    b.appName = QString(300, QLatin1Char('a'));
    // 254 'd', then "e" with a combining acute, then "x". The cut to 255 characters keeps "e" and
    // its accent together as one character and drops the "x".
    b.documentBasename = QString(254, QLatin1Char('d')) + QStringLiteral("e\u0301x");

    const BlockIn in = BlockIn::fromBlock(b);
    // Of the 12 terms only the first ten remain, the 70-character term is cut to 64, and the
    // 300-character app name to 255.
    EXPECT_EQ(in.matchedTerms.size(), 10);
    EXPECT_EQ(in.matchedTerms[0], QString(64, QLatin1Char('t')));
    EXPECT_EQ(in.matchedTerms[9], QStringLiteral("term9"));
    EXPECT_EQ(in.appName.size(), 255);
    // The accented letter is one character and stays whole.
    EXPECT_EQ(in.documentBasename, QString(254, QLatin1Char('d')) + QStringLiteral("e\u0301"));

    const QJsonObject json = in.toJson();
    // 09:15:00.750 is written to whole seconds.
    EXPECT_EQ(json.value(QStringLiteral("startedAt")).toString(), QStringLiteral("2025-03-04T09:15:00Z"));
    EXPECT_EQ(json.value(QStringLiteral("confidence")).toDouble(), 0.85);
    for (const char* key : {"weightedConfidenceSeconds", "dirty", "uploadedAt", "rejectedReason", "account"})
        EXPECT_FALSE(json.contains(QLatin1String(key))) << key;
    // The JSON dropped the .750, so the round trip equals in only once startedAt is cleared to
    // whole seconds too.
    BlockIn whole = in;
    whole.startedAt = utc("2025-03-04T09:15:00.000");
    EXPECT_EQ(BlockIn::fromJson(lenient::Value(json, QString())), whole);
}

TEST(BlockInTest, AbsentOptionalsAreLeftOut)
{
    EXPECT_FALSE(BlockIn::fromBlock(block()).toJson().contains(QStringLiteral("documentBasename")));
    // A rule with no folder; its folderUuid must be omitted from the JSON and read back as
    // nullopt.
    const RuleIn ignore{MatcherRule::Kind::Domain, QStringLiteral("example.com"), std::nullopt, QStringLiteral("assign")};
    const QJsonObject json = ignore.toJson();
    EXPECT_FALSE(json.contains(QStringLiteral("folderUuid")));
    EXPECT_EQ(json.value(QStringLiteral("kind")).toString(), QStringLiteral("domain"));
    EXPECT_EQ(RuleIn::fromJson(lenient::Value(json, QString())), ignore);
}

TEST(APIErrorTest, FixedTexts)
{
    const QString face = QStringLiteral("\U0001F600");
    QString longBody;
    // 1000 faces are 2000 UTF-16 units. The text keeps 200 faces (400 units), so the cap counts
    // characters rather than units and splits none.
    for (int i = 0; i < 1000; ++i)
        longBody += face;
    QString first200;
    for (int i = 0; i < 200; ++i)
        first200 += face;

    EXPECT_EQ(APIError::http(500, longBody).text(), QStringLiteral("HTTP 500: ") + first200);
    EXPECT_EQ(APIError::http(404, QStringLiteral("appcast")).text(), QStringLiteral("HTTP 404: appcast"));
    EXPECT_EQ(APIError::decoding(QStringLiteral("IngestOut: x")).text(), QStringLiteral("Bad response: IngestOut: x"));
    EXPECT_EQ(APIError::transport(QStringLiteral("Connection refused")).text(), QStringLiteral("Connection refused"));
    EXPECT_EQ(APIError::notSignedIn().text(), QStringLiteral("Not signed in"));
    EXPECT_EQ(APIError::deviceRevoked().text(),
              QStringLiteral("This device was revoked in DAXO. Sign in again to re-register it."));
    // what() yields the same text for std::exception users.
    EXPECT_STREQ(APIError::notSignedIn().what(), "Not signed in");
}

TEST(ServiceAddressTest, PlainHttpOnlyForThisComputer)
{
    const struct {
        const char* url;
        bool usable;
    } cases[] = {
        {"https://api.daxo.app", true},     {"https://daxo.invalid:8443", true}, {"http://127.0.0.1:8765", true},
        {"http://localhost:1", true},       {"http://[::1]:2", true},            {"http://127.8.9.10", true},
        {"http://daxo.invalid", false},     {"http://10.0.0.1", false},          {"ftp://127.0.0.1", false},
        {"https://a.test/?x=1", false},     {"not a url", false},                {"http://user:pw@localhost", false},
    };
    // https is accepted for any host. Plain http is accepted only for 127.x.x.x, localhost and
    // [::1]. A query, user info or another scheme is refused.
    for (const auto& c : cases) {
        const auto address = ServiceAddress::check(QString::fromLatin1(c.url), QStringLiteral("API"));
        EXPECT_EQ(address.problem.isEmpty(), c.usable) << c.url << " " << address.problem.toStdString();
    }
    // The problem text names the offending host.
    EXPECT_TRUE(ServiceAddress::check(QStringLiteral("http://daxo.invalid"), QStringLiteral("API"))
                    .problem.contains(QStringLiteral("daxo.invalid")));
}

TEST(ServiceAddressTest, PathsFollowTheBaseAddress)
{
    // A trailing slash on the base is not doubled, and a base with a path keeps its /daxo prefix
    // in front of the joined path.
    const auto plain = ServiceAddress::check(QStringLiteral("https://api.daxo.app/"), QStringLiteral("API"));
    EXPECT_EQ(plain.resolve(QStringLiteral("/ai/folders/?limit=200")).toString(),
              QStringLiteral("https://api.daxo.app/ai/folders/?limit=200"));
    const auto nested = ServiceAddress::check(QStringLiteral("https://example.test/daxo"), QStringLiteral("web"));
    EXPECT_EQ(nested.resolve(QStringLiteral("/download/daxo-activity-appcast.json")).toString(),
              QStringLiteral("https://example.test/daxo/download/daxo-activity-appcast.json"));
}

TEST(RetryAfterTest, DelaySecondsOrADateAtMostAnHourAhead)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    const struct {
        const char* value;
        std::optional<double> seconds;
    } cases[] = {
        {"120", 120},
        {" 7 ", 7},
        {"0", 0},
        {"3600", 3600},
        {"3601", 3600},
        {"99999999999999999999", 3600},
        {"Mon, 02 Mar 2026 10:01:30 GMT", 90},
        {"Mon, 02 Mar 2026 13:00:00 GMT", 3600},
        {"Mon, 02 Mar 2026 09:00:00 GMT", 0}, // already past: no wait
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"Mon, 32 Mar 2026 10:00:00 GMT", std::nullopt},
    };
    // now is 10:00 UTC. Plain whole seconds are trimmed of spaces and capped at 3600, even past
    // the 64-bit range. 10:01:30 is 90 s ahead; 13:00 is three hours ahead and capped at 3600; a
    // past date gives 0. Empty, negative, fractional, wordy or impossible values give no value.
    for (const auto& c : cases)
        EXPECT_EQ(retryAfterSeconds(QByteArray(c.value), now), c.seconds) << c.value;
}
