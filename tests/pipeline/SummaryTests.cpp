// Today's totals, the groups of unmatched work and the rules made from them.
#include "pipeline/Summary.h"

#include <gtest/gtest.h>

using namespace daxo;

namespace {

// Every block and session in this file is placed relative to this midnight in UTC.
const QDateTime dayStart = QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);

// The block id joins the folder and the start minute, which keeps ids distinct within each test. A
// negative startMinute places the block before dayStart.
ActivityBlock block(const QString& folder, const QString& app, int startMinute, int minutes)
{
    ActivityBlock b;
    b.clientBlockId = QStringLiteral("%1-%2").arg(folder).arg(startMinute);
    b.folderUuid = folder;
    b.appName = app;
    b.startedAt = dayStart.addSecs(startMinute * 60);
    b.endedAt = b.startedAt.addSecs(minutes * 60);
    return b;
}

// Every session starts at 01:00 and lasts `seconds`; only the application, document and address
// differ, and the grouping reads those.
Session session(const QString& id, const QString& app, int seconds, std::optional<QString> document,
                std::optional<QString> url)
{
    Session s;
    s.id = id;
    s.appName = app;
    s.documentPath = std::move(document);
    s.url = std::move(url);
    s.startedAt = dayStart.addSecs(3600);
    s.endedAt = s.startedAt.addSecs(seconds);
    return s;
}

// The B block at minute -120 ends before the day starts, so it is left out. A gets 30 min of Draw
// plus 45 min of Firefox: 75 min, or 4500 s. B gets 10 min, or 600 s. B is missing from the
// vocabulary, so its name falls back to "Project".
TEST(Summary, ProjectTotalsAddBlocksOfTodayWithAppsInOrderAndNameUnknownProjects)
{
    Vocabulary vocabulary;
    vocabulary.projects = {{QStringLiteral("A"), QStringLiteral("Alder House"), std::nullopt}};
    vocabulary.rebuild();
    const QList<ActivityBlock> blocks = {block("B", "Firefox", -120, 60), block("A", "Draw", 60, 30),
                                         block("B", "Firefox", 90, 10), block("A", "Firefox", 120, 45)};
    EXPECT_EQ(summary::projectTotals(blocks, dayStart, dayStart.addDays(1), vocabulary),
              (QList<ProjectTotal>{{"A", "Alder House", 4500, {"Draw", "Firefox"}}, {"B", "Project", 600, {"Firefox"}}}));
}

TEST(Summary, ProjectTotalsCountTheDayUpToNowAndEachSecondOnce)
{
    // "now" caps the day: time after 10:00 is not counted.
    const QDateTime now = dayStart.addSecs(10 * 3600);   // 10:00
    struct Case {
        const char* what;
        QList<ActivityBlock> blocks;
        QList<std::pair<QString, double>> seconds;
    };
    // Across midnight: minute -30 plus 50 min leaves 20 min after midnight, 1200 s. Into the
    // future: 09:30 plus 60 min is capped at 10:00, 1800 s. A block starting exactly at now counts
    // nothing. Overlap: A covers 09:00-09:50, 3000 s; B covers 09:10-10:00, but only 09:50-10:00
    // is its own, 600 s. Inside: B's 01:30-01:40 lies within A's 01:00-03:00, so only A has a row.
    const Case cases[] = {
        {"across midnight: today's part", {block("A", "Draw", -30, 50)}, {{"A", 1200}}},
        {"running into the future: up to now", {block("A", "Draw", 9 * 60 + 30, 60)}, {{"A", 1800}}},
        {"starting after now: nothing", {block("A", "Draw", 10 * 60, 30), block("B", "Draw", 11 * 60, 5)}, {}},
        {"overlapping: the earlier keeps the shared time",
         {block("A", "Draw", 9 * 60, 50), block("B", "Draw", 9 * 60 + 10, 50)},
         {{"A", 3000}, {"B", 600}}},
        {"one inside another: counted once", {block("A", "Draw", 60, 120), block("B", "Draw", 90, 10)}, {{"A", 7200}}},
    };
    for (const Case& c : cases) {
        QList<std::pair<QString, double>> seen;
        // An empty vocabulary suffices, since only folder uuids and seconds are compared. A
        // project left with no seconds of its own has no row at all.
        for (const ProjectTotal& t : summary::projectTotals(c.blocks, dayStart, now, Vocabulary()))
            seen.append({t.folderUuid, t.seconds});
        EXPECT_EQ(seen, c.seconds) << c.what;
    }
}

