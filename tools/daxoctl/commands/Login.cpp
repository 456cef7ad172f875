// daxoctl login EMAIL: signs in with a one-time code read from standard input
// and registers this computer as a device of the account.
#include "RunningApp.h"
#include "ServiceCommand.h"
#include "storage/SettingsModel.h"

#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// The prompt goes to stderr and only when stdin is a terminal, so a code can also be piped in;
// only the first line is read, trimmed.
QString readCode()
{
    if (isatty(STDIN_FILENO)) {
        std::fputs("Code: ", stderr);
        std::fflush(stderr);
    }
    QTextStream in(stdin);
    const QString code = in.readLine().trimmed();
    if (code.isEmpty())
        throw daxoctl::UsageError("no one-time code on standard input");
    return code;
}

int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const QStringList words = args.positional();
    if (words.size() != 1 || words.first().trimmed().isEmpty())
        throw daxoctl::UsageError("takes one argument: EMAIL");
    const QString email = words.first().trimmed();

    const auto client = daxoctl::makeClient(context);
    // A non-persistent keychain only draws a warning; the sign-in still goes ahead.
    if (!context.keychain().isPersistent())
        daxoctl::err(QStringLiteral("No keychain (Secret Service) is available: the sign-in ends with this command."));
    // The steps run in order: request a code, verify it, then register the device. readCode() runs
    // only after the request has returned, because it is an argument of the second call.
    daxoctl::call(client->requestOTP(email));
    daxoctl::call(client->verifyOTP(email, readCode()));
    daxoctl::call(client->registerDevice(context.settings().deviceName()));
    // The running application is told last, once registration has succeeded.
    daxoctl::runningApp::tellCredentialsChanged();
    daxoctl::out(QStringLiteral("signed in as %1").arg(email));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("login"), QStringLiteral("EMAIL"), run,
        QStringLiteral("Signs in with a one-time code read from standard input and registers this computer.")}};

} // namespace
