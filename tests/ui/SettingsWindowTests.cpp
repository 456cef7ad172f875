/*
 * End-to-end tests of the settings window over a whole application built in a temporary folder,
 * with a manual clock and scheduler, an in-memory keychain, an inert platform and a seeded
 * service. launch must run first; it builds AppState and the setup windows, with a scripted
 * confirmation and export location answering every dialog. signIn runs the one-time-code flow and
 * completes onboarding, and storeOneSession adds one recorded session. Tests open the window
 * through the WindowManager, move between tabs and read form rows by label. Uploads, syncs and
 * rule calls finish asynchronously, so tests wait on waitUntil.
 */
#include "UiTestSupport.h"

#include "app/AppState.h"
#include "backend/APIClient.h"
#include "backend/WaitFor.h"
#include "capture/AccessibilityStatus.h"
#include "common/Scheduler.h"
#include "pipeline/Pipeline.h"
#include "services/RulesService.h"
#include "services/SyncService.h"
#include "services/Uploader.h"
#include "storage/Store.h"
#include "support/SeededService.h"
#include "ui/Confirmation.h"
#include "ui/ExportLocation.h"
#include "ui/Formats.h"
#include "ui/SetupWindows.h"
#include "ui/WindowManager.h"
#include "ui/settings/RowTable.h"
#include "ui/settings/SettingsWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;

namespace {

// Answers every export dialog with the preset target and counts how often it was asked. An empty
// answer stands for a cancelled dialog.
class ScriptedExportLocation : public ExportLocation {
public:
    std::optional<ExportTarget> answer;
    int asked = 0;
    std::optional<ExportTarget> chooseExport(QWidget*) override
    {
        ++asked;
        return answer;
    }
};

// The value beside `label` in the form that holds it.
QString rowValue(const QWidget* root, const QString& label)
{
    // Scans every form layout under the root and returns the first row whose label text equals the
    // given one; both cells must be QLabels.
    for (const QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const auto* name = form->itemAt(row, QFormLayout::LabelRole);
            const auto* value = form->itemAt(row, QFormLayout::FieldRole);
            const auto* nameLabel = name ? qobject_cast<QLabel*>(name->widget()) : nullptr;
            const auto* valueLabel = value ? qobject_cast<QLabel*>(value->widget()) : nullptr;
            if (nameLabel && valueLabel && nameLabel->text() == label)
                return valueLabel->text();
        }
    }
    // The marker names the missing label, so a failed comparison shows which row was not found.
    return QStringLiteral("<no row %1>").arg(label);
}

class SettingsWindowTest : public test::SeededServiceTest {
protected:
    // An application over a database file, set up but not yet signed in.
    void launch(std::optional<QString> databasePath = std::nullopt)
    {
        // One service address serves as both addresses in the config.
        const QString url = QString::fromStdString(service->url());
        AppState::Options options;
        options.settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        options.loginItem = LoginItem(dir.filePath(QStringLiteral("autostart/daxo-activity.desktop")));
        // By default the database is a file in the temporary folder, and a restart test reopens
        // that same path.
        options.databasePath = databasePath.value_or(dir.filePath(QStringLiteral("activity.sqlite")));
        options.service = {url, url, std::nullopt};
        options.keychainBackend = std::make_unique<MemoryKeychainBackend>();
        options.clock = &clock;
        options.scheduler = &scheduler;
        // The inert platform gets the fixture's accessibility support, so a test can replace that
        // support before calling launch.
        options.platform = PipelinePlatform::inert();
        options.platform->accessibility = accessibility;
        state = std::make_unique<AppState>(std::move(options));
        const AppState::Parts& parts = state->parts();
        // The setup windows keep references to the application's parts and to fixture members.
        // Those members are declared before state and setup, so they outlive both.
        setup = std::make_unique<SetupWindows>(SettingsParts{*state, parts.settings, parts.store, parts.api,
                                                             parts.keychain, parts.pipeline, parts.rules,
                                                             parts.uploader, parts.sync, windows, running,
                                                             confirmation, exportLocation},
                                               parts.scheduler);
    }

