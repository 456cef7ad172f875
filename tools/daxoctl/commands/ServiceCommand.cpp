/*
 * Builds the service client and checks for a sign-in for the commands that talk to the service.
 * Both functions use the Context's keychain, so the client and the check see the same credentials.
 */
#include "ServiceCommand.h"

namespace daxoctl {

std::unique_ptr<daxo::APIClient> makeClient(Context& context)
{
    daxo::APIClient::Options options;
    options.network = &context.network();
    return std::make_unique<daxo::APIClient>(daxo::ServiceConfig::fromEnvironment(), context.keychain(), options);
}

daxo::Keychain& signedInKeychain(Context& context)
{
    daxo::Keychain& keychain = context.keychain();
    // Only the refresh entry is checked; when it is missing, the command fails with exit 1 and the
    // "not signed in" text.
    if (!keychain.get(daxo::Keychain::Key::refresh))
        throw Failure(daxo::APIError::notSignedIn().text().toStdString());
    return keychain;
}

} // namespace daxoctl
