/*
 * Tests for the settings tabs, each built over a temporary settings model or a signed-in API
 * client and driven through its own widgets. Work-hour pickers, weekday buttons and the login
 * switch are checked against the model they write. Rule column text and tracked-app matching are
 * checked as plain functions. The tracked-apps tab reads a fake list of running applications. The
 * Devices tests sign in to a seeded service and wait on the tab's loaded signal, because each list
 * load ends asynchronously.
 */
#include "UiTestSupport.h"

#include "backend/APIClient.h"
#include "backend/WaitFor.h"
#include "capture/PlatformReads.h"
#include "support/SeededService.h"
#include "ui/AppToggles.h"
#include "ui/settings/DevicesSettings.h"
#include "ui/settings/GeneralSettings.h"
#include "ui/settings/RowTable.h"
#include "ui/settings/RulesSettings.h"
#include "ui/settings/TrackedAppsSettings.h"
#include "ui/settings/WorkHours.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QGroupBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;

namespace {

// Reads each item's data as an int, in picker order, so a test can check which minute values a
// picker offers whatever their labels say.
QList<int> itemData(const QComboBox* picker)
{
    QList<int> data;
    for (int i = 0; i < picker->count(); ++i)
        data << picker->itemData(i).toInt();
    return data;
}

// Start choices run 0, 30, …, 1410 and end choices run 30, …, 1440, 48 each, so the end picker can
// never offer 0 and the start picker never offers 1440. Minute 1440 is labelled like midnight (0);
// 1410 is 23:30 and 510 is 08:30.
TEST(WorkHoursPickers, OfferHalfHoursWithMidnightAtTheEndOnlyForTo)
{
    const QList<int> from = WorkHours::startChoices();
    const QList<int> to = WorkHours::endChoices();
    ASSERT_EQ(from.size(), 48);
    ASSERT_EQ(to.size(), 48);
    EXPECT_EQ(from.first(), 0);
    EXPECT_EQ(from.last(), 1410);
    EXPECT_EQ(to.first(), 30);
    EXPECT_EQ(to.last(), 1440);

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(WorkHours::timeLabel(0, us), WorkHours::timeLabel(1440, us));
    // The US label may hold a narrow no-break space (U+202F) or a plain space before the AM
    // marker, depending on the locale data; dropping both makes the check independent of which one
    // is there.
    EXPECT_EQ(WorkHours::timeLabel(1440, us).remove(QChar(0x202f)).remove(u' '), QStringLiteral("12:00AM"));
    EXPECT_EQ(WorkHours::timeLabel(1410, de), QStringLiteral("23:30"));
    EXPECT_EQ(WorkHours::timeLabel(1440, de), QStringLiteral("00:00"));
    EXPECT_EQ(WorkHours::timeLabel(510, de), QStringLiteral("08:30"));
    // The C locale must give the same 24-hour labels as German.
    const QLocale c = QLocale::c();
    EXPECT_EQ(WorkHours::timeLabel(510, c), QStringLiteral("08:30"));
    EXPECT_EQ(WorkHours::timeLabel(1440, c), QStringLiteral("00:00"));
    EXPECT_EQ(WorkHours::timeLabel(1410, c), QStringLiteral("23:30"));
}

// The model's days and times are set while work hours stay off, which is the default the next
// assertion checks. The tab must show those values in disabled controls. Button index 1 is model
// day 2, by the mapping the weekday test checks.
TEST(GeneralSettingsTab, WorkHoursOffDisablesButKeepsDaysAndTimes)
{
    test::TempSettings settings;
    settings.model->setWorkDays({2, 3});
    settings.model->setWorkStartMinutes(540);
    settings.model->setWorkEndMinutes(1440);
    GeneralSettings tab(*settings.model, nullptr);
    tab.show();

    EXPECT_FALSE(settings.model->workHoursEnabled());
    for (QToolButton* day : tab.dayButtons())
        EXPECT_FALSE(day->isEnabled());
    EXPECT_FALSE(tab.fromPicker()->isEnabled());
    EXPECT_FALSE(tab.toPicker()->isEnabled());
    EXPECT_EQ(tab.fromPicker()->currentData().toInt(), 540);
    EXPECT_EQ(tab.toPicker()->currentData().toInt(), 1440);
    EXPECT_TRUE(tab.dayButtons()[1]->isChecked());

    // Turning the switch on enables every control, and the stored days and the 1440 end survive
    // the change.
    test::findNamed<QCheckBox>(&tab, QStringLiteral("Only track during work hours"))->click();
    EXPECT_TRUE(settings.model->workHoursEnabled());
    EXPECT_TRUE(tab.fromPicker()->isEnabled());
    EXPECT_TRUE(tab.dayButtons()[0]->isEnabled());
    EXPECT_EQ(tab.toPicker()->currentData().toInt(), 1440);
    EXPECT_EQ(settings.model->workDays(), (QSet<int>{2, 3}));

    // The end picker's last item is 1440 and carries the same text as midnight.
    EXPECT_TRUE(itemData(tab.fromPicker()).contains(0));
    EXPECT_FALSE(itemData(tab.fromPicker()).contains(1440));
    EXPECT_TRUE(itemData(tab.toPicker()).contains(1440));
    EXPECT_FALSE(itemData(tab.toPicker()).contains(0));
    EXPECT_EQ(tab.toPicker()->itemText(tab.toPicker()->count() - 1), WorkHours::timeLabel(0));

    // Choosing in a picker writes the setting.
    tab.fromPicker()->activated(tab.fromPicker()->findData(450));
    // Calling the signal emits it directly, as a user's choice would; 450 is 07:30.
    EXPECT_EQ(settings.model->workStartMinutes(), 450);
}

// Days start empty, so each pair of clicks below first adds exactly one day and then removes it.
TEST(GeneralSettingsTab, EachWeekdayButtonStandsForItsOwnDay)
{
    test::TempSettings settings;
    settings.model->setWorkHoursEnabled(true);
    settings.model->setWorkDays({});
    GeneralSettings tab(*settings.model, nullptr);
    tab.show();

    QStringList letters;
    for (QToolButton* day : tab.dayButtons())
        letters << day->text();
    // Sunday comes first. QLocale numbers Monday as 1 and Sunday as 7, so button 0 is named
    // dayName(7) and button 6 is named dayName(6).
    EXPECT_EQ(letters.join(QString()), QStringLiteral("SMTWTFS"));
    // Screen readers hear the day and what each picker sets, not a letter.
    EXPECT_EQ(tab.dayButtons()[0]->accessibleName(), QLocale().dayName(7));
    EXPECT_EQ(tab.dayButtons()[6]->accessibleName(), QLocale().dayName(6));
    EXPECT_EQ(tab.fromPicker()->accessibleName(), QStringLiteral("Work hours start"));
    EXPECT_EQ(tab.toPicker()->accessibleName(), QStringLiteral("Work hours end"));
    for (int i = 0; i < 7; ++i) {
        tab.dayButtons()[i]->click();
        // Button i writes model day i + 1, so Sunday is stored as 1.
        EXPECT_EQ(settings.model->workDays(), QSet<int>{i + 1}) << "button " << i;
        tab.dayButtons()[i]->click();
        EXPECT_TRUE(settings.model->workDays().isEmpty());
    }
}

// The login entry's folder cannot be made because a plain file holds its name. The click must
// leave both the model and the checkbox off and show a visible "Could not…" label.
TEST(GeneralSettingsTab, ALoginEntryThatCannotBeWrittenShowsWhyAndTheSwitchStaysOff)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder must go
    ManualClock clock;
    SettingsModel model(dir.filePath(QStringLiteral("settings.ini")),
                        LoginItem(dir.filePath(QStringLiteral("autostart/daxo-activity.desktop")), QStringLiteral("/bin/true")),
                        clock);
    GeneralSettings tab(model, nullptr);
    tab.show();
    auto* launch = test::findNamed<QCheckBox>(&tab, QStringLiteral("Launch DAXO at login"));
    launch->click();
    EXPECT_FALSE(model.launchAtLogin());
    EXPECT_FALSE(launch->isChecked());
    QLabel* error = nullptr;
    // Only a visible label counts, so a hidden error label left in the tab cannot pass the test.
    for (QLabel* label : tab.findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith(QStringLiteral("Could not")))
            error = label;
    EXPECT_TRUE(error);
}