    void signIn()
    {
        const QString email = QStringLiteral("studio@example.test");
        waitForTask(state->parts().api.requestOTP(email));
        const QString code = QString::fromStdString(service->waitForOtp(email.toStdString()));
        waitForTask(state->parts().api.verifyOTP(email, code));
        // The application is told of the sign-in only after the code is verified, and onboarding
        // is completed so the settings window opens in place of onboarding.
        waitForTask(state->didSignIn(email));
        state->completeOnboarding();
    }

    // Stores one ten-minute session ending at the clock's current time, under the pipeline's
    // account, so the privacy counts show 1.
    void storeOneSession()
    {
        Session session;
        session.id = QStringLiteral("S-1");
        session.appName = QStringLiteral("Figma");
        session.title = QStringLiteral("Henderson kitchen");
        session.startedAt = clock.now().addSecs(-600);
        session.endedAt = clock.now();
        session.account = state->parts().pipeline.account();
        state->parts().store.insert(session);
    }

    // The files under the data folder whose bytes hold text.
    QStringList filesHolding(const QByteArray& text) const
    {
        // Walks every file, hidden ones and those in subfolders included, and names each whose
        // bytes contain the text. Files that cannot be opened are skipped.
        QStringList holding;
        QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                holding.append(QFileInfo(file).fileName());
        }
        return holding;
    }

    SettingsWindow* openSettings()
    {
        // The cast gives null when the manager shows no SettingsWindow, and the caller checks for
        // that.
        auto* window = qobject_cast<SettingsWindow*>(windows.show(WindowManager::settings));
        if (window)
            window->setCurrentIndex(window->count() - 1); // the privacy tab reads its counts when shown
        return window;
    }

    QTemporaryDir dir;
    // The clock stands still unless a test moves it, so times derived from it stay fixed.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    // Scheduled work runs by this clock, not by real time.
    ManualScheduler scheduler{&clock};
    test::FakeRunning running;
    // Tests may replace this before launch; launch reads it when building the platform.
    std::shared_ptr<StaticAccessibilitySupport> accessibility = std::make_shared<StaticAccessibilitySupport>();
    test::ScriptedConfirmation confirmation;
    ScriptedExportLocation exportLocation;
    WindowManager windows;
    std::unique_ptr<AppState> state;
    std::unique_ptr<SetupWindows> setup;
};

} // namespace

// A fresh, signed-out application shows five tabs and empty status rows, and the rules tab (index
// 2) shows "Not synced yet".
TEST_F(SettingsWindowTest, FiveTabsAndAFreshStatus)
{
    launch();
    SettingsWindow* window = openSettings();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("DAXO Settings"));
    EXPECT_EQ(static_cast<QWidget*>(window)->size(), QSize(620, 520));
    QStringList labels;
    for (int i = 0; i < window->count(); ++i)
        labels << window->widget(i)->accessibleName();
    EXPECT_EQ(labels, (QStringList{"General", "Tracked apps", "Rules", "Devices", "Privacy & Data"}));

    window->setCurrentIndex(0);
    EXPECT_EQ(rowValue(window, QStringLiteral("Tracking")), QStringLiteral("Signed out"));
    EXPECT_EQ(rowValue(window, QStringLiteral("Projects synced")), QStringLiteral("0"));
    EXPECT_EQ(rowValue(window, QStringLiteral("Last upload")), QStringLiteral("never"));
    EXPECT_EQ(rowValue(window, QStringLiteral("Pending blocks")), QStringLiteral("0"));
    EXPECT_EQ(rowValue(window, QStringLiteral("Signed in as")), QStringLiteral("—"));
    window->setCurrentIndex(2);
    EXPECT_TRUE(test::findNamed<QLabel>(window, QStringLiteral("Not synced yet")));

    // Opening it again brings the same window forward.
    EXPECT_EQ(openSettings(), window);
}

