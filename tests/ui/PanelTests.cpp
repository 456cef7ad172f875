#include "ui/panel/PanelContent.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>

using namespace daxo;
using namespace daxo::ui;
using daxo::test::button;
using daxo::test::waitUntil;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

PanelInputs signedIn(SamplerStatus status = SamplerStatus::tracking("Figma"))
{
    PanelInputs in;
    in.signedIn = true;
    in.needsOnboarding = false;
    in.email = QStringLiteral("ana@studio.example");
    in.statusLine = QStringLiteral("Tracking Figma");
    in.status = status;
    in.hasProjects = true;
    in.version = QStringLiteral("0.1.0");
    return in;
}

UnattributedGroup group(int i)
{
    UnattributedGroup g;
    g.appName = QStringLiteral("App %1").arg(i);
    g.detail = i % 2 ? std::optional<QString>(QStringLiteral("file%1.pdf").arg(i)) : std::nullopt;
    g.key = g.appName + u'|' + g.detail.value_or(QString());
    g.seconds = 600;
    return g;
}

} // namespace

TEST(PanelContent, SetupPromptUntilSignedInAndSetUp)
{
    for (const auto& [signedInFlag, onboarding] : {std::pair{false, false}, {false, true}, {true, true}}) {
        PanelInputs in = signedIn(SamplerStatus::needsAccessibility());
        in.signedIn = signedInFlag;
        in.needsOnboarding = onboarding;
        in.deviceRevoked = true;
        in.unattributed = {group(1)};
        const PanelContent out = panelContent(in, english);
        EXPECT_TRUE(out.setupPrompt);
        EXPECT_FALSE(out.accessibilityPrompt);
        EXPECT_FALSE(out.revokedPrompt);
        EXPECT_TRUE(out.unattributed.isEmpty());
    }
    EXPECT_FALSE(panelContent(signedIn(), english).setupPrompt);
}

TEST(PanelContent, PromptsAndStatusDot)
{
    struct Case {
        const char* name;
        SamplerStatus status;
        bool paused;
        bool revoked;
        StatusColor dot;
        bool accessibility;
    };
    const Case cases[] = {
        {"tracking", SamplerStatus::tracking("Figma"), false, false, StatusColor::green, false},
        {"paused wins", SamplerStatus::needsAccessibility(), true, false, StatusColor::orange, true},
        {"windows unreadable", SamplerStatus::needsAccessibility(), false, false, StatusColor::red, true},
        {"signed out status", SamplerStatus::signedOut(), false, false, StatusColor::red, false},
        {"idle", SamplerStatus::idle(), false, true, StatusColor::gray, false},
        {"stopped", SamplerStatus::stopped(), false, false, StatusColor::gray, false},
    };
    for (const Case& c : cases) {
        PanelInputs in = signedIn(c.status);
        in.paused = c.paused;
        in.deviceRevoked = c.revoked;
        const PanelContent out = panelContent(in, english);
        EXPECT_EQ(out.dot, c.dot) << c.name;
        EXPECT_EQ(out.accessibilityPrompt, c.accessibility) << c.name;
        EXPECT_EQ(out.revokedPrompt, c.revoked) << c.name;
        EXPECT_EQ(out.paused, c.paused) << c.name;
    }
}

TEST(PanelContent, ABrowserThatShowsNoPagesOffersItsSetUpThenTheRestartAndUndo)
{
    PanelInputs in = signedIn(SamplerStatus::browserNeedsAccessibility("Chromium", "chromium"));
    PanelContent out = panelContent(in, english);
    ASSERT_TRUE(out.browserPrompt);
    EXPECT_EQ(*out.browserPrompt, (BrowserPromptContent{"Chromium", "chromium", false, ""}));

    PanelView view;
    view.setContent(out);
    QSignalSpy setUp(&view, &PanelView::browserSetupRequested);
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == "Set up Chromium")
            button->click();
    ASSERT_EQ(setUp.count(), 1);
    EXPECT_EQ(setUp.first().first().toString(), "chromium");

    in.browserSetUp = true;
    out = panelContent(in, english);
    ASSERT_TRUE(out.browserPrompt);
    EXPECT_TRUE(out.browserPrompt->setUp);
    EXPECT_TRUE(out.browserPrompt->note.startsWith("Quit Chromium completely and start it again."));
    EXPECT_TRUE(out.browserPrompt->note.contains("/etc/chromium.d/")) << "Debian's chromium: the way for all users";
    view.setContent(out);
    QSignalSpy undo(&view, &PanelView::browserUndoRequested);
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == "Undo the set-up")
            button->click();
    EXPECT_EQ(undo.count(), 1);

    in.browserSetUp = false;
    in.browserSetupError = QStringLiteral("DAXO could not set up chromium");
    EXPECT_EQ(panelContent(in, english).browserPrompt->note, in.browserSetupError);
    EXPECT_FALSE(panelContent(signedIn(), english).browserPrompt);
}

