/*
 * Tests SettingsModel, which keeps the user's tracking, work-hours, pause and onboarding choices
 * in an ini file and reads launch-at-login from an autostart entry. Each test opens a model over a
 * file in a temporary folder, driven by a ManualClock the test moves by hand. The test then calls
 * setters and checks the file text, a fresh model over a copy of that text, or the model's
 * answers. openText and reread write a new file on each call, so the values come from the text
 * alone; a second open() over the same file shows what the same process sees. expectFreshUser
 * holds the defaults that a missing file and each unreadable value must give.
 */
#include "storage/SettingsModel.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

class Settings : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A fixed moment, Monday 2025-03-03 12:00 UTC, shared by every model the fixture opens; the
    // pause tests move it with advance and set.
    ManualClock clock{QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC)};
    // Counts the files openText has written and gives each one a unique name; the permissions test
    // rebuilds the latest name from it.
    int files = 0;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString settingsPath() const { return path("config/DAXO Activity/settings.ini"); }

    std::unique_ptr<SettingsModel> open(const QString& file)
    {
        // The LoginItem points into the temporary folder, so launch-at-login never touches the
        // real autostart entry.
        return std::make_unique<SettingsModel>(file, LoginItem(path("autostart/daxo-activity.desktop")),
                                               clock);
    }
    std::unique_ptr<SettingsModel> open() { return open(settingsPath()); }

    QString fileText(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A model over a file with exactly `text`, as a later run of the
    // application reads it: a file this process has never opened, so nothing
    // comes from Qt's in-process cache of typed values.
    std::unique_ptr<SettingsModel> openText(const QString& text)
    {
        const QString file = path(QStringLiteral("reread-%1.ini").arg(++files));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        return open(file);
    }
    // Copies the current settings text into a new file, so the result shows what a later run would
    // read.
    std::unique_ptr<SettingsModel> reread() { return openText(fileText(settingsPath())); }
};

// Compares the properties the tests write to the file; launchAtLogin is left out because it comes
// from the autostart entry.
void expectSameSettings(const SettingsModel& a, const SettingsModel& b)
{
    EXPECT_EQ(a.trackedAppNames(), b.trackedAppNames());
    EXPECT_EQ(a.customApps(), b.customApps());
    EXPECT_EQ(a.workHoursEnabled(), b.workHoursEnabled());
    EXPECT_EQ(a.workDays(), b.workDays());
    EXPECT_EQ(a.workStartMinutes(), b.workStartMinutes());
    EXPECT_EQ(a.workEndMinutes(), b.workEndMinutes());
    EXPECT_EQ(a.pausedUntil(), b.pausedUntil());
    EXPECT_EQ(a.onboardingComplete(), b.onboardingComplete());
}

void expectFreshUser(const SettingsModel& m)
{
    EXPECT_EQ(m.trackedAppNames(), AppCatalog::defaultOnNames());
    EXPECT_TRUE(m.customApps().isEmpty());
    EXPECT_FALSE(m.workHoursEnabled());
    // Weekdays count from 1 for Sunday, so 2 to 6 is Monday to Friday; 480 and 1140 minutes are
    // 08:00 and 19:00.
    EXPECT_EQ(m.workDays(), QSet<int>({2, 3, 4, 5, 6}));
    EXPECT_EQ(m.workStartMinutes(), 480);
    EXPECT_EQ(m.workEndMinutes(), 1140);
    EXPECT_EQ(m.pausedUntil(), std::nullopt);
    EXPECT_FALSE(m.isPaused());
    EXPECT_FALSE(m.onboardingComplete());
}

// Sets TZ for one test; Qt reads it on every local-time conversion.
class ScopedTimeZone {
public:
    // Records whether TZ was set at all, so the destructor can unset it instead of leaving it
    // empty.
    explicit ScopedTimeZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
    }
    ~ScopedTimeZone() { m_had ? qputenv("TZ", m_old) : qunsetenv("TZ"); }

private:
    QByteArray m_old;
    bool m_had;
};

