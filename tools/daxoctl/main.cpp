// daxoctl: the command-line companion of DAXO Activity.
#include "Command.h"
#include "Context.h"
#include "common/CoreDumps.h"

#include <QCoreApplication>
#include <algorithm>

using namespace daxoctl;

namespace {

// Shared by the full help and by the short usage printed on errors.
const char* const synopsis = "Usage: daxoctl COMMAND [ARGUMENTS]\n"
                             "       daxoctl --help | --version";

// The exit statuses listed match main: 1 for a Failure, 2 for a UsageError, a missing command or
// an unknown command.
const char* const afterCommands =
    "Exit status:\n"
    "  0  success\n"
    "  1  the operation failed; the reason is on standard error\n"
    "  2  bad arguments, or an input file that cannot be read\n"
    "\n"
    "Environment:\n"
    "  DAXO_API_URL     the DAXO service's API address instead of the built-in one;\n"
    "                   plain http only for this computer (localhost, 127.0.0.1, ::1)\n"
    "  DAXO_WEB_URL     the DAXO web application's address instead of the built-in one\n"
    "  DAXO_CA_FILE     a PEM file of extra trusted certificates, for a self-hosted\n"
    "                   or local HTTPS service\n"
    "  XDG_CONFIG_HOME  where the settings are read: DAXO Activity/settings.ini\n"
    "  XDG_DATA_HOME    where the database is, unless --db names one:\n"
    "                   DAXO Activity/activity.sqlite\n"
    "  DAXO_DESKTOP     the desktop layer probe reads windows through: x11, wlroots,\n"
    "                   kde or gnome (by default the session's own)\n"
    "  DISPLAY, WAYLAND_DISPLAY\n"
    "                   the display that probe reads\n"
    "\n"
    "Sign-in is kept in the desktop's keyring (Secret Service), shared with the\n"
    "DAXO Activity application; without one it lasts for a single command.";

// Lists commands in the order commands() returns them. The usage is trimmed, so a command with an
// empty usage has no trailing space.
void printHelp()
{
    QStringList lines{QString::fromUtf8(synopsis), QString(),
                      QStringLiteral("The command-line companion of DAXO Activity."), QString(),
                      QStringLiteral("Commands:")};
    for (const Command& c : commands()) {
        lines.append(QStringLiteral("  ") + (c.name + u' ' + c.usage).trimmed());
        // A command without a summary gets only its usage line.
        if (!c.summary.isEmpty())
            lines.append(QStringLiteral("      ") + c.summary);
    }
    lines.append(QString());
    lines.append(QString::fromUtf8(afterCommands));
    out(lines.join(u'\n'));
}

void printShortUsage()
{
    err(QString::fromUtf8(synopsis));
    err(QStringLiteral("Run \"daxoctl --help\" for the commands."));
}

} // namespace

// Dispatches on the first argument: help and version are handled here, and any other name is
// looked up in the registered commands and run. Its UsageError and Failure exceptions are mapped
// to exit 2 and exit 1.
int main(int argc, char** argv)
{
    // Sign-in tokens pass through its memory too.
    daxo::forbidCoreDumps();
    // Core dumps are forbidden before the application object exists, so nothing later can dump.
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printShortUsage();
        return 2;
    }
    const QString name = args.takeFirst();
    // Help and version are recognised only in the first position; after a command name, they are
    // that command's arguments.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printHelp();
        return 0;
    }
    if (name == QLatin1String("--version")) {
        out(QStringLiteral("daxoctl " DAXO_VERSION));
        return 0;
    }
    const auto all = commands();
    // The lookup is by exact, case-sensitive name.
    const auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    if (it == all.end()) {
        err(QStringLiteral("daxoctl: unknown command %1").arg(name));
        printShortUsage();
        return 2;
    }
    try {
        // The Context is created inside the try, so UsageError and Failure thrown while building
        // it are reported like a command's own errors.
        Context context;
        return it->run(context, args);
    } catch (const UsageError& e) {
        // Usage errors are prefixed with the command name; a Failure's text is printed as it is.
        err(QStringLiteral("daxoctl %1: %2").arg(name, QString::fromUtf8(e.what())));
        return 2;
    } catch (const Failure& e) {
        err(QString::fromUtf8(e.what()));
        return 1;
    }
}
