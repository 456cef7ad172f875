// The first-run steps, the settings tabs and the week, over an application state with
// sample settings, signed in to an address that is never reached.
#include "Shot.h"

#include "app/AppState.h"
#include "backend/Keychain.h"
#include "capture/PlatformReads.h"
#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"
#include "pipeline/Pipeline.h"
#include "sessions/Account.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"
#include "ui/Confirmation.h"
#include "ui/ExportLocation.h"
#include "ui/WindowManager.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/week/WeekWindow.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace daxo;
using namespace daxo::ui;

namespace {

// Reports one fixed running application, so any screen that lists running applications shows the
// same single entry every time.
class SampleRunning final : public RunningApplicationsSource {
public:
    // Builds a fresh one-element list on each call; only the name and bundle id are set, and every
    // other field keeps its default.
    std::vector<FrontApplication> runningApplications() override
    {
        FrontApplication audacity;
        audacity.name = QStringLiteral("Audacity");
        audacity.bundleId = QStringLiteral("org.audacityteam.Audacity");
        return {audacity};
    }
};

// Shows nothing and answers false to both prompts, so a destructive action or notice is always
// declined.
class NeverConfirm final : public Confirmation {
public:
    bool confirmDestructive(QWidget*, const QString&, const QString&, const QString&) override { return false; }
    bool inform(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return false; }
};

// Returns std::nullopt, so no export location is ever chosen.
class NeverExport final : public ExportLocation {
public:
    std::optional<ExportTarget> chooseExport(QWidget*) override { return std::nullopt; }
};

// Reports itself signed out; didSignIn completes at once and finishOnboarding does nothing.
class SampleHost final : public OnboardingHost {
public:
    bool isSignedIn() const override { return false; }
    QCoro::Task<> didSignIn(QString) override { co_return; }
    void finishOnboarding() override {}
};

// Two projects and the rules learned for them, cached as a sync leaves them.
void seedRules(const QString& databasePath)
{
    // The project ids here are the folder ids that the rules below and the blocks in seedWeek
    // refer to.
    Vocabulary vocabulary;
    vocabulary.projects = {{QStringLiteral("p-harbor"), QStringLiteral("Harbor Loft"), std::nullopt},
                           {QStringLiteral("p-hartley"), QStringLiteral("Hartley Residence"), std::nullopt}};
    // The uuid reuses the pattern text, so the ids stay the same on every run.
    const auto rule = [](MatcherRule::Kind kind, const char* pattern, std::optional<QString> folder,
                         const char* source) {
        MatcherRule made;
        made.uuid = QString::fromUtf8(pattern);
        made.kind = kind;
        made.pattern = QString::fromUtf8(pattern);
        made.folderUuid = std::move(folder);
        made.source = QString::fromUtf8(source);
        return made;
    };
    // There is one rule of each kind, and only the app rule has no folder.
    const QList<MatcherRule> rules{
        rule(MatcherRule::Kind::Domain, "harbor.example", QStringLiteral("p-harbor"), "review"),
        rule(MatcherRule::Kind::PathPrefix, "/home/ana/Projects/Hartley Residence/Drawings/Construction set",
             QStringLiteral("p-hartley"), "assign"),
        rule(MatcherRule::Kind::Document, "Hartley kitchen elevations.odg", QStringLiteral("p-hartley"), "assign"),
        rule(MatcherRule::Kind::App, "org.audacityteam.Audacity", std::nullopt, "assign"),
    };
    // This store is a local object that goes out of scope on return, before Sample builds AppState
    // on the same file.
    Store store(databasePath);
    store.setValue(toJson(vocabulary), QStringLiteral("vocabulary"));
    store.setValue(toJson(rules), QStringLiteral("rules"));
}

const QString sampleEmail = QStringLiteral("ana.lima@studio-norte.example");

// A week of the signed-in account's work before now: hours of the two
// projects and some work no project claimed, each day.
void seedWeek(const QString& databasePath)
{
    // Blocks and sessions carry this account, which is built from the same email the keychain
    // holds in Sample.
    const Account account = accountOf(sampleEmail);
    struct Day {
        double harbor, hartley, unattributed;   // hours
    };
    // There are seven days, oldest first, and index 5 is all zero, so that day gets nothing. On
    // day 0, harbor runs from 9:00 to 12:00, hartley from 13:00 to 15:30, and the unattributed
    // session from 17:00 to 17:30.
    const Day days[] = {{3, 2.5, 0.5}, {1.5, 4, 0.25}, {0, 5.5, 0.75}, {4, 1, 0.5},
                        {2, 2, 1}, {0, 0, 0}, {2.5, 1.5, 0.4}};
    Store store(databasePath);
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 7; ++i) {
        // i = 0 gives six days ago, and i = 6 gives today.
        const QDate date = today.addDays(i - 6);
        const auto at = [&](double hour) {
            // Hours are offsets from 9:00 local time on that date, converted to UTC. For example,
            // 2.5 hours becomes 9000 seconds, which is 11:30 local.
            return QDateTime(date, QTime(9, 0)).addSecs(qint64(hour * 3600)).toUTC();
        };
        const auto block = [&](const char* folder, const char* app, double from, double hours) {
            ActivityBlock b;
            // The id joins the folder, the day index and the start offset. Day 0's hartley block,
            // for example, gets "p-hartley-0-4", so each project has one id per day.
            b.clientBlockId = QStringLiteral("%1-%2-%3").arg(QString::fromUtf8(folder)).arg(i).arg(from);
            b.startedAt = at(from);
            b.endedAt = at(from + hours);
            b.appName = QString::fromUtf8(app);
            b.appCategory = QStringLiteral("design");
            b.folderUuid = QString::fromUtf8(folder);
            b.confidence = 0.9;
            // The covered time equals the whole span from start to end.
            b.coveredSeconds = hours * 3600;
            b.account = account;
            store.upsert(b);
        };
        if (days[i].harbor > 0)
            block("p-harbor", "Inkscape", 0, days[i].harbor);
        // Harbor starts at offset 0, so starting hartley at harbor + 1 leaves a one-hour gap after
        // harbor ends.
        if (days[i].hartley > 0)
            block("p-hartley", "LibreOffice Draw", days[i].harbor + 1, days[i].hartley);
        // The session has no folder set, so no project claims it.
        if (days[i].unattributed > 0) {
            Session s;
            s.id = QStringLiteral("S-%1").arg(i);
            s.appName = QStringLiteral("Firefox");
            s.title = QStringLiteral("Pinterest");
            s.url = QStringLiteral("https://www.pinterest.com/");
            s.startedAt = at(8);
            s.endedAt = at(8 + days[i].unattributed);
            s.account = account;
            store.insert(s);
        }
    }
}