TrackedApp customApp(const QString& name, const QString& id)
{
    TrackedApp app;
    app.name = name;
    // Only the name and one id prefix are set; every other field keeps TrackedApp's default.
    app.bundlePrefixes = {id};
    return app;
}

} // namespace

TEST_F(Settings, FreshUserGetsTheDefaultsAndNothingIsWritten)
{
    const auto model = open();
    expectFreshUser(*model);
    EXPECT_FALSE(model->launchAtLogin());
    // Reading defaults writes nothing: the file appears only with the first change.
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(Settings, TheFileAndItsFolderAreUserOnlyFromTheFirstWriteOn)
{
    const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const auto model = open();
    model->setWorkHoursEnabled(true);
    EXPECT_EQ(QFileInfo(settingsPath()).permissions(), userOnly);
    // The folder also carries the execute bits, which it needs in order to be entered.
    EXPECT_EQ(QFileInfo(QFileInfo(settingsPath()).path()).permissions(), userOnly | QFile::ExeOwner | QFile::ExeUser);
    model->setWorkHoursEnabled(false); // a rewrite keeps the mode
    EXPECT_EQ(QFileInfo(settingsPath()).permissions(), userOnly);

    // A file an earlier version left readable by all is made user-only.
    const std::unique_ptr<SettingsModel> earlier = openText(QStringLiteral("[General]\nworkHoursEnabled=true\n"));
    // files still holds the number openText just used, so this names the file it wrote.
    const QString earlierFile = path(QStringLiteral("reread-%1.ini").arg(files));
    QFile(earlierFile).setPermissions(userOnly | QFile::ReadGroup | QFile::ReadOther);
    // Opening alone, with no change, tightens the mode; the model is discarded at once.
    open(earlierFile);
    EXPECT_EQ(QFileInfo(earlierFile).permissions(), userOnly);
}

TEST_F(Settings, EveryPropertyRoundTripsThroughTheIniFile)
{
    auto model = open();
    // A comma, quotes, an equals sign, a semicolon and non-ASCII text test the ini quoting.
    model->setTrackedAppNames({"Zed", "Firefox", "My, App", "Café = \"Ü\"; ✓"});
    model->setCustomApps({customApp("My, App", "Org.Example.MyApp")});
    model->setWorkHoursEnabled(true);
    // Given out of order; the file holds them sorted.
    model->setWorkDays({7, 1, 4});
    model->setWorkStartMinutes(555);
    model->setWorkEndMinutes(1000);
    // 1741079700250 ms is stored as seconds with a fraction, 1741079700.25, as the text check
    // below expects.
    model->setPausedUntil(QDateTime::fromMSecsSinceEpoch(1741079700250, Qt::UTC));
    model->setOnboardingComplete(true);
    ASSERT_TRUE(QFile::exists(settingsPath())) << "written with its folder, at once";

    const QString text = fileText(settingsPath());
    // Names are written sorted. Those with a comma or quotes are wrapped in quotes, with the inner
    // quotes escaped.
    EXPECT_TRUE(text.contains(R"(trackedApps="Café = \"Ü\"; ✓", Firefox, "My, App", Zed)")) << text.toStdString();
    EXPECT_TRUE(text.contains("workDays=1, 4, 7")) << text.toStdString();
    EXPECT_TRUE(text.contains("pausedUntil=1741079700.25")) << text.toStdString();
    // Custom apps are stored as JSON inside Qt's @ByteArray form, with its quotes
    // backslash-escaped.
    EXPECT_TRUE(text.contains(R"(@ByteArray([{\"bundlePrefixes\":[\"Org.Example.MyApp\"],)"))
        << text.toStdString();

    expectSameSettings(*model, *reread());
    // Same file in the same process, so values may come from Qt's in-process cache, unlike with
    // reread.
    expectSameSettings(*model, *open()); // a second model in the same process
}

TEST_F(Settings, ListsOfOneAndOfNoneRoundTrip)
{
    auto model = open();
    // Zero and one element. An empty tracked list must read back as empty, not as a missing key,
    // which would give the defaults.
    for (const QSet<QString>& names : {QSet<QString>{}, QSet<QString>{"Firefox"}}) {
        model->setTrackedAppNames(names);
        model->setWorkDays(names.isEmpty() ? QSet<int>{} : QSet<int>{3});
        const auto again = reread();
        EXPECT_EQ(again->trackedAppNames(), names) << "no tracked apps is not a fresh user";
        EXPECT_EQ(again->workDays(), model->workDays());
    }
}

TEST_F(Settings, UnreadableValuesCountAsMissing)
{
    // Each key is malformed in its own way, and each falls back to its default instead of being
    // partly used. For example, workDays=2, Tuesday gives the default Monday to Friday, not the
    // set {2}.
    const auto model = openText("[General]\n"
                                "trackedApps=@ByteArray(Firefox)\n"
                                "customApps=@ByteArray([{\\\"name\\\":\\\"X\\\"}])\n"
                                "workHoursEnabled=maybe\n"
                                "workDays=2, Tuesday\n"
                                "workStartMinutes=eight\n"
                                "workEndMinutes=\n"
                                "pausedUntil=soon\n"
                                "onboardingComplete=1x\n");
    expectFreshUser(*model);

    EXPECT_TRUE(openText("[General]\ncustomApps=@ByteArray(not json)\n")->customApps().isEmpty());
    // A non-finite number of seconds is not a pause.
    EXPECT_EQ(openText("[General]\npausedUntil=inf\n")->pausedUntil(), std::nullopt);
    // This large finite value is expected to read back exactly as distantFuture().
    EXPECT_EQ(openText("[General]\npausedUntil=64092211200\n")->pausedUntil(),
              SettingsModel::distantFuture());
}

TEST_F(Settings, AbsentPauseRemovesTheKey)
{
    auto model = open();
    model->setPausedUntil(SettingsModel::distantFuture());
    // distantFuture is still written as a key, unlike having no pause at all.
    EXPECT_TRUE(fileText(settingsPath()).contains("pausedUntil="));
    EXPECT_EQ(reread()->pausedUntil(), SettingsModel::distantFuture());
    model->setPausedUntil(std::nullopt);
    // Clearing the pause deletes the key rather than writing an empty value.
    EXPECT_FALSE(fileText(settingsPath()).contains("pausedUntil"));
}

TEST_F(Settings, PauseEndsAtItsMomentButStaysStored)
{
    auto model = open();
    model->setPausedUntil(clock.now().addSecs(3600));
    EXPECT_TRUE(model->isPaused());
    // 3601 s is one second past the end. isPaused compares with the clock, while the stored moment
    // is kept.
    clock.advance(3601);
    EXPECT_FALSE(model->isPaused());
    EXPECT_TRUE(model->pausedUntil().has_value());
    EXPECT_TRUE(reread()->pausedUntil().has_value());

    model->setPausedUntil(SettingsModel::distantFuture());
    // Even this late moment lies before distantFuture(), so the pause still holds.
    clock.set(QDateTime(QDate(3999, 12, 31), QTime(23, 59), Qt::UTC));
    EXPECT_TRUE(model->isPaused());
}

TEST_F(Settings, ChangesNotifyOnlyWhenTheValueChanges)
{
    auto model = open();
    int notified = 0;
    QObject::connect(model.get(), &SettingsModel::workStartMinutesChanged, [&] { ++notified; });
    QObject::connect(model.get(), &SettingsModel::pausedUntilChanged, [&] { ++notified; });
    model->setWorkStartMinutes(600);
    model->setWorkStartMinutes(600);
    model->setPausedUntil(std::nullopt);
    // Only the first 600 is a change. The second equals it, and clearing a pause that is already
    // absent changes nothing.
    EXPECT_EQ(notified, 1);
}

TEST_F(Settings, WorkHoursInLocalTime)
{
    // Berlin is UTC+1 in early March, before its summer time begins, and the UTC cases below rely
    // on that offset.
    ScopedTimeZone zone("Europe/Berlin");
    auto model = open();
    const auto local = [](int day, int hour, int minute) {
        // March 2025: the 2nd is a Sunday, the 3rd a Monday, the 8th a Saturday.
        return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime);
    };
    // 8 March is a Saturday, outside the default days, yet it is allowed while work hours are off.
    EXPECT_TRUE(model->isWithinWorkHours(local(8, 3, 0))) << "no restriction when off";

    model->setWorkHoursEnabled(true);
    struct Case {
        QDateTime moment;
        bool inside;
    };
    // Start is inclusive and end exclusive: 08:00 and 18:59 are in, 19:00 and 07:59 are out. The
    // weekend days are out at any hour.
    for (const Case& c : {
             Case{local(3, 8, 0), true},
             Case{local(3, 18, 59), true},
             Case{local(3, 19, 0), false},
             Case{local(3, 7, 59), false},
             Case{local(8, 10, 0), false},
             Case{local(2, 10, 0), false},
             // 07:30 UTC is 08:30 in Berlin, 18:30 UTC is 19:30.
             Case{QDateTime(QDate(2025, 3, 3), QTime(7, 30), Qt::UTC), true},
             Case{QDateTime(QDate(2025, 3, 3), QTime(18, 30), Qt::UTC), false},
             // Monday 23:30 UTC is already Tuesday 00:30 in Berlin: a work day, too early.
             Case{QDateTime(QDate(2025, 3, 3), QTime(23, 30), Qt::UTC), false},
         })
        EXPECT_EQ(model->isWithinWorkHours(c.moment), c.inside) << c.moment.toString(Qt::ISODate).toStdString();

    model->setWorkDays({1});
    EXPECT_TRUE(model->isWithinWorkHours(local(2, 10, 0))) << "weekday 1 is Sunday";

    model->setWorkDays({1, 2, 3, 4, 5, 6, 7});
    // 1320 and 360 minutes are 22:00 and 06:00. A start after the end matches no hour at all.
    model->setWorkStartMinutes(1320);
    model->setWorkEndMinutes(360);
    for (int hour : {0, 3, 5, 6, 12, 22, 23})
        EXPECT_FALSE(model->isWithinWorkHours(local(4, hour, 0))) << "no wrap past midnight: " << hour;
}

TEST_F(Settings, TrackedIsDecidedByTheFirstIdentifiedApp)
{
    auto model = open();
    // Unknown Tool is a tracked name but neither a catalog app nor a custom app.
    model->setTrackedAppNames({"Slack", "Unknown Tool", "LibreOffice Writer"});
    struct Case {
        std::optional<QString> id;
        std::optional<QString> name;
        bool tracked;
    };
    for (const Case& c : {
             // Ids match by prefix, as libreoffice-writer against libreoffice-calc shows, and
             // names match without regard to case. The last two cases show that neither a tracked
             // name that belongs to no known app, nor nothing at all, makes an app tracked.
             Case{"com.slack.Slack.helper", std::nullopt, true}, // extends a catalog prefix
             Case{std::nullopt, "SLACK", true},
             Case{"libreoffice-writer", std::nullopt, true},
             Case{"libreoffice-calc", std::nullopt, false},
             Case{"org.example.unknown", "Unknown Tool", false}, // neither catalog nor custom
             Case{std::nullopt, std::nullopt, false},
         })
        EXPECT_EQ(model->isTracked(c.id, c.name), c.tracked)
            << c.id.value_or("-").toStdString() << " / " << c.name.value_or("-").toStdString();
}

TEST_F(Settings, AddingACustomAppOnceTracksIt)
{
    auto model = open();
    EXPECT_FALSE(model->isTracked("org.example.Tool", std::nullopt));
    model->addCustomApp("Tool", "org.example.Tool");
    // The same id in other letter case counts as a duplicate and is not added again, but its name
    // still joins the tracked names.
    model->addCustomApp("Tool again", "org.example.tool");
    ASSERT_EQ(model->customApps().size(), 1);
    const TrackedApp added = model->customApps().front();
    EXPECT_EQ(added.bundlePrefixes, QStringList{"org.example.Tool"}) << "kept as given";
    EXPECT_EQ(added.category, AppCategory::Other);
    EXPECT_FALSE(added.defaultOn);
    // The stored prefix matches an id in any letter case, including one that extends it.
    EXPECT_TRUE(model->isTracked("ORG.EXAMPLE.TOOL.worker", std::nullopt));
    EXPECT_TRUE(model->trackedAppNames().contains("Tool again"));

    // A catalog app found by its id is not added; the given name is tracked,
    // which does not track the catalog app under its own name.
    model->setTrackedAppNames({});
    // com.slack.Slack identifies a catalog app, so no custom app is added; only the name Chat is
    // tracked.
    model->addCustomApp("Chat", "com.slack.Slack");
    EXPECT_EQ(model->customApps().size(), 1);
    EXPECT_FALSE(model->isTracked("com.slack.Slack", std::nullopt));
    EXPECT_EQ(reread()->customApps(), model->customApps());
}

TEST_F(Settings, AnEmptyIdClaimsNoOtherApp)
{
    auto model = open();
    // An empty id would be a prefix of every id, so it must match none; the app is still found by
    // its name, in any letter case.
    model->addCustomApp("Scratch", "");
    EXPECT_FALSE(model->isTracked("org.example.other", std::nullopt));
    EXPECT_TRUE(model->isTracked(std::nullopt, "scratch"));
}

TEST_F(Settings, ResetKeepsWorkDaysAndTimes)
{
    auto model = open();
    model->addCustomApp("Tool", "org.example.tool");
    model->setWorkHoursEnabled(true);
    model->setWorkDays({1, 7});
    model->setWorkStartMinutes(60);
    model->setWorkEndMinutes(120);
    model->setPausedUntil(SettingsModel::distantFuture());
    model->setOnboardingComplete(true);
    // Resets the app choices, the work-hours switch, the pause and onboarding, but keeps the days
    // and times set above.
    model->resetAll();

    EXPECT_EQ(model->trackedAppNames(), AppCatalog::defaultOnNames());
    EXPECT_TRUE(model->customApps().isEmpty());
    EXPECT_FALSE(model->workHoursEnabled());
    EXPECT_EQ(model->pausedUntil(), std::nullopt);
    EXPECT_FALSE(model->onboardingComplete());
    EXPECT_EQ(model->workDays(), QSet<int>({1, 7}));
    EXPECT_EQ(model->workStartMinutes(), 60);
    EXPECT_EQ(model->workEndMinutes(), 120);
    // The reset is written to the file too.
    expectSameSettings(*model, *reread());
}

TEST_F(Settings, DeviceNameFromTheFileElseTheHost)
{
    EXPECT_EQ(openText("[General]\ndeviceName=Studio desk\n")->deviceName(), "Studio desk");
    const QString host = QSysInfo::machineHostName();
    // Without a deviceName key the host name is used, or Linux when the host name is empty.
    EXPECT_EQ(open()->deviceName(), host.isEmpty() ? QStringLiteral("Linux") : host);
}

TEST_F(Settings, LaunchAtLoginFollowsTheAutostartEntry)
{
    auto model = open();
    int notified = 0;
    QObject::connect(model.get(), &SettingsModel::launchAtLoginChanged, [&] { ++notified; });
    model->setLaunchAtLogin(true);
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_TRUE(open()->launchAtLogin()) << "read from the system at creation";
    // Matching aunch catches both Launch and launch.
    EXPECT_FALSE(fileText(settingsPath()).contains("aunch")) << "not a stored setting";
    model->setLaunchAtLogin(false);
    EXPECT_FALSE(model->launchAtLogin());
    // Two real changes, two notifications.
    EXPECT_EQ(notified, 2);

    // A file where the autostart folder should be: the error is thrown and
    // the property keeps its value.
    QFile blocker(path("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file named blocked stands where the autostart folder must go, so enabling fails.
    SettingsModel blocked(settingsPath(), LoginItem(path("blocked/daxo-activity.desktop")), clock);
    EXPECT_THROW(blocked.setLaunchAtLogin(true), LoginItemError);
    // The throw leaves the property at its old value.
    EXPECT_FALSE(blocked.launchAtLogin());
}