TEST(PanelContent, TodayRowsAndPlaceholders)
{
    PanelInputs in = signedIn();
    in.hasProjects = false;
    EXPECT_EQ(panelContent(in, english).todayPlaceholder, QStringLiteral("Syncing your projects…"));
    in.hasProjects = true;
    EXPECT_EQ(panelContent(in, english).todayPlaceholder, QStringLiteral("No matched work yet today."));

    in.todayByProject = {{QStringLiteral("F1"), QStringLiteral("Villa Rosa"), 3960,
                          {QStringLiteral("Figma"), QStringLiteral("Mail"), QStringLiteral("Word"),
                           QStringLiteral("Excel"), QStringLiteral("Zoom")}},
                         {QStringLiteral("F2"), QStringLiteral("Harbour"), 59, {}}};
    const PanelContent out = panelContent(in, english);
    ASSERT_EQ(out.projects.size(), 2);
    EXPECT_EQ(out.projects[0], (ProjectRowContent{QStringLiteral("Villa Rosa"), QStringLiteral("Figma, Mail, Word"),
                                                  QStringLiteral("1h 6m")}));
    EXPECT_EQ(out.projects[1], (ProjectRowContent{QStringLiteral("Harbour"), QString(), QStringLiteral("<1m")}));
    EXPECT_TRUE(out.todayPlaceholder.isEmpty());
}

TEST(PanelContent, NineUnattributedGroupsShowSixWithTheWholeTotalAndAllOnRequest)
{
    PanelInputs in = signedIn();
    for (int i = 1; i <= 9; ++i)
        in.unattributed.append(group(i));
    in.todayUnattributedSeconds = 9 * 600;
    const PanelContent out = panelContent(in, english);
    ASSERT_EQ(out.unattributed.size(), 9);

    PanelView view;
    view.setContent(out);
    const auto assignButtons = [&] { return test::texts(view).count(QStringLiteral("Assign")); };
    EXPECT_EQ(assignButtons(), 6);
    QAbstractButton* all = nullptr;
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == QLatin1String("Show all 9"))
            all = button;
    ASSERT_TRUE(all);
    all->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(assignButtons(), 9);
    EXPECT_FALSE(test::texts(view).contains(QStringLiteral("Show all 9")));

    EXPECT_EQ(out.unattributedTotal, QStringLiteral("1h 30m"));
    EXPECT_EQ(out.unattributed[0], (UnattributedRowContent{QStringLiteral("App 1|file1.pdf"),
                                                           QStringLiteral("10m in App 1"), QStringLiteral("file1.pdf")}));
    EXPECT_EQ(out.unattributed[1].detail, std::nullopt);
    EXPECT_EQ(out.unattributed[5].key, QStringLiteral("App 6|"));
}

TEST(PanelContent, FooterPrecedence)
{
    qputenv("TZ", "UTC");
    const QDateTime at(QDate(2026, 3, 2), QTime(9, 5), Qt::UTC);
    struct Case {
        const char* name;
        std::optional<QString> database;
        std::optional<QDateTime> upload;
        std::optional<QString> uploadError;
        std::optional<QString> syncError;
        const char* footer;
    };
    const Case cases[] = {
        {"upload time over errors", {}, at, QStringLiteral("HTTP 500"), QStringLiteral("offline"), "Synced 9:05 AM"},
        {"upload error", {}, {}, QStringLiteral("HTTP 500"), QStringLiteral("offline"), "HTTP 500"},
        {"sync error", {}, {}, {}, QStringLiteral("offline"), "offline"},
        {"nothing", {}, {}, {}, {}, ""},
        {"memory database over all", QStringLiteral("kept in memory"), at, {}, {}, "kept in memory"},
    };
    for (const Case& c : cases) {
        PanelInputs in = signedIn();
        in.databaseProblem = c.database;
        in.lastUploadAt = c.upload;
        in.uploadError = c.uploadError;
        in.syncError = c.syncError;
        QString footer = panelContent(in, english).footer;
        footer.replace(QChar(0x202F), u' ');
        EXPECT_EQ(footer, QString::fromUtf8(c.footer)) << c.name;
    }
    EXPECT_EQ(panelContent(signedIn(), english).version, QStringLiteral("v0.1.0"));
}