// With no desktop named in XDG_CURRENT_DESKTOP there is no known panel to open. The button must
// then raise one notice telling the user what to allow.
TEST_F(SettingsWindowTest, OnADesktopWithoutAnAccessibilityPanelTheUserIsToldWhatToTurnOn)
{
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("XDG_CURRENT_DESKTOP");
    accessibility = std::make_shared<StaticAccessibilitySupport>(true, false);
    launch();
    SettingsWindow* window = openSettings();
    ASSERT_NE(window, nullptr);
    window->setCurrentIndex(0);
    EXPECT_EQ(rowValue(window, QStringLiteral("Accessibility")), QStringLiteral("Not granted"));
    test::button(window, QStringLiteral("Open accessibility settings"))->click();
    ASSERT_EQ(confirmation.notices.size(), 1);
    EXPECT_EQ(confirmation.notices[0].title, QStringLiteral("Allow accessibility access"));
    // qgetenv gives a null array when the variable was unset, so it is put back only if it
    // existed.
    if (!desktop.isNull())
        qputenv("XDG_CURRENT_DESKTOP", desktop);
}

// Blocks start 300, 210 and 120 minutes before now and last 30, 20 and 4 minutes. After the first
// is marked sent, one block is pending. The 4-minute block stays local and is reported as "4m".
TEST_F(SettingsWindowTest, WhatWaitsForTheLedgerIsReadFromTheDatabaseAfterARestart)
{
    // Left by an earlier run: one block sent at 9:00, one waiting, and four
    // minutes of another project, too short to send.
    const QDateTime sentAt = clock.now().addSecs(-3600);
    {
        // The store is closed at the end of this scope, before launch opens the same database
        // file.
        Store earlier(dir.filePath(QStringLiteral("activity.sqlite")), clock);
        const struct {
            const char* id;
            const char* folder;
            int minutes;
        } blocks[] = {{"00000000-0000-4000-8000-000000000001", "F-SMITH", 30},
                      {"00000000-0000-4000-8000-000000000002", "F-SMITH", 20},
                      {"00000000-0000-4000-8000-000000000003", "F-HARBOR", 4}};
        int startMinute = -300;
        for (const auto& b : blocks) {
            ActivityBlock block;
            block.clientBlockId = QString::fromLatin1(b.id);
            block.startedAt = clock.now().addSecs(startMinute * 60);
            block.endedAt = block.startedAt.addSecs(b.minutes * 60);
            block.appName = QStringLiteral("Figma");
            block.appCategory = QStringLiteral("design");
            block.folderUuid = QString::fromLatin1(b.folder);
            block.confidence = 0.8;
            earlier.upsert(block);
            startMinute += 90;
        }
        // Marking the first block sent with the time an hour ago is what "Last upload" must show
        // after launch.
        earlier.markUploaded({QString::fromLatin1(blocks[0].id)}, sentAt);
    }
    launch();
    SettingsWindow* window = openSettings();
    window->setCurrentIndex(0);
    EXPECT_EQ(rowValue(window, QStringLiteral("Pending blocks")), QStringLiteral("1"));
    EXPECT_EQ(rowValue(window, QStringLiteral("Last upload")), shortTime(sentAt));
    EXPECT_EQ(rowValue(window, QStringLiteral("Stays on this computer")),
              QStringLiteral("4m of work under 5 minutes or below the confidence to send"));
}

TEST_F(SettingsWindowTest, SyncNowShowsProjectsAndAFailedSyncShowsWhy)
{
    launch();
    signIn();
    SettingsWindow* window = openSettings();
    window->setCurrentIndex(0);
    test::button(window, QStringLiteral("Sync now"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return state->parts().sync.lastSyncAt().has_value(); }));
    EXPECT_TRUE(test::waitUntil([&] { return rowValue(window, QStringLiteral("Projects synced")) != "0"; }));

    // The next three folder requests fail with 502. The sync's error must appear as a label, and
    // clearing the failures afterwards keeps them from reaching other requests.
    service->failNext("/ai/folders/", 502, "bad gateway", 3);
    test::button(window, QStringLiteral("Sync now"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return state->parts().sync.lastError().has_value(); }));
    EXPECT_TRUE(test::waitUntil([&] { return test::findNamed<QLabel>(window, *state->parts().sync.lastError()); }));
    service->clearFailures("/ai/folders/");
}