// With no folder the project column reads "Ignore", a folder found in the map shows its name, and
// a folder not in the map shows "?".
TEST(RulesColumns, KindWithSpacesAndProjectIgnoreNameOrUnknown)
{
    EXPECT_EQ(ruleKindText(MatcherRule::Kind::PathPrefix), QStringLiteral("path prefix"));
    EXPECT_EQ(ruleKindText(MatcherRule::Kind::Domain), QStringLiteral("domain"));
    const QHash<QString, QString> names{{QStringLiteral("F1"), QStringLiteral("Henderson kitchen")}};
    MatcherRule rule;
    EXPECT_EQ(ruleProjectText(rule, names), QStringLiteral("Ignore"));
    rule.folderUuid = QStringLiteral("F1");
    EXPECT_EQ(ruleProjectText(rule, names), QStringLiteral("Henderson kitchen"));
    rule.folderUuid = QStringLiteral("F2");
    EXPECT_EQ(ruleProjectText(rule, names), QStringLiteral("?"));
}

// A null name or id leaves that field unset, so the offer list can be tested with apps missing one
// of them.
FrontApplication running(const char* name, const char* id)
{
    FrontApplication app;
    if (name)
        app.name = QString::fromUtf8(name);
    if (id)
        app.bundleId = QString::fromUtf8(id);
    return app;
}