// Built on first use, once the application object exists, and kept.
struct Sample {
    // This is declared first, so it is destroyed last, after the state that uses files inside it.
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    // The members below are passed by reference into the windows and live as long as Sample does.
    WindowManager windows;
    SampleRunning running;
    NeverConfirm confirmation;
    NeverExport exportLocation;
    SampleHost host;

    Sample()
    {
        AppState::Options options;
        options.settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        options.loginItem = LoginItem(dir.filePath(QStringLiteral("autostart/daxo-activity.desktop")));
        // This is written to the settings file before AppState reads it, so the state starts with
        // onboarding complete. The temporary model ends with this statement.
        SettingsModel(options.settingsPath, options.loginItem, SystemClock::instance()).setOnboardingComplete(true);
        options.databasePath = dir.filePath(QStringLiteral("activity.sqlite"));
        // The database is seeded before AppState opens it.
        seedRules(*options.databasePath);
        seedWeek(*options.databasePath);
        // The .invalid top-level domain is reserved and never resolves, so no request reaches a
        // server.
        options.service = {QStringLiteral("https://daxo.invalid/"), QStringLiteral("https://daxo.invalid/"),
                           std::nullopt};
        auto keychain = std::make_unique<MemoryKeychainBackend>();
        // The email matches the account used by seedWeek, so the seeded week belongs to the
        // signed-in user.
        keychain->write(QStringLiteral("email"), sampleEmail);
        keychain->write(QStringLiteral("refresh"), QStringLiteral("r"));
        options.keychainBackend = std::move(keychain);
        options.platform = PipelinePlatform::inert();
        state = std::make_unique<AppState>(std::move(options));
        SettingsModel& settings = state->parts().settings;
        settings.setWorkHoursEnabled(true);
        settings.setWorkDays({2, 3, 4, 5, 6});
        // The start is 540 minutes (9:00) and the end is 1080 minutes (18:00).
        settings.setWorkStartMinutes(9 * 60);
        settings.setWorkEndMinutes(18 * 60);
    }