// Two 45-minute blocks start an hour ago and end 15 minutes ago, so the time column ends with the
// time 900 seconds before now.
TEST_F(SettingsWindowTest, RefusedBlocksAreListedWithTheirHoursAndReason)
{
    launch();
    signIn();
    SettingsWindow* window = openSettings();
    window->setCurrentIndex(0);
    EXPECT_FALSE(test::findNamed<RowTable>(window, QStringLiteral("Refused blocks"))) << "nothing refused, nothing shown";

    for (const char* folder : {"F-SMITH", "F-GONE"}) {
        ActivityBlock block;
        // The third letter of the folder picks the id's last digit: 1 for F-SMITH and 2 for
        // F-GONE.
        block.clientBlockId = QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(folder[2] == 'S' ? 1 : 2);
        block.startedAt = clock.now().addSecs(-3600);
        block.endedAt = block.startedAt.addSecs(45 * 60);
        block.appName = QStringLiteral("Figma");
        block.appCategory = QStringLiteral("design");
        block.folderUuid = QString::fromLatin1(folder);
        block.confidence = 0.8;
        block.account = state->parts().pipeline.account();
        state->parts().store.upsert(block);
    }
    // The test waits for any upload already running to end, so the click starts a fresh one that
    // carries both blocks.
    ASSERT_TRUE(test::waitUntil([&] { return !state->parts().uploader.inFlight(); }));
    test::button(window, QStringLiteral("Upload now"))->click();
    RowTable* table = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        table = test::findNamed<RowTable>(window, QStringLiteral("Refused blocks"));
        return table && table->rowCount() == 1;
    }));
    EXPECT_EQ(rowValue(window, QStringLiteral("Refused blocks")), QStringLiteral("1"));
    const auto text = [&](int column) { return qobject_cast<QLabel*>(table->cell(0, column))->text(); };
    // The one refused row has an unknown project ("?") and the reason the service gives,
    // "unknown_folder".
    EXPECT_TRUE(text(0).endsWith(QStringLiteral("–") + shortTime(clock.now().addSecs(-900)))) << text(0).toStdString();
    EXPECT_EQ(text(1), QStringLiteral("45m"));
    EXPECT_EQ(text(2), QStringLiteral("?")) << "the service knows no such project";
    EXPECT_EQ(text(3), QStringLiteral("unknown_folder"));
}

// The seeded account holds one domain rule. A rule created through the API appears after Refresh
// in either row, so its row is found by its path rather than assumed.
TEST_F(SettingsWindowTest, RulesListWhatTheServiceHoldsAndDeleteRemovesOne)
{
    launch();
    signIn();
    SettingsWindow* window = openSettings();
    window->setCurrentIndex(2);
    auto* table = test::findNamed<RowTable>(window, QStringLiteral("Rules"));
    ASSERT_NE(table, nullptr);
    const auto text = [&](int row, int column) { return qobject_cast<QLabel*>(table->cell(row, column))->text(); };
    test::button(window, QStringLiteral("Refresh"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return table->rowCount() == 1; }));
    const QStringList seeded{text(0, 0), text(0, 1), text(0, 2), text(0, 3)};
    EXPECT_EQ(seeded, (QStringList{"domain", "harbor.example", "Harbor Loft", "review"}));

    waitForTask(state->parts().api.createRule(
        {MatcherRule::Kind::PathPrefix, QStringLiteral("/srv/pinterest"), std::nullopt, QStringLiteral("assign")}));
    test::button(window, QStringLiteral("Refresh"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return table->rowCount() == 2; }));
    const int added = text(0, 1) == QStringLiteral("/srv/pinterest") ? 0 : 1;
    EXPECT_EQ(text(added, 0), QStringLiteral("path prefix"));
    EXPECT_EQ(text(added, 2), QStringLiteral("Ignore"));

    // The button is a control of its own, found by its name as a screen reader would.
    auto* remove = qobject_cast<QAbstractButton*>(table->cell(added, 4));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), QStringLiteral("Delete"));
    remove->click();
    ASSERT_TRUE(test::waitUntil([&] { return table->rowCount() == 1; }));
    EXPECT_EQ(text(0, 1), QStringLiteral("harbor.example"));
    EXPECT_EQ(waitForTask(state->parts().api.fetchRules()).size(), 1);
}

