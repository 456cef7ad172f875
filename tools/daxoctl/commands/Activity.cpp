// daxoctl status | pause | resume: talk to the running DAXO Activity over the
// session bus, e.g. from a keyboard shortcut or a panel bar.
#include "Command.h"
#include "RunningApp.h"

#include <QDBusVariant>
#include <QDate>
#include <QDateTime>

#include <algorithm>

using namespace daxoctl;

namespace {

using runningApp::call;
using runningApp::interfaceName;

// Status is read through the standard Properties interface; Get answers with a QDBusVariant, which
// is unwrapped before printing.
int status(const QStringList& arguments)
{
    Args(arguments).expectNoMore();
    const QVariant value = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {interfaceName, QStringLiteral("Status")});
    out(value.value<QDBusVariant>().variant().toString());
    return 0;
}

// The options are taken before expectNoMore(), so any other word fails. At most one choice is
// allowed, and the result is in seconds: --for 90 gives 5400.
qlonglong pauseSeconds(Args& args)
{
    const std::optional<QString> minutes = args.option(QStringLiteral("--for"));
    const bool today = args.flag(QStringLiteral("--today"));
    const bool untilResumed = args.flag(QStringLiteral("--until-resumed"));
    args.expectNoMore();
    if (int(minutes.has_value()) + int(today) + int(untilResumed) > 1)
        throw UsageError("choose one of --for MINUTES, --today, --until-resumed");
    if (minutes) {
        bool ok = false;
        const qlonglong value = minutes->toLongLong(&ok);
        if (!ok || value <= 0 || value > 525600)
            throw UsageError(QStringLiteral("not a number of minutes from 1 to 525600: %1").arg(*minutes).toStdString());
        return value * 60;
    }
    if (today) {
        // Until the start of the local day plus 24 hours, as the panel's choice.
        const QDateTime now = QDateTime::currentDateTime();
        // At 22:00 this gives 7200 s. The floor of 1 keeps the result positive, so it can never be
        // read as 0, which means until resumed.
        return std::max<qlonglong>(1, now.secsTo(now.date().startOfDay().addSecs(86400)));
    }
    // No option at all lands here too.
    return 0; // until resumed
}

int pause(const QStringList& arguments)
{
    Args args(arguments);
    // pauseSeconds runs before the call is made, so a usage error is thrown before the bus is
    // touched.
    call(interfaceName, QStringLiteral("Pause"), {pauseSeconds(args)});
    return 0;
}

int resume(const QStringList& arguments)
{
    Args(arguments).expectNoMore();
    call(interfaceName, QStringLiteral("Resume"), {});
    return 0;
}

const Registration statusReg{{"status", "", status, "Prints the running application's status line."}};
const Registration pauseReg{{"pause", "[--for MINUTES | --today | --until-resumed]", pause,
                             "Pauses tracking, until resumed when no option is given."}};
const Registration resumeReg{{"resume", "", resume, "Resumes tracking."}};

} // namespace