TEST(PanelView, ShowsTheContentAndReportsActions)
{
    PanelView view;
    PanelInputs in = signedIn();
    in.unattributed = {group(1)};
    in.todayUnattributedSeconds = 600;
    view.setContent(panelContent(in, english));
    EXPECT_EQ(view.width(), PanelView::panelWidth);
    const QStringList shown = test::texts(view);
    for (const char* text : {"DAXO", "Tracking Figma", "ana@studio.example", "TODAY", "No matched work yet today.",
                             "UNATTRIBUTED", "10m in App 1", "file1.pdf", "Assign",
                             "Stays on this computer. Never uploaded.", "Pause", "Open DAXO › Time", "Settings…",
                             "Check for Updates…", "Quit DAXO", "v0.1.0"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    for (const QAbstractButton* button : view.findChildren<QAbstractButton*>())
        EXPECT_EQ(button->accessibleName(), button->text());

    QSignalSpy assign(&view, &PanelView::assignRequested);
    QSignalSpy quit(&view, &PanelView::quitRequested);
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>()) {
        if (button->text() == QLatin1String("Assign") || button->text() == QLatin1String("Quit DAXO"))
            button->click();
    }
    ASSERT_EQ(assign.size(), 1);
    EXPECT_EQ(assign[0][0].toString(), QStringLiteral("App 1|file1.pdf"));
    EXPECT_EQ(quit.size(), 1);
}

TEST(PanelView, AMinuteLaterItsTextsChangeInPlaceAndARowMoreRebuildsIt)
{
    PanelView view;
    PanelInputs in = signedIn();
    const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0));
    in.todayByProject = {{QStringLiteral("F-1"), QStringLiteral("Harbor Loft"), 1800, {QStringLiteral("Figma")}}};
    in.todayTimeline = {{nine, nine.addSecs(1800), QStringLiteral("F-1"), QStringLiteral("Harbor Loft")}};
    in.unattributed = {group(1)};
    in.todayUnattributedSeconds = 600;
    in.uploadError = QStringLiteral("Upload failed (1)");
    view.setContent(panelContent(in, english));
    const QList<QWidget*> widgets = view.findChildren<QWidget*>();

    in.statusLine = QStringLiteral("Tracking Inkscape");
    in.todayByProject[0].seconds = 1860;
    in.todayByProject[0].apps.append(QStringLiteral("Inkscape"));
    in.todayTimeline[0].end = nine.addSecs(1860);
    in.unattributed[0].seconds = 660;
    in.todayUnattributedSeconds = 660;
    in.uploadError = QStringLiteral("Upload failed (2)");
    const PanelContent later = panelContent(in, english);
    view.setContent(later);
    EXPECT_EQ(view.findChildren<QWidget*>(), widgets) << "no widget was made anew";
    const QStringList shown = test::texts(view);
    for (const char* text : {"Tracking Inkscape", "31m", "Figma, Inkscape", "11m in App 1", "Upload failed (2)"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    for (const char* text : {"Tracking Figma", "30m", "10m in App 1", "Upload failed (1)"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(text))) << text;
    const QLabel* status = test::findNamed<QLabel>(&view, QStringLiteral("Tracking Inkscape"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(test::button(&view, QStringLiteral("Assign"))->accessibleDescription(), QStringLiteral("11m in App 1"));
    const QWidget* strip = test::findNamed(&view, QStringLiteral("Today's timeline"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->accessibleDescription(), later.timeline[0].label);

    // A project more is a row more.
    in.todayByProject.append({QStringLiteral("F-2"), QStringLiteral("Hartley Residence"), 60, {}});
    view.setContent(panelContent(in, english));
    EXPECT_TRUE(test::texts(view).contains(QStringLiteral("Hartley Residence")));
    EXPECT_TRUE(test::texts(view).contains(QStringLiteral("32m")));
}

TEST(PanelView, PausedOffersResumeAndSetupOffersFinishSetup)
{
    PanelView view;
    PanelInputs in = signedIn();
    in.paused = true;
    view.setContent(panelContent(in, english));
    EXPECT_TRUE(test::texts(view).contains(QStringLiteral("Resume tracking")));
    EXPECT_FALSE(test::texts(view).contains(QStringLiteral("Pause")));

    QSignalSpy finish(&view, &PanelView::finishSetupRequested);
    in.signedIn = false;
    view.setContent(panelContent(in, english));
    EXPECT_TRUE(test::texts(view).contains(QStringLiteral("Sign in to start tracking time for your DAXO projects.")));
    EXPECT_FALSE(test::texts(view).contains(QStringLiteral("TODAY")));
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == QLatin1String("Finish setup"))
            button->click();
    EXPECT_EQ(finish.size(), 1);
}

TEST(PanelView, TheKeyboardFocusStaysWhereItWasAcrossRebuilds)
{
    PanelView view;
    PanelInputs in = signedIn();
    in.unattributed = {group(1), group(2), group(3)};
    view.setContent(panelContent(in, english));
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const auto focusedName = [&] {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->accessibleName() + u'/' + focused->objectName() : QString();
    };
    const auto assignOf = [&](int i) {
        for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
            if (button->objectName() == QStringLiteral("assign:") + group(i).key)
                return button;
        return static_cast<QAbstractButton*>(nullptr);
    };

    // The status line changes with every window in front: the second Assign keeps the focus.
    assignOf(2)->setFocus();
    in.statusLine = QStringLiteral("Tracking Inkscape");
    view.setContent(panelContent(in, english));
    EXPECT_EQ(QApplication::focusWidget(), assignOf(2)) << qPrintable(focusedName());

    // Its row assigned, the focus stays at its place: on the next row's Assign.
    in.unattributed = {group(1), group(3)};
    view.setContent(panelContent(in, english));
    EXPECT_EQ(QApplication::focusWidget(), assignOf(3)) << qPrintable(focusedName());

    // Pausing from the keyboard: Pause becomes Resume tracking, which has the focus.
    button(&view, QStringLiteral("Pause"))->setFocus();
    in.paused = true;
    view.setContent(panelContent(in, english));
    EXPECT_EQ(QApplication::focusWidget(), button(&view, QStringLiteral("Resume tracking"))) << qPrintable(focusedName());
    in.paused = false;
    view.setContent(panelContent(in, english));
    EXPECT_EQ(QApplication::focusWidget(), button(&view, QStringLiteral("Pause"))) << qPrintable(focusedName());

    button(&view, QStringLiteral("Settings\u2026"))->setFocus();
    in.todayByProject = {{QStringLiteral("F1"), QStringLiteral("Casa"), 600, {}}};
    view.setContent(panelContent(in, english));
    EXPECT_EQ(QApplication::focusWidget(), button(&view, QStringLiteral("Settings\u2026"))) << qPrintable(focusedName());
}

namespace {

// A busy day behind every prompt: more rows than any screen holds.
PanelInputs busyDay()
{
    PanelInputs in = signedIn(SamplerStatus::needsAccessibility());
    in.deviceRevoked = true;
    for (int i = 0; i < 24; ++i)
        in.todayByProject.append({QStringLiteral("F%1").arg(i), QStringLiteral("Project %1").arg(i), 600.0 + i,
                                  {QStringLiteral("Inkscape"), QStringLiteral("Firefox")}});
    for (int i = 0; i < 9; ++i)
        in.unattributed.append(group(i));
    in.todayUnattributedSeconds = 5400;
    return in;
}

QScrollBar* listScrollBar(const PanelView& view)
{
    return view.findChild<QScrollArea*>()->verticalScrollBar();
}

} // namespace

TEST(PanelWindow, ABusyDayScrollsInsideTheScreenAndKeepsItsPlace)
{
    PanelWindow window;
    PanelInputs in = busyDay();
    window.view()->setContent(panelContent(in, english));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.showAsPopup(QRect(area.right() - 40, area.top(), 24, 24));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().height() << " of " << area.height();
    QScrollBar* scroll = listScrollBar(*window.view());
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_TRUE(button(&window, QStringLiteral("Quit DAXO"))->isVisible()) << "the actions stay in view";

    // Scrolled to the end, a new status line leaves the list where it was.
    scroll->setValue(scroll->maximum());
    const int end = scroll->value();
    in.statusLine = QStringLiteral("Tracking Inkscape");
    window.view()->setContent(panelContent(in, english));
    EXPECT_EQ(listScrollBar(*window.view())->value(), end);

    // A quiet day: the panel is as tall as its content, without a scroll bar.
    in = signedIn();
    window.view()->setContent(panelContent(in, english));
    EXPECT_TRUE(waitUntil([&] { return window.height() < area.height() / 2; }));
    EXPECT_EQ(listScrollBar(*window.view())->maximum(), 0);
    EXPECT_TRUE(area.contains(window.frameGeometry()));
}

TEST(PanelWindow, AskedForFromOutsideItOpensUnderTheIconElseAsATitledWindow)
{
    PanelWindow window;
    window.view()->setContent(panelContent(signedIn(), english));
    window.showByIcon(std::nullopt);
    EXPECT_FALSE(window.isPopup());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DAXO"));
    window.hide();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect icon(area.center().x(), area.top(), 24, 24);
    window.showByIcon(icon);
    EXPECT_TRUE(window.isPopup());
    EXPECT_EQ(window.geometry().top(), icon.bottom() + 1 + 4);
    EXPECT_EQ(window.geometry().center().x(), icon.center().x());
}

TEST(PanelView, PauseOpensItsChoicesUnderItsRow)
{
    PanelView view;
    view.setContent(panelContent(signedIn(), english));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy paused(&view, &PanelView::pauseRequested);
    QAbstractButton* pause = button(&view, QStringLiteral("Pause"));
    pause->click();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->geometry().top(), pause->mapToGlobal(pause->rect().bottomLeft()).y());
    QStringList choices;
    for (const QAction* action : menu->actions())
        choices << action->text();
    EXPECT_EQ(choices, (QStringList{"For 1 hour", "For the rest of today", "Until I turn it on"}));
    menu->actions().at(1)->trigger();
    ASSERT_EQ(paused.size(), 1);
    EXPECT_EQ(paused[0][0].value<PauseChoice>(), PauseChoice::restOfToday);
    menu->close();
}

TEST(PanelView, ANewerVersionHasARowWithTheFeedsTextAsWrittenAndDownloadOnlyWhenOffered)
{
    PanelView view;
    PanelInputs in = signedIn();
    const QString notes = QStringLiteral("<b>Faster</b> sync");
    in.update = UpdateAlert{QStringLiteral("DAXO 9.9 is available"), notes, true};
    view.setContent(panelContent(in, english));
    const QStringList shown = test::texts(view);
    EXPECT_TRUE(shown.contains(QStringLiteral("DAXO 9.9 is available")));
    const QList<QLabel*> labels = view.findChildren<QLabel*>();
    const auto notesLabel = std::find_if(labels.begin(), labels.end(), [](const QLabel* l) {
        return l->text().contains(QStringLiteral("Faster"));
    });
    ASSERT_NE(notesLabel, labels.end());
    EXPECT_EQ((*notesLabel)->textFormat(), Qt::PlainText) << "the feed's text is never read as markup";
    EXPECT_EQ((*notesLabel)->text(), notes);

    QSignalSpy download(&view, &PanelView::updateDownloadRequested);
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == QLatin1String("Download"))
            button->click();
    EXPECT_EQ(download.size(), 1);

    // From the package: the row says so and offers no download; signed out, the row stays.
    in.update->offersDownload = false;
    in.signedIn = false;
    view.setContent(panelContent(in, english));
    EXPECT_TRUE(test::texts(view).contains(QStringLiteral("DAXO 9.9 is available")));
    EXPECT_FALSE(test::texts(view).contains(QStringLiteral("Download")));
}