// "GIMP-2.10" matches the prefix "gimp-" and "Org.Gimp.GIMP" matches the full id, both ignoring
// case. The name "gimp" matches the app name. "Gimpy" with "gim" matches neither, so a name must
// match whole and an id must reach the full prefix.
TEST(TrackedApps, CoveredByIdPrefixOrNameInAnyCase)
{
    const QList<TrackedApp> apps{{QStringLiteral("GIMP"), {QStringLiteral("gimp-"), QStringLiteral("org.gimp.gimp")}}};
    // Each case is a running app, built as name then bundle id, and whether the GIMP entry should
    // cover it.
    const struct {
        RunningApp app;
        bool covered;
    } cases[] = {
        {{QStringLiteral("Image editor"), QStringLiteral("GIMP-2.10")}, true},
        {{QStringLiteral("x"), QStringLiteral("Org.Gimp.GIMP")}, true},
        {{QStringLiteral("gimp"), QStringLiteral("something.else")}, true},
        {{QStringLiteral("Krita"), QStringLiteral("org.kde.krita")}, false},
        {{QStringLiteral("Gimpy"), QStringLiteral("gim")}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCovered(c.app, apps), c.covered) << c.app.bundleId.toStdString();
}

// Six apps run. Only Quillwright, Zeal and zed are offered, in that order, so Inkscape and the two
// apps missing a name or an id are left out.
TEST(TrackedApps, OffersUncoveredRunningAppsByNameAndTrackMovesThemToOther)
{
    test::TempSettings settings;
    test::FakeRunning source;
    source.apps = {running("zed", "dev.zed.zed"), running("Inkscape", "org.inkscape.Inkscape"),
                   running("Quillwright", "org.example.Quillwright"), running("Nameless", nullptr), running(nullptr, "no.name"),
                   running("Zeal", "org.zealdocs.zeal")};
    TrackedAppsSettings tab(*settings.model, source);
    tab.show();
    const QList<RunningApp> expected{{QStringLiteral("Quillwright"), QStringLiteral("org.example.Quillwright")},
                                     {QStringLiteral("Zeal"), QStringLiteral("org.zealdocs.zeal")},
                                     {QStringLiteral("zed"), QStringLiteral("dev.zed.zed")}};
    EXPECT_EQ(tab.offered(), expected);

    // Each offered row has its own Track button; its accessible name is "Track" and its
    // description names the app, which is how a screen reader tells the rows apart.
    QAbstractButton* track = nullptr;
    for (auto* b : tab.findChildren<QAbstractButton*>())
        if (b->accessibleName() == QStringLiteral("Track") && b->accessibleDescription() == QStringLiteral("Quillwright"))
            track = b;
    ASSERT_TRUE(track);
    track->click();
    EXPECT_TRUE(settings.model->trackedAppNames().contains(QStringLiteral("Quillwright")));
    // Once tracked, Quillwright is no longer offered, leaving two.
    EXPECT_EQ(tab.offered().size(), 2);
    QCheckBox* quill = tab.toggles()->toggle(QStringLiteral("Quillwright"));
    ASSERT_TRUE(quill);
    EXPECT_TRUE(quill->isChecked());
    // The new toggle is checked and sits in the group box titled "Other".
    EXPECT_EQ(qobject_cast<QGroupBox*>(quill->parentWidget())->title(), QStringLiteral("Other"));

    // Reset: the defaults again, the custom application kept but off.
    test::button(&tab, QStringLiteral("Reset to defaults"))->click();
    // The reset puts back the default tracked names, keeps the one custom app and leaves its
    // toggle unchecked.
    EXPECT_EQ(settings.model->trackedAppNames(), AppCatalog::defaultOnNames());
    EXPECT_EQ(settings.model->customApps().size(), 1);
    ASSERT_TRUE(tab.toggles()->toggle(QStringLiteral("Quillwright")));
    EXPECT_FALSE(tab.toggles()->toggle(QStringLiteral("Quillwright"))->isChecked());

    // Refresh reads the running applications again.
    source.apps.push_back(running("Audacity", "org.audacityteam.audacity"));
    // The tab reads the fake source again, and Audacity comes first in the new offer list.
    test::button(&tab, QStringLiteral("Refresh running apps"))->click();
    EXPECT_EQ(tab.offered().first().name, QStringLiteral("Audacity"));
}

// Signs in a fresh address for each test through the one-time code the seeded service hands out,
// so tests never share an account's devices.
class DevicesTest : public test::SeededServiceTest {
protected:
    DevicesTest()
    {
        const QString url = QString::fromStdString(service->url());
        api = std::make_unique<APIClient>(ServiceConfig{url, url, std::nullopt}, *keychain);
        // The counter is shared by every test in the run and gives each sign-in a new address.
        const QString email = QStringLiteral("devices.%1@studio.test").arg(++counter);
        waitForTask(api->requestOTP(email));
        waitForTask(api->verifyOTP(email, QString::fromStdString(service->waitForOtp(email.toStdString()))));
    }

    // The row's name and the words beside it, as shown and as a screen reader reads them.
    static std::pair<QStringList, QStringList> nameCell(RowTable* table, int row)
    {
        // Column 0 may hold several labels, the name and a "this computer" tag, so both the shown
        // text and the spoken name of each are gathered in order.
        QStringList shown;
        QStringList spoken;
        for (QLabel* label : table->cell(row, 0)->findChildren<QLabel*>()) {
            shown << label->text();
            spoken << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        }
        return {shown, spoken};
    }

    // An inline static has one value for the whole test run and is not reset per fixture.
    static inline int counter = 0;
    // The keychain is declared before the client that holds a reference to it. It is therefore
    // built before the constructor body creates the client and destroyed after the client.
    std::unique_ptr<Keychain> keychain = test::memoryKeychain();
    std::unique_ptr<APIClient> api;
};

// Registering stores this computer's device id in the keychain, which is what marks the row. The
// later removal of that id shows the mark comes from it.
TEST_F(DevicesTest, MarksThisComputerAndKeepsRowsWhenTheListFails)
{
    const wire::DeviceOut self = waitForTask(api->registerDevice(QStringLiteral("Studio laptop")));
    DevicesSettings tab(*api, *keychain);
    QSignalSpy loaded(&tab, &DevicesSettings::loaded);
    tab.show();
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(tab.table()->rowCount(), 1);
    const QStringList marked{QStringLiteral("Studio laptop"), QStringLiteral("this computer")};
    EXPECT_EQ(nameCell(tab.table(), 0), std::pair(marked, marked));
    EXPECT_EQ(qobject_cast<QLabel*>(tab.table()->cell(0, 1))->text(), QStringLiteral("linux"));
    EXPECT_TRUE(test::button(&tab, QStringLiteral("Revoke")));

    // The next list request fails with 500. The tab must show the error and keep the row it
    // already has.
    service->failNext("/ledger/devices/", 500, "busy");
    test::button(&tab, QStringLiteral("Refresh"))->click();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(tab.error(), QStringLiteral("HTTP 500: busy"));
    EXPECT_EQ(tab.table()->rowCount(), 1);

    // Without a stored device id (signed out) no row is this computer; a
    // successful load clears the error.
    keychain->remove(Keychain::Key::deviceUuid);
    // The refresh reloads without the stored device id, so the row loses its mark and the error
    // clears.
    test::button(&tab, QStringLiteral("Refresh"))->click();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(tab.error().isEmpty());
    const QStringList plain{QStringLiteral("Studio laptop")};
    EXPECT_EQ(nameCell(tab.table(), 0), std::pair(plain, plain));
    EXPECT_EQ(tab.devices().first().uuid, self.uuid);
}

// A revoke is followed by a reload, and the row then carries a revoked time and a "Revoked" label
// in column 4.
TEST_F(DevicesTest, RevokeReloadsAndShowsRevoked)
{
    waitForTask(api->registerDevice(QStringLiteral("Old desktop")));
    DevicesSettings tab(*api, *keychain);
    QSignalSpy loaded(&tab, &DevicesSettings::loaded);
    tab.show();
    ASSERT_TRUE(loaded.wait(5000));
    test::button(&tab, QStringLiteral("Revoke"))->click();
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(tab.devices().size(), 1);
    EXPECT_TRUE(tab.devices().first().revokedAt.has_value());
    auto* revoked = qobject_cast<QLabel*>(tab.table()->cell(0, 4));
    ASSERT_TRUE(revoked);
    EXPECT_EQ(revoked->text(), QStringLiteral("Revoked"));
}

// The list reply is held back, and the tab is hidden before it arrives. The tab must then emit no
// loaded signal and add no rows.
TEST_F(DevicesTest, ALoadEndingAfterTheTabIsHiddenIsDropped)
{
    waitForTask(api->registerDevice(QStringLiteral("Laptop")));
    service->stallNext("/ledger/devices/", 300);
    DevicesSettings tab(*api, *keychain);
    QSignalSpy loaded(&tab, &DevicesSettings::loaded);
    tab.show();
    tab.hide();
    EXPECT_FALSE(loaded.wait(1000));
    EXPECT_EQ(tab.table()->rowCount(), 0);
}

} // namespace
