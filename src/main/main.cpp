// daxo-activity: the tray application.
#include "app/ActivityBus.h"
#include "app/AppState.h"
#include "app/DesktopNotifications.h"
#include "backend/APIClient.h"
#include "capture/X11Desktop.h"
#include "common/CoreDumps.h"
#include "common/TerminationSignals.h"
#include "services/UpdateChecker.h"
#include "ui/Confirmation.h"
#include "ui/ExportLocation.h"
#include "ui/MessageBoxPrompts.h"
#include "ui/ScrollAreaAccessibility.h"
#include "ui/SetupWindows.h"
#include "ui/Shell.h"
#include "ui/Translations.h"
#include "ui/WindowManager.h"

#include <QApplication>
#include <QDBusConnection>

#include <cstdio>

namespace {

// Printed verbatim by --help; the exit statuses listed here are the ones main() returns below.
const char* const usage =
    "Usage: daxo-activity [--help | --version]\n"
    "\n"
    "DAXO Activity: a tray application that matches the windows you work in to\n"
    "your DAXO projects and turns them into hours you can accept on the service.\n"
    "It runs once per desktop session; starting it again shows its panel.\n"
    "\n"
    "Options:\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  quit normally, or showed the panel of the instance already running\n"
    "  1  the instance already running did not answer, or a program that is not\n"
    "     DAXO Activity holds its D-Bus name\n"
    "  2  unknown option\n"
    "\n"
    "Environment:\n"
    "  DAXO_API_URL    the service's API address (plain http only to this machine)\n"
    "  DAXO_WEB_URL    the service's web address (update feed, \"time\" page)\n"
    "  DAXO_CA_FILE    PEM file of extra CA certificates to trust\n"
    "  XDG_CONFIG_HOME settings: $XDG_CONFIG_HOME/DAXO Activity/settings.ini\n"
    "  XDG_DATA_HOME   data: $XDG_DATA_HOME/DAXO Activity/activity.sqlite\n"
    "  QT_LOGGING_RULES e.g. \"daxo.*=true\" to log more than warnings\n"
    "\n"
    "While it runs, `daxoctl status`, `daxoctl pause` and `daxoctl resume` talk to it\n"
    "over D-Bus (app.daxo.Activity).\n";

// usageError takes precedence over everything: parse() returns it at the first unknown long
// option, whatever came before it.
enum class Action { run, help, version, usageError };

// Our options are long ones; single-dash options are Qt's (-platform …).
Action parse(int argc, char** argv, QString& bad)
{
    // Help outranks version in either order: "--version --help" and "--help --version" both print
    // help.
    Action action = Action::run;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // "-h" is accepted as a short form of --help.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            action = Action::help;
        } else if (arg == QLatin1String("--version")) {
            if (action != Action::help)
                action = Action::version;
        } else if (arg.startsWith(QLatin1String("--"))) {
            bad = arg;
            return Action::usageError;
        }
    }
    return action;
}

} // namespace

int main(int argc, char** argv)
{
    QString bad;
    switch (parse(argc, argv, bad)) {
    case Action::help:
        std::fputs(usage, stdout);
        return 0;
    case Action::version:
        // DAXO_VERSION must be a string literal, since QStringLiteral below takes it too.
        std::printf("daxo-activity %s\n", DAXO_VERSION);
        return 0;
    case Action::usageError:
        // An unknown option is reported before any Qt or D-Bus setup, so the process exits with
        // status 2 without touching the session.
        std::fprintf(stderr, "daxo-activity: unknown option %s\nTry daxo-activity --help.\n", qPrintable(bad));
        return 2;
    case Action::run:
        break;
    }
    // Runs before QApplication and AppState are built, so whatever it sets is in place before any
    // of their data is loaded.
    daxo::forbidCoreDumps();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DAXO Activity"));
    QApplication::setApplicationVersion(QStringLiteral(DAXO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("app.daxo.Activity"));
    // The application lives in the tray, so closing its last window must not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    daxo::ui::installTranslations(app);
    daxo::ui::installScrollAreaAccessibility();

    // Created first, so a termination signal during startup goes into its pipe instead of killing
    // the process; the bytes wait until app.exec() runs, by which time received() is connected to
    // the shell.
    daxo::TerminationSignals signals;
    daxo::ActivityBus bus(QDBusConnection::sessionBus());
    // One instance per session: a second start hands over to the instance that holds the bus name.
    const auto claim = bus.claim();
    if (claim == daxo::ActivityBus::Claim::alreadyOwned) {
        const auto holder = daxo::activityBus::holder(QDBusConnection::sessionBus());
        // An absent holder falls through to showRunningInstance(), whose answer then decides the
        // exit status.
        if (holder && !holder->isDaxoActivity) {
            std::fprintf(stderr, "daxo-activity: %s; quit that program, then start DAXO Activity again.\n",
                         qPrintable(daxo::activityBus::impostorMessage(*holder)));
            return 1;
        }
        // 0 when the running instance showed its panel, 1 when it did not answer, as the usage
        // text says.
        return daxo::ActivityBus::showRunningInstance(QDBusConnection::sessionBus()) ? 0 : 1;
    }

    // Locals are destroyed in reverse order, so the shell goes first and the state last, and each
    // object outlives those that were given references to it.
    daxo::AppState state{daxo::AppState::Options()};
    const daxo::AppState::Parts& parts = state.parts();
    daxo::ui::WindowManager windows;
    daxo::X11Desktop runningApplications;
    daxo::ui::MessageBoxConfirmation confirmation;
    daxo::ui::FileDialogExportLocation exportLocation;
    daxo::DesktopNotifications notifications(QDBusConnection::sessionBus());
    daxo::ui::MessageBoxPrompts updatePrompts(notifications);
    parts.updates.setPrompts(&updatePrompts);
    // SetupWindows and Shell are handed the same window manager, confirmation and pipeline
    // objects, so both work on one shared set of parts.
    daxo::ui::SetupWindows setupWindows({.state = state,
                                         .settings = parts.settings,
                                         .store = parts.store,
                                         .api = parts.api,
                                         .keychain = parts.keychain,
                                         .pipeline = parts.pipeline,
                                         .rules = parts.rules,
                                         .uploader = parts.uploader,
                                         .sync = parts.sync,
                                         .windows = windows,
                                         .running = runningApplications,
                                         .confirmation = confirmation,
                                         .exportLocation = exportLocation},
                                        parts.scheduler);
    // Here the claim is owned or some outcome other than alreadyOwned; in the latter case the
    // shell gets no bus and runs without D-Bus control.
    daxo::ui::Shell shell({.state = state,
                           .pipeline = parts.pipeline,
                           .rules = parts.rules,
                           .uploader = parts.uploader,
                           .sync = parts.sync,
                           .updates = parts.updates,
                           .webUrl = parts.api.webUrl(),
                           .windows = windows,
                           .confirmation = confirmation,
                           .notifications = notifications,
                           .bus = claim == daxo::ActivityBus::Claim::owned ? &bus : nullptr});
    // A Unix termination signal and the session manager's commit-data request both end in
    // Shell::terminate, so either path shuts down the same way.
    QObject::connect(&signals, &daxo::TerminationSignals::received, &shell, &daxo::ui::Shell::terminate);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &shell, &daxo::ui::Shell::terminate);
    shell.launch();
    // The event loop's return value becomes the process exit status.
    return app.exec();
}
