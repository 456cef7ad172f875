/*
 * Runs the daxoctl command-line tool through a test helper and checks its exit code, standard
 * output and error text for the tokenize and match commands. The fixture gives each test its own
 * temporary directory, where vocabulary and rule files are written as JSON and then passed to the
 * tool by path. Tokenize prints one token per line, and match prints one compact JSON line per
 * run. Bad arguments or unreadable files must exit with 2, print nothing to standard output and
 * write exactly one error line.
 */
#include "matching/Printers.h"
#include "support/Daxoctl.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using daxo::test::daxoctl;

// The temporary directory lives as long as the test, so files written into it stay available to
// every command that test runs.
class Daxoctl : public testing::Test {
protected:
    // Returns the full path inside the temporary directory. A failed open is only a non-fatal test
    // failure, so the returned path may name no file.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Daxoctl, TokenizePrintsOneTokenPerLine)
{
    // Each pair holds the arguments that follow tokenize and the exact expected output: lower-case
    // tokens in the printed order, and nothing at all for text made only of numbers.
    const QList<std::pair<QStringList, QString>> cases{
        {{"BrookHouse_rev2 (final) Alder"}, "brook\nalder\n"},
        {{"--path", "/Users/jo/Projects/Brook House/Kitchen/elevations rev2.pdf"}, "brook\n"},
        {{"--path", "file:///Users/jo/My%20Docs/Brook.pdf"}, "brook\ndocs\n"},
        {{"--street", "1200 Ocean Avenue, Santa Monica, CA"}, "ocean\n"},
        {{"2024 12 03"}, ""},
    };
    for (const auto& [args, expected] : cases) {
        // All cases share one loop, so the trace labels any failure with the arguments that
        // produced it.
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto run = daxoctl(QStringList{"tokenize"} + args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, expected);
    }
}

TEST_F(Daxoctl, MatchPrintsTheOutcome)
{
    // P1 has a property address while P2 has only a name, and the contact and company add words
    // that are not project names.
    const QString vocabulary = write("vocabulary.json", R"({
        "projects": [{"uuid": "P1", "name": "Smith Residence", "propertyAddress": "12 Brook Lane, Springfield"},
                     {"uuid": "P2", "name": "Harbor Loft"}],
        "contacts": [{"name": "Jane Smith"}],
        "companies": [{"name": "Brook Lane Builders", "address": "40 Mill Road"}]})");
    // R1 has no folderUuid, so when it matches, the window is ignored rather than assigned. R2
    // names P2 and matches on a document name.
    const QString rules = write("rules.json", R"([
        {"uuid": "R1", "kind": "domain", "pattern": "news.example", "source": "assign", "hitCount": 0},
        {"uuid": "R2", "kind": "document", "pattern": "plan.pdf", "folderUuid": "P2", "source": "assign", "hitCount": 3}])");
    const QStringList base{"match", "--vocabulary", vocabulary, "--rules", rules};
    const QList<std::pair<QStringList, QString>> cases{
        {{"--app", "Preview", "--title", "Jane Smith — 12 Brook Lane"},
         R"({"outcome":"matched","folderUuid":"P1","projectName":"Smith Residence","confidence":0.7,)"
         R"("matchedTerms":["Jane","Smith","12 Brook Lane"],"documentBasename":null,"basis":"title","ruleUuid":null})"},
        {{"--app", "Preview", "--document", "/home/jo/Harbor Loft/Site%20Plan.pdf"},
         R"({"outcome":"matched","folderUuid":"P2","projectName":"Harbor Loft","confidence":0.8,)"
         R"("matchedTerms":["Harbor Loft"],"documentBasename":"Site Plan.pdf","basis":"document","ruleUuid":null})"},
        {{"--app", "Preview", "--document", "/home/jo/Harbor/Site%20Plan.pdf"}, R"({"outcome":"unattributed"})"},
        {{"--app", "Preview", "--document", "/home/jo/Plan.PDF"},
         R"({"outcome":"matched","folderUuid":"P2","projectName":"Harbor Loft","confidence":1,)"
         R"("matchedTerms":["Plan.PDF"],"documentBasename":"Plan.PDF","basis":"rule","ruleUuid":"R2"})"},
        {{"--app", "Firefox", "--url", "https://www.news.example/today", "--title", "Harbor"},
         R"({"outcome":"ignored","ruleUuid":"R1"})"},
        {{"--app", "Preview", "--title", "Untitled"}, R"({"outcome":"unattributed"})"},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto run = daxoctl(base + args);
        // The tool's error text is printed on failure so that a wrong exit code can be explained.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Each run prints its outcome followed by exactly one newline.
        EXPECT_EQ(run.out, expected + "\n");
    }
}

