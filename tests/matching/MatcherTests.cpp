/*
 * Checks the Matcher in stages. matchRules applies the user's rules to a window's input. match
 * tries rules first, then the words of the document path, then the title's words, and returns a
 * matched, ignored or unattributed outcome. The helpers build assign rules with zero hits,
 * vocabularies rebuilt after their projects are set, and inputs with or without a path, address,
 * bundle id or a document name taken from the title. Further tests pin score's confidence steps,
 * candidate ranking, specificity, accent forms, everyday words, term limits and home-directory
 * handling.
 */
#include "matching/Matcher.h"

#include "matching/Printers.h"

#include <gtest/gtest.h>

using namespace daxo;

namespace {

using K = MatcherRule::Kind;

MatcherRule rule(const QString& uuid, K kind, const QString& pattern, std::optional<QString> folder)
{
    // A nullopt folder makes an ignore rule; hitCount 0 and no updatedAt keep the rules otherwise
    // equal.
    return {uuid, kind, pattern, std::move(folder), "assign", 0, std::nullopt};
}

Vocabulary vocabulary(QList<VocabProject> projects)
{
    Vocabulary v;
    v.projects = std::move(projects);
    // rebuild() runs only after the projects are assigned, and every vocabulary here is prepared
    // this way before a Matcher receives it.
    v.rebuild();
    return v;
}

MatchInput input(const QString& appName, const QString& title, std::optional<QString> document = {},
                 std::optional<QString> url = {}, std::optional<QString> bundleId = {})
{
    // The brace order is app name, bundle id, title, document, address, which differs from the
    // parameter order.
    return {appName, std::move(bundleId), title, std::move(document), std::move(url)};
}

// A window whose document is known by the name its title shows, without a path.
MatchInput named(const QString& appName, const QString& documentName, std::optional<QString> document = {})
{
    // For example, named("Inkscape", "Plan.pdf") gives the title "Plan.pdf - Inkscape" and the
    // documentName "Plan.pdf".
    MatchInput in = input(appName, documentName + QStringLiteral(" - ") + appName, std::move(document));
    in.documentName = documentName;
    return in;
}

MatchOutcome byRule(const QString& folder, const QString& term, std::optional<QString> basename, const QString& rule)
{
    // Every rule match expected here has confidence 1.0, exactly one term and basis Rule.
    return MatchOutcome::matched({folder, 1.0, {term}, std::move(basename), MatchBasis::Rule, rule});
}

} // namespace

TEST(Matcher, InputHost)
{
    const QList<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {"https://WWW.Example.com/a?b", "example.com"},
        {"https://www.www.example.com", "www.example.com"},
        {"http://wwwexample.com", "wwwexample.com"},
        {"example.com/page", std::nullopt},
        {"not a url", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [url, host] : cases) {
        SCOPED_TRACE(url.value_or("(none)").toStdString());
        EXPECT_EQ(input("Firefox", "", std::nullopt, url).host(), host);
    }
}

