/*
 * Exercises the project-picking sheet and the free functions beside it: filtering the vocabulary
 * by name, the wording of the rule a choice would teach, and the sheet's keyboard, busy and
 * closing behaviour. Each test builds a fresh sheet from content(), drives it through its search
 * field, buttons or setters, and watches the chosen and rejected signals with spies. A choice puts
 * the sheet in a busy state where only Cancel and Escape still act, so several tests check what is
 * disabled or ignored after the first emission.
 */
#include "ui/panel/AssignSheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;

namespace {

// Four projects chosen so that name matching can be told apart from address matching: P1 holds
// "Harbour" only in its address, P3 needs case folding of an accented capital, and P2 and P3 carry
// an absent and an empty address.
const QList<VocabProject> projects = {
    {QStringLiteral("P1"), QStringLiteral("Villa Rosa"), QStringLiteral("Harbour Road 4")},
    {QStringLiteral("P2"), QStringLiteral("Harbour Office"), std::nullopt},
    {QStringLiteral("P3"), QStringLiteral("ÉCOLE Saint-Roch"), QString()},
    {QStringLiteral("P4"), QStringLiteral("villa annex"), std::nullopt},
};

AssignContent content(std::optional<QString> detail = QStringLiteral("Plan.pdf"))
{
    // The sheet's defaults. The 750 appears as "Assign 12m in Preview" in the heading, and the
    // path-prefix rule on /home/a/Villa gives the claim label checked below. Passing std::nullopt
    // drops the detail label.
    return {QStringLiteral("Preview"), 750, detail, MatcherRule::Kind::PathPrefix, QStringLiteral("/home/a/Villa"),
            projects};
}

QAbstractButton* button(QWidget& parent, const QString& text)
{
    // Returns the first button whose whole text matches, or nullptr when none does; callers use
    // the result without checking it.
    for (QAbstractButton* b : parent.findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QStringList uuids(const QList<VocabProject>& list)
{
    QStringList out;
    // Keeps the list's order, so each comparison also checks that filtering preserves vocabulary
    // order.
    for (const VocabProject& p : list)
        out.append(p.uuid);
    return out;
}

} // namespace

TEST(AssignSheet, FiltersByNameIgnoringCaseInVocabularyOrder)
{
    const QLocale locale(QLocale::English);
    struct Case {
        const char* query;
        QStringList expected;
    };
    // Each query is passed as written, without trimming. An empty query keeps all four in
    // vocabulary order, and "école" finds "ÉCOLE Saint-Roch" only through case folding with the
    // locale.
    const Case cases[] = {
        {"", {"P1", "P2", "P3", "P4"}},
        {"villa", {"P1", "P4"}},
        {"VILLA", {"P1", "P4"}},
        {"harbour", {"P2"}},        // P1's address holds it, its name does not
        {"école", {"P3"}},
        {" annex", {"P4"}},         // a leading space is part of the query
        {"nothing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uuids(filterProjects(projects, QString::fromUtf8(c.query), locale)), c.expected) << c.query;
}

TEST(AssignSheet, ShowsTheRuleItWouldTeach)
{
    // The preview names the rule's kind and value. ruleClaim words the same rule for each kind;
    // for an app rule it uses the display name passed in, not the rule value "inkscape".
    EXPECT_EQ(rulePreview(MatcherRule::Kind::PathPrefix, QStringLiteral("/home/a/Villa")),
              QStringLiteral("DAXO will remember: path prefix “/home/a/Villa” → the project you pick."));
    EXPECT_EQ(rulePreview(MatcherRule::Kind::Domain, QStringLiteral("figma.com")),
              QStringLiteral("DAXO will remember: domain “figma.com” → the project you pick."));

    const QString inkscape = QStringLiteral("Inkscape");
    EXPECT_EQ(ruleClaim(MatcherRule::Kind::Domain, QStringLiteral("example.org"), inkscape),
              QStringLiteral("All pages on example.org"));
    EXPECT_EQ(ruleClaim(MatcherRule::Kind::Document, QStringLiteral("site notes.pdf"), inkscape),
              QStringLiteral("The file site notes.pdf"));
    EXPECT_EQ(ruleClaim(MatcherRule::Kind::App, QStringLiteral("inkscape"), inkscape),
              QStringLiteral("All of Inkscape"));
    EXPECT_EQ(ruleClaim(MatcherRule::Kind::PathPrefix, QStringLiteral("/home/a/Villa"), inkscape),
              QStringLiteral("Every file under /home/a/Villa"));

    AssignSheet sheet(content());
    QStringList labels;
    for (const QLabel* label : sheet.findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Assign 12m in Preview")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Every file under /home/a/Villa")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Plan.pdf")));
    // Without a detail the sheet builds exactly one label fewer.
    AssignSheet withoutDetail(content(std::nullopt));
    EXPECT_EQ(withoutDetail.findChildren<QLabel*>().size(), sheet.findChildren<QLabel*>().size() - 1);
}

TEST(AssignSheet, SearchRefiltersTheListAndClearingShowsAll)
{
    AssignSheet sheet(content());
    // setQuery drives the same filter as typing, and shownProjects reports the listed uuids in
    // order.
    sheet.setQuery(QStringLiteral("villa"));
    EXPECT_EQ(sheet.shownProjects(), (QStringList{"P1", "P4"}));
    sheet.setQuery(QString());
    EXPECT_EQ(sheet.shownProjects(), (QStringList{"P1", "P2", "P3", "P4"}));
}

TEST(AssignSheet, ReturnInTheSearchPicksTheHighlightedOrOnlyProjectAndNeverIgnores)
{
    struct Case {
        const char* query;
        QList<Qt::Key> moves; // Up and Down in the search field before Return
        std::optional<QString> expected; // absent: Return does nothing
    };
    // Down from no highlight lands on the first shown row, and Up on the first row stays there.
    // Three Downs then one Up end on P2; two Ups from nothing end on P1. Return with no row picked
    // never falls back to Ignore.
    const Case cases[] = {
        {"", {}, std::nullopt},                    // several shown, none highlighted
        {"nothing", {}, std::nullopt},             // none shown
        {"harbour", {}, QStringLiteral("P2")},     // the only one shown
        {"villa", {Qt::Key_Down}, QStringLiteral("P1")},
        {"", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, QStringLiteral("P2")},
        {"", {Qt::Key_Up, Qt::Key_Up}, QStringLiteral("P1")}, // stays on the first row
    };
    for (const Case& c : cases) {
        AssignSheet sheet(content());
        QSignalSpy chosen(&sheet, &AssignSheet::chosen);
        sheet.show();
        auto* search = sheet.findChild<QLineEdit*>();
        QTest::keyClicks(search, QString::fromUtf8(c.query));
        for (Qt::Key key : c.moves)
            QTest::keyClick(search, key);
        QTest::keyClick(search, Qt::Key_Return);
        if (c.expected) {
            ASSERT_EQ(chosen.size(), 1) << c.query;
            EXPECT_EQ(chosen[0][0].value<std::optional<QString>>(), c.expected) << c.query;
        } else {
            // A Return that picks nothing leaves the sheet idle and open, so the user can keep
            // searching.
            EXPECT_EQ(chosen.size(), 0) << c.query;
            EXPECT_FALSE(sheet.isBusy()) << c.query;
            EXPECT_TRUE(sheet.isVisible()) << c.query;
        }
    }

    AssignSheet sheet(content());
    sheet.show();
    // No push button may be default or auto-default, because a QDialog presses such a button on
    // Return; Return would then press a button instead of choosing a row.
    for (const QPushButton* b : sheet.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->text().toStdString();
}

TEST(AssignSheet, BusyShowsProgressAndOnlyCancelStaysUsable)
{
    AssignSheet sheet(content());
    QSignalSpy chosen(&sheet, &AssignSheet::chosen);
    sheet.show();
    auto* progress = sheet.findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());

    // Ignore this emits chosen with no project, and the sheet is busy right after.
    button(sheet, QStringLiteral("Ignore this"))->click();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].value<std::optional<QString>>(), std::nullopt);
    EXPECT_TRUE(sheet.isBusy());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->maximum(), 0); // indeterminate
    QStringList shown;
    // Only labels currently visible are collected, so the check covers what the busy state shows.
    for (const QLabel* label : sheet.findChildren<QLabel*>())
        if (label->isVisible())
            shown.append(label->text());
    EXPECT_TRUE(shown.contains(QStringLiteral("Assigning…")));
    EXPECT_FALSE(sheet.findChild<QLineEdit*>()->isEnabled());
    EXPECT_FALSE(button(sheet, QStringLiteral("Ignore this"))->isEnabled());
    EXPECT_TRUE(button(sheet, QStringLiteral("Cancel"))->isEnabled());

    // A second choice does not get through.
    QTest::keyClick(sheet.findChild<QLineEdit*>(), Qt::Key_Return);
    // The search field is disabled while busy, so a Return sent to it emits nothing more.
    EXPECT_EQ(chosen.size(), 1);
}

TEST(AssignSheet, EscapeAndCancelCloseItIdleOrBusy)
{
    // Covers all four pairs of idle or busy with Escape or Cancel. The busy state is reached by
    // typing "harbour", which leaves a single match, then pressing Return, which picks P2.
    for (bool busy : {false, true})
        for (bool escape : {true, false}) {
            AssignSheet sheet(content());
            QSignalSpy chosen(&sheet, &AssignSheet::chosen);
            QSignalSpy rejected(&sheet, &QDialog::rejected);
            sheet.show();
            if (busy) {
                QTest::keyClicks(sheet.findChild<QLineEdit*>(), QStringLiteral("harbour"));
                QTest::keyClick(sheet.findChild<QLineEdit*>(), Qt::Key_Return);
            }
            if (escape)
                QTest::keyClick(&sheet, Qt::Key_Escape);
            else
                button(sheet, QStringLiteral("Cancel"))->click();
            EXPECT_EQ(rejected.size(), 1) << busy << escape;
            EXPECT_FALSE(sheet.isVisible()) << busy << escape;
            // A busy sheet has already emitted its one choice, and closing it adds no further
            // emission.
            EXPECT_EQ(chosen.size(), busy ? 1 : 0) << busy << escape;
        }
}