    static Sample& get()
    {
        // The function-local static is built once, on the first call, so Sample waits until a shot
        // runs and the application object exists.
        static Sample* sample = [] {
            auto* made = new Sample;
            // Gone with the application object, before the rest of Qt is.
            qAddPostRoutine([] { delete sample; });
            return made;
        }();
        return *sample;
    }
};

// Each call builds a new window with no parent and hands it to the caller; all windows share the
// one Sample.
QWidget* settingsTab(int index)
{
    Sample& s = Sample::get();
    const AppState::Parts& parts = s.state->parts();
    auto* window = new SettingsWindow({*s.state, parts.settings, parts.store, parts.api, parts.keychain, parts.pipeline,
                                       parts.rules, parts.uploader, parts.sync, s.windows, s.running, s.confirmation,
                                       s.exportLocation});
    window->setWindowTitle(SettingsWindow::title());
    window->resize(SettingsWindow::size);
    window->setCurrentIndex(index);
    return window;
}

QWidget* week(int days)
{
    // The week reads only from the pipeline of the shared state.
    auto* window = new WeekWindow(Sample::get().state->parts().pipeline);
    window->setWindowTitle(WeekWindow::title());
    window->resize(WeekWindow::size);
    window->setDays(days);
    return window;
}

QWidget* onboardingStep(int step)
{
    Sample& s = Sample::get();
    const AppState::Parts& parts = s.state->parts();
    auto* window = new OnboardingWindow(OnboardingParts{s.host, parts.api, parts.keychain, parts.settings,
                                                        parts.pipeline.accessibility(), parts.scheduler});
    window->setWindowTitle(OnboardingWindow::title());
    window->resize(OnboardingWindow::size);
    // Each next() moves the controller one step forward, so step 0 stays on the first page and
    // step 3 is three moves on.
    for (int i = 0; i < step; ++i)
        window->controller().next();
    return window;
}

// These registrations are made at static initialisation, but their factories run only when a shot
// is taken, which is the first time Sample::get is called.
const screenshots::Registration settingsGeneral{{QStringLiteral("settings-general"), [] { return settingsTab(0); }}};
const screenshots::Registration settingsApps{{QStringLiteral("settings-tracked-apps"), [] { return settingsTab(1); }}};
const screenshots::Registration settingsRules{{QStringLiteral("settings-rules"), [] { return settingsTab(2); }}};
const screenshots::Registration settingsPrivacy{{QStringLiteral("settings-privacy"), [] { return settingsTab(4); }}};
const screenshots::Registration weekShot{{QStringLiteral("week"), [] { return week(7); }}};
const screenshots::Registration fortnightShot{{QStringLiteral("week-14-days"), [] { return week(14); }}};
// The onboarding shots use steps 0 to 3 in order, each on a fresh window.
const screenshots::Registration welcome{{QStringLiteral("onboarding-sign-in"), [] { return onboardingStep(0); }}};
const screenshots::Registration privacy{{QStringLiteral("onboarding-privacy"), [] { return onboardingStep(1); }}};
const screenshots::Registration access{{QStringLiteral("onboarding-accessibility"), [] { return onboardingStep(2); }}};
const screenshots::Registration apps{{QStringLiteral("onboarding-apps"), [] { return onboardingStep(3); }}};

} // namespace
