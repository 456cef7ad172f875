#include "common/Clock.h"
#include "common/Csv.h"
#include "common/Iso.h"
#include "common/Rounding.h"
#include "common/Url.h"
#include "common/Uuid.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <time.h>

using namespace daxo;

TEST(Iso, WritesUtcWholeSecondsWithZ)
{
    const auto t = QDateTime::fromMSecsSinceEpoch(1741079700999, Qt::UTC); // 2025-03-04 09:15:00.999
    EXPECT_EQ(iso::format(t), "2025-03-04T09:15:00Z");
    const auto local = t.toTimeZone(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(iso::format(local), "2025-03-04T09:15:00Z");
    EXPECT_EQ(iso::format(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)), "1969-12-31T23:59:59Z");
}

TEST(Iso, ReadsOnlyItsOwnForm)
{
    const auto t = iso::parse("2025-03-04T09:15:00Z");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->toMSecsSinceEpoch(), 1741079700000);
    EXPECT_EQ(iso::format(*t), "2025-03-04T09:15:00Z");
    for (const char* bad : {"", "2025-03-04", "2025-03-04T09:15:00", "2025-03-04T09:15:00.250Z",
                            "2025-03-04T09:15:00+01:00", "2025-13-04T09:15:00Z", "2025-02-30T09:15:00Z",
                            " 2025-03-04T09:15:00Z", "garbage"})
        EXPECT_FALSE(iso::parse(bad)) << bad;
}

TEST(Iso, WritableTimesReadBackAndOthersAreNotWritable)
{
    const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    for (const QDateTime& t : {first, last}) {
        EXPECT_TRUE(iso::isWritable(t)) << iso::format(t).toStdString();
        EXPECT_EQ(iso::parse(iso::format(t)), t);
    }
    EXPECT_FALSE(iso::isWritable(first.addSecs(-1)));
    EXPECT_FALSE(iso::isWritable(last.addSecs(1)));
    EXPECT_FALSE(iso::isWritable(QDateTime(QDate(9999, 12, 31), QTime(23, 0), Qt::OffsetFromUTC, -3600)));
    EXPECT_FALSE(iso::isWritable(QDateTime()));
}

// Sets the process's time zone for one scope.
class LocalZone {
public:
    explicit LocalZone(const char* zone) : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

TEST(Iso, ReadsTimesThatLocalTimeSkips)
{
    struct Case { const char* zone; const char* text; qint64 secs; };
    const Case cases[] = {
        {"America/New_York", "2025-03-09T02:30:00Z", 1741487400}, // the skipped hour there
        {"Europe/Berlin", "2025-03-30T02:15:00Z", 1743300900},
        {"Europe/Berlin", "2025-10-26T02:30:00Z", 1761445800},    // the repeated hour
        {"UTC", "2025-03-09T02:30:00Z", 1741487400},
    };
    for (const Case& c : cases) {
        LocalZone zone(c.zone);
        const auto t = iso::parse(c.text);
        ASSERT_TRUE(t) << c.zone << " " << c.text;
        EXPECT_EQ(t->toSecsSinceEpoch(), c.secs) << c.zone << " " << c.text;
        EXPECT_EQ(iso::format(*t), c.text) << c.zone;
    }
}

TEST(Uuid, CanonicalUpperCaseAndRandom)
{
    static const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    const QString a = newUuidText();
    EXPECT_EQ(a.size(), 36);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, newUuidText());
}

TEST(Rounding, HalfAwayFromZero)
{
    struct Case { double in; int decimals; double out; };
    for (const Case& c : {Case{0.125, 2, 0.13}, Case{-0.125, 2, -0.13}, Case{0.333, 2, 0.33}, Case{0.52, 2, 0.52},
                          Case{2340.0 / 4500.0, 2, 0.52}, Case{0.285, 2, 0.28} /* 28.4999… in binary */,
                          Case{2.5, 0, 3.0}, Case{-2.5, 0, -3.0}, Case{1.0, 2, 1.0}, Case{0.0, 2, 0.0}})
        EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(c.in, c.decimals), c.out) << c.in;
}