// Every rule request fails while the rule is assigned, up to 100 of them. The rule is still listed
// at once with "Not yet synced", and a null folder shows as "Ignore".
TEST_F(SettingsWindowTest, ARuleMadeOfflineShowsAtOnceMarkedNotYetSynced)
{
    launch();
    signIn();
    storeOneSession();
    state->parts().pipeline.refresh();
    // Refreshing the pipeline after storing the Figma session makes it the first unattributed
    // group.
    const UnattributedGroup figma = state->parts().pipeline.unattributed().value(0);
    SettingsWindow* window = openSettings();
    window->setCurrentIndex(2);
    auto* table = test::findNamed<RowTable>(window, QStringLiteral("Rules"));
    ASSERT_NE(table, nullptr);
    const auto text = [&](int row, int column) { return qobject_cast<QLabel*>(table->cell(row, column))->text(); };
    ASSERT_EQ(table->rowCount(), 1);

    service->failNext("/ledger/matcher-rules/", 503, "offline", 100);
    waitForTask(state->parts().rules.assign(figma, std::nullopt));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ((QStringList{text(1, 0), text(1, 1), text(1, 2), text(1, 3)}),
              (QStringList{"app", "figma", "Ignore", "Not yet synced"}));

    service->clearFailures("/ledger/matcher-rules/");
    waitForTask(state->parts().sync.syncAll());
    // A sync the application started on its own may be the one sending the
    // rule; it is confirmed when that one ends.
    EXPECT_TRUE(test::waitUntil([&] { return table->rowCount() == 2 && text(1, 3) == QStringLiteral("assign"); }));
    // The rules service must also end with no error left from the offline attempts.
    EXPECT_TRUE(test::waitUntil([&] { return !state->parts().rules.lastError(); }));
}

// openSettings shows the privacy tab, whose counts reflect the stored session. Refusing the
// confirmation must leave the sign-in, the data and the window as they were.
TEST_F(SettingsWindowTest, PrivacyCountsAndCancellingDeletesNothing)
{
    launch();
    signIn();
    storeOneSession();
    SettingsWindow* window = openSettings();
    EXPECT_EQ(rowValue(window, QStringLiteral("Local sessions (14-day retention)")), QStringLiteral("1"));
    EXPECT_EQ(rowValue(window, QStringLiteral("Matched blocks")), QStringLiteral("0"));
    EXPECT_EQ(rowValue(window, QStringLiteral("Database")), state->parts().store.path());
    EXPECT_EQ(rowValue(window, QStringLiteral("Signed in as")), *state->email());

    confirmation.answer = false;
    test::button(window, QStringLiteral("Delete all local data…"))->click();
    EXPECT_EQ(confirmation.asked, 1);
    EXPECT_TRUE(state->isSignedIn());
    EXPECT_EQ(state->parts().store.counts().sessions, 1);
    EXPECT_EQ(windows.window(WindowManager::settings), window);
}

// The first click has no target, so nothing is written and no message is shown. The CSV target is
// a folder that does not exist; its failure names the sessions file that could not be written and
// leaves only the JSON export in place.
TEST_F(SettingsWindowTest, ExportMyDataWritesWhereTheUserChoseOrSaysWhyNot)
{
    launch();
    signIn();
    storeOneSession();
    SettingsWindow* window = openSettings();
    QTemporaryDir elsewhere;
    const QString json = elsewhere.filePath(QStringLiteral("mine.json"));

    // Cancelled: nothing written, nothing said.
    test::button(window, QStringLiteral("Export my data…"))->click();
    EXPECT_EQ(exportLocation.asked, 1);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());

    exportLocation.answer = ExportTarget{dataexport::Format::json, json};
    test::button(window, QStringLiteral("Export my data…"))->click();
    EXPECT_TRUE(test::findNamed<QLabel>(window, QStringLiteral("Exported 1 session and 0 blocks to ") + json));
    QFile written(json);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Henderson kitchen"));

    exportLocation.answer = ExportTarget{dataexport::Format::csv, elsewhere.filePath(QStringLiteral("gone"))};
    test::button(window, QStringLiteral("Export my data…"))->click();
    const QString failed = QStringLiteral("Nothing was exported. %1 could not be written")
                               .arg(elsewhere.filePath(QStringLiteral("gone/sessions.csv")));
    bool said = false;
    // Only labels visible within the window count toward the failure message being shown.
    for (const QLabel* label : window->findChildren<QLabel*>())
        said = said || (label->isVisibleTo(window) && label->text().startsWith(failed));
    EXPECT_TRUE(said);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"mine.json"});
}

