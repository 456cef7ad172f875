// daxoctl logout: forgets the tokens, the e-mail and the device uuid, as
// signing out does; the device key stays for the next sign-in.
#include "RunningApp.h"
#include "ServiceCommand.h"

namespace {

int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args(arguments).expectNoMore();
    daxoctl::makeClient(context)->clearCredentials();
    daxoctl::runningApp::tellCredentialsChanged();
    daxoctl::out(QStringLiteral("signed out"));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("logout"), QString(), run,
        QStringLiteral("Signs out: forgets the sign-in, keeps the device key.")}};

} // namespace