TEST(Url, HostOfOddAddresses)
{
    struct Case { const char* in; std::optional<QString> host; };
    const Case cases[] = {
        {"https://example.com/a?b=c#d", "example.com"},
        {"https://User:Secret@Example.COM:8443/path", "example.com"}, // hosts compare lower-case
        {"http://[::1]:8080/", "::1"},
        {"https://www.bank.example", "www.bank.example"},
        // What browsers show and a strict parse refuses.
        {"https://example.com/s?q={x}", "example.com"},
        {"https://example.com/a b?q=my account#top", "example.com"},
        {"https://example.com/a|b^c`d\"e", "example.com"},
        {"  https://example.com/\tx\n", "example.com"},
        {"https://example.com/100%", "example.com"},
        {"example.com", std::nullopt},           // no scheme: a path
        {"example.com/page", std::nullopt},
        {"https://exa mple.com/", std::nullopt},  // no host has a space
        {"https://example.com:99999/", std::nullopt},
        {"file:///Users/a/Plan.pdf", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(url::host(c.in), c.host) << c.in;
}

TEST(Url, SiteIsTheHostWithoutWww)
{
    struct Case { const char* in; std::optional<QString> site; };
    const Case cases[] = {
        {"https://WWW.Example.com/a?b", "example.com"},
        {"https://www.www.example.com", "www.example.com"},
        {"http://wwwexample.com", "wwwexample.com"},
        {"https://www.example.com/s?q={x} y", "example.com"},
        {"not a url", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(url::site(c.in), c.site) << c.in;
}

TEST(Url, StripsCredentialsQueryAndFragment)
{
    struct Case { const char* in; std::optional<QString> out; };
    const Case cases[] = {
        {"https://u:p@example.com:8443/a/b?q=1#top", "https://example.com:8443/a/b"},
        {"https://example.com", "https://example.com"},
        {"https://example.com/a b|c?q={x}#f g", "https://example.com/a%20b%7Cc"},
        // Still not an address: nothing, never the text as read.
        {"not a url", std::nullopt},
        {"https://exa mple.com/a?secret=1", std::nullopt},
        {"https://example.com:99999/a?secret=1", std::nullopt},
        {"?q=1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(url::withoutCredentialsQueryFragment(c.in), c.out) << c.in;
}

TEST(Url, PercentDecodeFailsExplicitly)
{
    struct Case { const char* in; std::optional<QString> out; };
    const Case cases[] = {
        {"Site%20Plan.pdf", "Site Plan.pdf"},
        {"plain", "plain"},
        {"%C3%A9t%C3%A9", QString::fromUtf8("été")},
        {"%e2%82%ac", QString::fromUtf8("€")},
        {"100%", std::nullopt},
        {"%4", std::nullopt},
        {"%zz", std::nullopt},
        {"%C3", std::nullopt}, // not UTF-8 on its own
        {"%FF", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(url::percentDecode(c.in), c.out) << c.in;
    EXPECT_EQ(url::percentDecode(QString::fromUtf8("🏠%20x")), QString::fromUtf8("🏠 x"));
}

TEST(Clock, ManualClockMovesOnlyWhenTold)
{
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    EXPECT_EQ(clock.now().toSecsSinceEpoch(), 1000);
    clock.advance(2.5);
    EXPECT_EQ(clock.now().toMSecsSinceEpoch(), 1002500);
    EXPECT_DOUBLE_EQ(secondsBetween(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC), clock.now()), 2.5);
}

TEST(Csv, QuotesOnlyFieldsThatNeedItAndDoublesQuotes)
{
    const std::pair<QString, QString> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rlf", "\"cr\rlf\""},
        {" padded", "\" padded\""},
        {"naïve – ok", "naïve – ok"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(csv::field(text), written) << text.toStdString();
    EXPECT_EQ(csv::line({"a", "b,c", ""}), "a,\"b,c\",");
}