// Signing out closes the settings window and opens onboarding, while the stored session is still
// counted when the window is opened again.
TEST_F(SettingsWindowTest, SignOutKeepsTheDataAndLeadsBackToOnboarding)
{
    launch();
    signIn();
    storeOneSession();
    test::button(openSettings(), QStringLiteral("Sign out"))->click();
    EXPECT_FALSE(state->isSignedIn());
    EXPECT_TRUE(test::waitUntil([&] { return !windows.window(WindowManager::settings); }));
    EXPECT_NE(windows.window(WindowManager::onboarding), nullptr);

    EXPECT_EQ(rowValue(openSettings(), QStringLiteral("Local sessions (14-day retention)")), QStringLiteral("1"));
}

// Before deleting, the recorded title and the synced rule's project and domain are found in files
// under the data folder, and the device key is in the keychain. Confirming must sign out, clear
// the key, reset work hours and remove those texts from every file and from the rules list.
TEST_F(SettingsWindowTest, DeleteEverythingEmptiesTheDatabaseResetsSettingsAndSignsOut)
{
    launch();
    signIn();
    storeOneSession();
    state->parts().settings.setWorkHoursEnabled(true);
    const auto deviceKey = state->parts().keychain.get(Keychain::Key::deviceKey);
    ASSERT_TRUE(deviceKey.has_value());
    // What was recorded and synced is on disk, in the database or its log.
    const QList<QByteArray> recorded{"Henderson kitchen", "Harbor Loft", "harbor.example"};
    for (const QByteArray& text : recorded)
        EXPECT_FALSE(filesHolding(text).isEmpty()) << text.toStdString();
    ASSERT_FALSE(state->parts().rules.rules().isEmpty());

    confirmation.answer = true;
    test::button(openSettings(), QStringLiteral("Delete all local data…"))->click();
    EXPECT_FALSE(state->isSignedIn());
    EXPECT_TRUE(state->needsOnboarding());
    EXPECT_EQ(state->parts().keychain.get(Keychain::Key::deviceKey), std::nullopt);
    EXPECT_FALSE(state->parts().settings.workHoursEnabled());
    EXPECT_TRUE(test::waitUntil([&] { return !windows.window(WindowManager::settings); }));
    EXPECT_NE(windows.window(WindowManager::onboarding), nullptr);

    SettingsWindow* again = openSettings();
    EXPECT_EQ(rowValue(again, QStringLiteral("Local sessions (14-day retention)")), QStringLiteral("0"));
    EXPECT_EQ(rowValue(again, QStringLiteral("Matched blocks")), QStringLiteral("0"));
    // Gone from every file under the data folder, while the application runs,
    // and from what the application holds in memory.
    for (const QByteArray& text : recorded)
        EXPECT_EQ(filesHolding(text), QStringList()) << text.toStdString();
    again->setCurrentIndex(2);
    EXPECT_EQ(test::findNamed<RowTable>(again, QStringLiteral("Rules"))->rowCount(), 0);
    EXPECT_TRUE(test::findNamed<QLabel>(again, QStringLiteral("Not synced yet")));
}

TEST_F(SettingsWindowTest, TheMemoryFallbackNamesItsDatabase)
{
    // The special SQLite name ":memory:" is shown unchanged as the database path.
    launch(QStringLiteral(":memory:"));
    EXPECT_EQ(rowValue(openSettings(), QStringLiteral("Database")), QStringLiteral(":memory:"));
}