TEST(Matcher, RuleKinds)
{
    struct Case {
        const char* what;
        MatcherRule rule;
        MatchInput input;
        std::optional<MatchOutcome> expected;
    };
    // Seventy characters, so the app term must come back cut to its first 64.
    const QString longName(70, u'x');
    // Domain rules match the host or a subdomain in any case, but not a host that merely ends in
    // the same letters. Document rules compare the file name without regard to case, after
    // decoding file URLs and percent escapes, and report the name as the input wrote it. A path's
    // file name is preferred over the title's document name. Path-prefix rules report the
    // pattern's last component as the rule wrote it, and an empty pattern matches an empty path.
    const QList<Case> cases{
        {"domain: www. host", rule("R1", K::Domain, "Example.COM", "F1"),
         input("Firefox", "", std::nullopt, "https://www.example.com/x"),
         byRule("F1", "example.com", std::nullopt, "R1")},
        {"domain: sub-domain", rule("R1", K::Domain, "Example.COM", "F1"),
         input("Firefox", "", std::nullopt, "https://app.example.com"),
         byRule("F1", "app.example.com", std::nullopt, "R1")},
        {"domain: other host with the same ending", rule("R1", K::Domain, "Example.COM", "F1"),
         input("Firefox", "", std::nullopt, "https://myexample.com"), std::nullopt},
        {"domain: no address", rule("R1", K::Domain, "example.com", "F1"), input("Firefox", "example.com"),
         std::nullopt},
        {"document: plain path", rule("R1", K::Document, "Plan.PDF", "F1"),
         input("Preview", "", "/Users/jo/Brook/plan.pdf"), byRule("F1", "plan.pdf", "plan.pdf", "R1")},
        {"document: file URL", rule("R1", K::Document, "Plan.PDF", "F1"),
         input("Preview", "", "file:///Users/jo/Brook/plan.pdf"), byRule("F1", "plan.pdf", "plan.pdf", "R1")},
        {"document: escaped", rule("R1", K::Document, "Plan.PDF", "F1"),
         input("Preview", "", "/Users/jo/Brook/Plan%2EPDF"), byRule("F1", "Plan.PDF", "Plan.PDF", "R1")},
        {"document: no path, whatever the title", rule("R1", K::Document, "Plan.PDF", "F1"),
         input("Preview", "Plan.PDF"), std::nullopt},
        {"document: the name from the title", rule("R1", K::Document, "Plan.PDF", "F1"), named("Inkscape", "Plan.pdf"),
         byRule("F1", "Plan.pdf", "Plan.pdf", "R1")},
        {"document: a path's name before the title's", rule("R1", K::Document, "Plan.PDF", "F1"),
         named("Inkscape", "Other.pdf", "/a/plan.pdf"), byRule("F1", "plan.pdf", "plan.pdf", "R1")},
        {"path prefix: never a name from the title", rule("R1", K::PathPrefix, "plan", "F1"),
         named("Inkscape", "plan.pdf"), std::nullopt},
        {"app: bundle id in another case", rule("R1", K::App, "com.Figma.Desktop", "F1"),
         input("Figma", "", std::nullopt, std::nullopt, "com.figma.desktop"), byRule("F1", "Figma", std::nullopt, "R1")},
        {"app: name", rule("R1", K::App, "figma", "F1"), input("Figma", ""), byRule("F1", "Figma", std::nullopt, "R1")},
        {"app: long name cut to 64", rule("R1", K::App, longName, "F1"), input(longName, ""),
         byRule("F1", longName.left(64), std::nullopt, "R1")},
        {"path prefix: term is the pattern's last component",
         rule("R1", K::PathPrefix, "/Users/jo/Projects/Brook House", "F1"),
         input("Finder", "", "/users/jo/projects/brook house/a.pdf"), byRule("F1", "Brook House", "a.pdf", "R1")},
        {"path prefix: file URL, decoded", rule("R1", K::PathPrefix, "/users/jo/projects/brook house", "F1"),
         input("Finder", "", "file:///Users/jo/Projects/Brook%20House/A.pdf"),
         byRule("F1", "brook house", "A.pdf", "R1")},
        {"path prefix: empty document path still counts", rule("R1", K::PathPrefix, "", "F1"),
         input("Finder", "", ""), byRule("F1", "", std::nullopt, "R1")},
        {"ignore rule", rule("R1", K::App, "Slack", std::nullopt), input("Slack", "general"),
         MatchOutcome::ignored("R1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With an empty vocabulary, only the rules decide; nullopt means no rule matched.
        EXPECT_EQ(Matcher({}, {c.rule}).matchRules(c.input), c.expected);
    }
}

TEST(Matcher, RuleChoice)
{
    // The input carries both a path and a bundle id, so rules of every kind can match it at once.
    const MatchInput in = input("Preview", "", "/Users/jo/Brook/plan.pdf", std::nullopt, "com.apple.Preview");
    struct Case {
        const char* what;
        QList<MatcherRule> rules;
        QString winner;
    };
    // The winner is chosen by kind first (path prefix, then document, then app), then by the
    // longer pattern, then by the smaller uuid. Fully equal rules keep the one earlier in the
    // list. Preview and PREVIEW have the same length, so uuid A wins.
    const QList<Case> cases{
        {"document beats app (app first)",
         {rule("A", K::App, "preview", "F1"), rule("D", K::Document, "plan.pdf", "F2")}, "D"},
        {"document beats app (document first)",
         {rule("D", K::Document, "plan.pdf", "F2"), rule("A", K::App, "preview", "F1")}, "D"},
        {"path prefix beats document", {rule("D", K::Document, "plan.pdf", "F2"), rule("P", K::PathPrefix, "/users", "F3")},
         "P"},
        {"longer prefix wins",
         {rule("P1", K::PathPrefix, "/users/jo", "F1"), rule("P2", K::PathPrefix, "/users/jo/brook", "F2")}, "P2"},
        {"equal length: smaller uuid wins",
         {rule("B", K::App, "preview", "F1"), rule("A", K::App, "PREVIEW", "F2")}, "A"},
        {"equal rules: earlier stays", {rule("A", K::App, "preview", "F1"), rule("A", K::App, "preview", "F2")}, "A"},
        {"rules that do not match never win",
         {rule("X", K::PathPrefix, "/users/ann", "F1"), rule("A", K::App, "com.apple.preview", "F2")}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = Matcher({}, c.rules).matchRules(in);
        ASSERT_TRUE(outcome && outcome->result);
        EXPECT_EQ(outcome->result->ruleUuid, c.winner);
    }
    // The earlier of two equal rules also keeps its project.
    EXPECT_EQ(Matcher({}, cases[5].rules).matchRules(in)->result->folderUuid, "F1");
    // A winning ignore rule ignores, though a losing rule names a project.
    EXPECT_EQ(Matcher({}, {rule("A", K::App, "preview", "F1"), rule("D", K::Document, "plan.pdf", std::nullopt)})
                  .matchRules(in),
              MatchOutcome::ignored("D"));
}

TEST(Matcher, Stages)
{
    const Vocabulary v = vocabulary({{"P1", "Brook Cottage", std::nullopt}, {"P2", "Larkspur", std::nullopt}});
    const Matcher withRule(v, {rule("R1", K::App, "preview", "P2")});
    const Matcher plain(v, {});

    // The app rule wins even though the path's folder names P1.
    EXPECT_EQ(withRule.match(input("Preview", "", "/home/jo/Brook Cottage/a.pdf")),
              byRule("P2", "Preview", std::nullopt, "R1"));
    // Path words beat the title's Larkspur. Two path hits give 0.85, and the escaped file name is
    // reported decoded.
    EXPECT_EQ(plain.match(input("Preview", "Larkspur", "file:///home/jo/Brook%20Cottage/Site%20Plan.pdf")),
              MatchOutcome::matched({"P1", 0.85, {"Brook", "Cottage"}, "Site Plan.pdf", MatchBasis::Document, {}}));
    // The path's words match no project, so the title decides at 0.6 for its one hit.
    EXPECT_EQ(plain.match(input("Preview", "Larkspur — site", "/home/jo/Oak/a.pdf")),
              MatchOutcome::matched({"P2", 0.6, {"Larkspur"}, std::nullopt, MatchBasis::Title, {}}));
    // The app's own name is taken out of the title, leaving Brook as the only hit.
    EXPECT_EQ(plain.match(input("Harbor Viewer", "Harbor Viewer — Brook")),
              MatchOutcome::matched({"P1", 0.6, {"Brook"}, std::nullopt, MatchBasis::Title, {}}));
    EXPECT_EQ(plain.match(input("Preview", "Nothing known", "")), MatchOutcome::unattributed());
    // A name from the title is no path: its words count as the title's, at the title's confidence.
    EXPECT_EQ(plain.match(named("Inkscape", "Brook.svg")),
              MatchOutcome::matched({"P1", 0.6, {"Brook"}, std::nullopt, MatchBasis::Title, {}}));
    // A default Matcher has no projects and no rules, so any input is unattributed.
    EXPECT_EQ(Matcher().match(input("Preview", "Brook Harbor", "/Brook/Harbor.pdf")), MatchOutcome::unattributed());
}

// Other systems write accents as letter plus combining mark; the project's
// name and the window may each use either form.
TEST(Matcher, AccentsMatchHoweverWritten)
{
    // The two names are stored in different accent forms, and each must still be found from the
    // other form.
    const Vocabulary v = vocabulary({{"P1", QString::fromUtf8("M\xC3\xBCller Gallery"), std::nullopt},
                                     {"P2", QString::fromUtf8("Ba\xCC\x88r House"), std::nullopt}});
    const Matcher matcher(v, {});
    const QString mueller = QString::fromUtf8("M\xC3\xBCller");
    // The reported term has the form of mueller, whatever form the title used.
    EXPECT_EQ(matcher.match(input("Files", QString::fromUtf8("Mu\xCC\x88ller notes"))),
              MatchOutcome::matched({"P1", 0.6, {mueller}, std::nullopt, MatchBasis::Title, {}}));
    // Percent-escaped bytes in a file URL are decoded before comparing, so one path hit gives 0.8.
    EXPECT_EQ(matcher.match(input("Files", "", "file:///home/jo/Mu%CC%88ller/a.pdf")),
              MatchOutcome::matched({"P1", 0.8, {mueller}, "a.pdf", MatchBasis::Document, {}}));
    // The term is given in the form written here, not in the form stored for P2.
    EXPECT_EQ(matcher.match(input("Files", QString::fromUtf8("B\xC3\xA4r"))),
              MatchOutcome::matched({"P2", 0.6, {QString::fromUtf8("B\xC3\xA4r")}, std::nullopt, MatchBasis::Title, {}}));
}

TEST(Matcher, ConfidenceGrowsWithHits)
{
    const Vocabulary v = vocabulary({{"P1", "Alder Birch Cedar Dogwood Elm Fir", std::nullopt}});
    const Matcher m(v, {});
    const QStringList all{"alder", "birch", "cedar", "dogwood", "elm", "fir"};
    // In the title, confidence starts at 0.6 and rises by 0.05 for each extra hit, up to the cap
    // of 0.8. For example, 3 hits give 0.6 + 2 × 0.05 = 0.7, and 5 or 6 hits stay at 0.8.
    const QList<std::pair<int, double>> title{{1, 0.6}, {2, 0.65}, {3, 0.7}, {4, 0.75}, {5, 0.8}, {6, 0.8}};
    // The document path works the same way from 0.8 with a cap of 0.95, so 4 and 5 hits both give
    // 0.95.
    const QList<std::pair<int, double>> document{{1, 0.8}, {2, 0.85}, {3, 0.9}, {4, 0.95}, {5, 0.95}};
    for (const auto& [n, confidence] : title)
        EXPECT_EQ(m.score(all.mid(0, n), 0.6, 0.8)->confidence, confidence) << n;
    for (const auto& [n, confidence] : document)
        EXPECT_EQ(m.score(all.mid(0, n), 0.8, 0.95)->confidence, confidence) << n;
    // No tokens, or tokens that hit no project, give nullopt rather than zero confidence.
    EXPECT_EQ(m.score({}, 0.6, 0.8), std::nullopt);
    EXPECT_EQ(m.score({"oak"}, 0.6, 0.8), std::nullopt);
}

TEST(Matcher, Ranking)
{
    struct Case {
        const char* what;
        QList<VocabProject> projects;
        QStringList tokens;
        QString winner;
    };
    // Projects are ranked by more hits first, then fewer name tokens, then name ordered by code
    // point with upper case before lower, and then by uuid.
    const QList<Case> cases{
        {"more hits first",
         {{"P1", "Okafor", std::nullopt}, {"P2", "Okafor Lindqvist", std::nullopt}}, {"okafor", "lindqvist"}, "P2"},
        {"fewer index tokens first",
         {{"P1", "Okafor Lindqvist Moreau", std::nullopt}, {"P2", "Okafor Fairbairn", std::nullopt}}, {"okafor"}, "P2"},
        {"then name", {{"P1", "Birch Okafor", std::nullopt}, {"P2", "Alder Okafor", std::nullopt}}, {"okafor"}, "P2"},
        {"upper case sorts first", {{"P1", "alpha Okafor", std::nullopt}, {"P2", "Zeta Okafor", std::nullopt}},
         {"okafor"}, "P2"},
        {"code points, not UTF-16 units",
         {{"P1", QString::fromUtf8("\xF0\x9F\x8C\xB2 Okafor"), std::nullopt},
          {"P2", QString::fromUtf8("\xEF\xBC\xA1 Okafor"), std::nullopt}},
         {"okafor"}, "P2"},
        {"same name: uuid decides", {{"P2", "Okafor Fairbairn", std::nullopt}, {"P1", "Okafor Fairbairn", std::nullopt}},
         {"okafor"}, "P1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Matcher m(vocabulary(c.projects), {});
        EXPECT_EQ(m.score(c.tokens, 0.6, 0.8)->folderUuid, c.winner);
        EXPECT_EQ(m.candidates(c.tokens).first().folderUuid, c.winner);
    }
    const Matcher m(vocabulary({{"P1", "Okafor Lindqvist Moreau", std::nullopt}}), {});
    // Specificity counts a project's name tokens, and an unknown uuid gives 0.
    EXPECT_EQ(m.specificity("P1"), 3);
    EXPECT_EQ(m.specificity("P9"), 0);
}

// An everyday word of a project's name adds to a match but never makes one;
// a name made only of everyday words counts as the whole name.
TEST(Matcher, EverydayWordsAddButNeverMake)
{
    const Matcher m(vocabulary({{"P1", "Castellan Hotel Lobby", std::nullopt}, {"P2", "Hotel Lobby Bar", std::nullopt}}),
                    {});
    auto title = [&](const char* text) { return m.match(input("Firefox", text)); };
    // The title holds only P1's everyday words and lacks P2's third word, so nothing is matched.
    EXPECT_EQ(title("Hotel lobby ideas"), MatchOutcome::unattributed());
    // Once Castellan makes the match, the everyday words add hits: 3 hits give 0.7.
    EXPECT_EQ(title("Castellan hotel lobby"),
              MatchOutcome::matched({"P1", 0.7, {"Castellan", "Hotel", "Lobby"}, std::nullopt, MatchBasis::Title, {}}));
    // P2's name is made only of everyday words, so it matches as one whole-name term, and one hit
    // gives 0.6.
    EXPECT_EQ(title("Hotel lobby bar menu"),
              MatchOutcome::matched({"P2", 0.6, {"Hotel Lobby Bar"}, std::nullopt, MatchBasis::Title, {}}));
    // Only P2 is a candidate, because P1's everyday words alone make no candidate.
    EXPECT_EQ(m.candidates(m.titleTerms(input("Firefox", "Hotel lobby bar menu"))).size(), 1);
    EXPECT_EQ(m.specificity("P1"), 3);
    // P2's whole name counts as a single token.
    EXPECT_EQ(m.specificity("P2"), 1);
}

TEST(Matcher, Terms)
{
    QStringList names;
    // The names run Aaax, Bbbx, and so on up to twelve, each one word of P1's name.
    for (char c = 'a'; c < 'a' + 12; ++c)
        names.append(QString(3, QChar(c)).replace(0, 1, QChar(c).toUpper()) + "x");
    const QString longWord = "Q" + QString(69, u'q');
    const Matcher m(vocabulary({{"P1", names.join(' '), std::nullopt}, {"P2", longWord, std::nullopt}}), {});

    QStringList tokens;
    for (const QString& n : names)
        tokens.append(n.toLower());
    // All twelve hit, but only the first ten are reported as terms.
    EXPECT_EQ(m.score(tokens, 0.6, 0.8)->terms, names.mid(0, 10));
    // A 70-character word is reported cut to its first 64 characters.
    EXPECT_EQ(m.score({longWord.toLower()}, 0.6, 0.8)->terms, QStringList{longWord.left(64)});
}

// The login name in a document's path is no project word.
TEST(Matcher, HomeDirectoryGivesNoWords)
{
    Vocabulary v;
    v.projects = {{"P1", "Smith Residence", std::nullopt}};
    v.contacts = {{"Anna Smith", std::nullopt}};
    v.rebuild();
    // The third argument is the home directory, whose path words are dropped.
    const Matcher inHome(v, {}, "/var/home/smith");
    const Matcher elsewhere(v, {}, "/var/home/jo");
    // A path under /home/smith also gives no Smith, though the home directory passed was
    // /var/home/smith.
    EXPECT_EQ(inHome.match(input("Okular", "payslip.pdf", "/home/smith/Downloads/payslip.pdf")),
              MatchOutcome::unattributed());
    EXPECT_EQ(inHome.match(input("Okular", "payslip.pdf", "/var/home/smith/Downloads/payslip.pdf")),
              MatchOutcome::unattributed());
    // Outside its own home directory, smith is an ordinary folder word, giving one path hit at
    // 0.8.
    EXPECT_EQ(elsewhere.match(input("Okular", "payslip.pdf", "/var/home/smith/Downloads/payslip.pdf")),
              MatchOutcome::matched({"P1", 0.8, {"Smith"}, "payslip.pdf", MatchBasis::Document, {}}));
    // A client's name below the home directory still counts.
    EXPECT_EQ(inHome.match(input("Okular", "", "/var/home/smith/Clients/Anna Smith/brief.pdf")),
              MatchOutcome::matched({"P1", 0.85, {"Anna", "Smith"}, "brief.pdf", MatchBasis::Document, {}}));
}