TEST_F(Daxoctl, MatchExplains)
{
    const QString vocabulary = write("vocabulary.json", R"({"projects": [
        {"uuid": "P1", "name": "Okafor Alder"}, {"uuid": "P2", "name": "Okafor Birch Cedar"},
        {"uuid": "P3", "name": "Reading Room"}]})");
    // The app is named Okafor Viewer, so its words are reported as appTokens and are missing from
    // the title tokens. As a result, Okafor in the title gives no hit.
    const auto run = daxoctl({"match", "--vocabulary", vocabulary, "--app", "Okafor Viewer", "--title",
                             "Okafor Viewer — Birch — Reading Room", "--document", "/srv/Okafor/a.pdf", "--explain"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // --explain adds to the single outcome line rather than printing more lines.
    EXPECT_EQ(run.out.count('\n'), 1);
    const QJsonObject explain = QJsonDocument::fromJson(run.out.toUtf8()).object().value("explain").toObject();
    // The explain object is written out again through QJsonObject, whose keys come out sorted.
    // Candidates with equal hits are listed by rising specificity: P3 (1) before P2 (3), and P1
    // (2) before P2 (3).
    EXPECT_EQ(QJsonDocument(explain).toJson(QJsonDocument::Compact),
              R"({"document":{"candidates":[)"
              R"({"folderUuid":"P1","hits":["okafor"],"projectName":"Okafor Alder","specificity":2},)"
              R"({"folderUuid":"P2","hits":["okafor"],"projectName":"Okafor Birch Cedar","specificity":3}],)"
              R"("tokens":["okafor","srv"]},)"
              R"("title":{"appTokens":["okafor","viewer"],"candidates":[)"
              R"({"folderUuid":"P3","hits":["reading room"],"projectName":"Reading Room","specificity":1},)"
              R"({"folderUuid":"P2","hits":["birch"],"projectName":"Okafor Birch Cedar","specificity":3}],)"
              R"("tokens":["birch","reading","reading room"]}})");
}

// The commands read paths as the application on this computer does: the
// user's home directory gives no words.
TEST_F(Daxoctl, HomeDirectoryGivesNoWords)
{
    const QString vocabulary = write("vocabulary.json", R"({"projects": [{"uuid": "P1", "name": "Okafor Loft"}]})");
    const QByteArray home = qgetenv("HOME");
    // The scope guard puts HOME back when the test ends, so later tests in the same process see
    // the real value.
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    qputenv("HOME", "/srv/okafor");
    const auto tokens = daxoctl({"tokenize", "--path", "/srv/okafor/Lindqvist/survey.pdf"});
    // Both srv and okafor are dropped along with the home directory. Only the folders and file
    // below it give tokens, with the file's word first.
    EXPECT_EQ(tokens.out, "survey\nlindqvist\n");
    const auto match = daxoctl({"match", "--vocabulary", vocabulary, "--app", "Okular", "--document",
                                "/srv/okafor/Downloads/payslip.pdf"});
    // With the home directory giving no words, nothing in this path names Okafor Loft.
    EXPECT_EQ(match.out, R"({"outcome":"unattributed"})" "\n");
}

TEST_F(Daxoctl, BadArgumentsAndFilesExitTwo)
{
    const QString vocabulary = write("vocabulary.json", R"({"projects": []})");
    const QString broken = write("broken.json", "{\"projects\": [");
    // notRules holds an object, so it is not a list of rules. With x appended, its path names no
    // file at all.
    const QString notRules = write("object.json", "{}");
    // In order, these are: no text; two texts; two mode flags; no vocabulary; no app; a missing
    // file; truncated JSON; a missing path; an object given as rules; and an unknown option.
    const QList<QStringList> cases{
        {"tokenize"},
        {"tokenize", "a", "b"},
        {"tokenize", "--street", "--path", "x"},
        {"match", "--app", "Preview"},
        {"match", "--vocabulary", vocabulary},
        {"match", "--vocabulary", dir.filePath("missing.json"), "--app", "Preview"},
        {"match", "--vocabulary", broken, "--app", "Preview"},
        {"match", "--vocabulary", notRules + "x", "--app", "Preview"},
        {"match", "--vocabulary", vocabulary, "--rules", notRules, "--app", "Preview"},
        {"match", "--vocabulary", vocabulary, "--app", "Preview", "--colour", "red"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto run = daxoctl(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        // Each failure is reported on exactly one line of error text.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}