TEST(Summary, UnattributedGroupsByDocumentNameOrSiteMostTimeFirst)
{
    const QList<Session> sessions = {
        session("1", "Draw", 600, "file:///x/Plan%20A.pdf", std::nullopt),
        session("2", "Firefox", 300, std::nullopt, "https://WWW.Example.COM/a"),
        session("3", "Draw", 300, "/y/Plan A.pdf", std::nullopt),
        session("4", "Terminal", 300, "", std::nullopt),
        session("5", "Firefox", 300, std::nullopt, "https://example.com/b"),
        session("6", "Gimp", 300, std::nullopt, std::nullopt),
    };
    const QList<UnattributedGroup> groups = summary::unattributedGroups(sessions);
    QStringList keys;
    for (const UnattributedGroup& g : groups)
        keys.append(g.key + u'=' + QString::number(g.seconds));
    EXPECT_EQ(keys, (QStringList{"Draw|Plan A.pdf=900", "Firefox|example.com=600", "Terminal|=300", "Gimp|=300"}));
    // Ids follow the input order. The sample keeps the first session's path as given, still in its
    // file URL form.
    EXPECT_EQ(groups[0].sessionIds, (QStringList{"1", "3"}));
    EXPECT_EQ(groups[0].sample.documentPath, QStringLiteral("file:///x/Plan%20A.pdf"));
    EXPECT_EQ(groups[1].detail, QStringLiteral("example.com"));
    // A group made from an application alone has no detail.
    EXPECT_FALSE(groups[2].detail);
    EXPECT_EQ(summary::totalSeconds(groups), 2100);
}

// A name from the title groups like a path: Loft.svg has 600 s from its title plus 100 s from
// "/a/Loft.svg", 700 s in all. The session with a path groups by the path, not by its own
// documentName. The session with neither a path nor a name falls to the application-only group.
// ruleFor lowercases the name, and for the nameless group it gives an application rule.
TEST(Summary, DocumentsNamedByTheirTitlesGroupAndMakeDocumentRules)
{
    QList<Session> sessions = {
        session("1", "Inkscape", 600, std::nullopt, std::nullopt),
        session("2", "Inkscape", 300, std::nullopt, std::nullopt),
        session("3", "Inkscape", 200, std::nullopt, std::nullopt),
        session("4", "Inkscape", 100, "/a/Loft.svg", std::nullopt),
    };
    sessions[0].documentName = QStringLiteral("Loft.svg");
    sessions[1].documentName = QStringLiteral("Stair.svg");
    sessions[3].documentName = QStringLiteral("Ignored beside a path.svg");
    const QList<UnattributedGroup> groups = summary::unattributedGroups(sessions);
    QStringList keys;
    for (const UnattributedGroup& g : groups)
        keys.append(g.key + u'=' + QString::number(g.seconds));
    EXPECT_EQ(keys, (QStringList{"Inkscape|Loft.svg=700", "Inkscape|Stair.svg=300", "Inkscape|=200"}));
    EXPECT_EQ(summary::ruleFor(groups[1].sample), std::pair(MatcherRule::Kind::Document, QStringLiteral("stair.svg")));
    EXPECT_EQ(summary::ruleFor(groups[2].sample), std::pair(MatcherRule::Kind::App, QStringLiteral("inkscape")));
}

TEST(Summary, RuleForPicksDocumentThenSiteThenApplication)
{
    struct Case {
        std::optional<QString> document;
        std::optional<QString> url;
        MatcherRule::Kind kind;
        QString pattern;
    };
    const Case cases[] = {
        {"/a/Site Plan.PDF", "https://x.example/", MatcherRule::Kind::Document, "site plan.pdf"},
        {"file:///a/Site%20Plan.pdf", std::nullopt, MatcherRule::Kind::Document, "site plan.pdf"},
        {"", "https://www.Harbor.example/p", MatcherRule::Kind::Domain, "harbor.example"},
        // As the browser shows it: read tolerantly, the host is still there.
        {std::nullopt, "https://www.harbor.example/s?q={loft} stair|1", MatcherRule::Kind::Domain, "harbor.example"},
        {std::nullopt, "not an address", MatcherRule::Kind::App, "firefox esr"},
        {std::nullopt, std::nullopt, MatcherRule::Kind::App, "firefox esr"},
    };
    for (const Case& c : cases) {
        // Only the document and the address change between cases; the application name is what the
        // last two cases fall back to.
        const MatchInput input{QStringLiteral("Firefox ESR"), std::nullopt, QString(), c.document, c.url};
        EXPECT_EQ(summary::ruleFor(input), std::pair(c.kind, c.pattern))
            << c.document.value_or("-").toStdString() << " " << c.url.value_or("-").toStdString();
    }
}

} // namespace
