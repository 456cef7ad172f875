#include "ServiceCommand.h"

namespace daxoctl {

std::unique_ptr<daxo::APIClient> makeClient()
{
    return std::make_unique<daxo::APIClient>(daxo::ServiceConfig::fromEnvironment(), daxo::Keychain::shared());
}

daxo::Keychain& signedInKeychain()
{
    daxo::Keychain& keychain = daxo::Keychain::shared();
    if (!keychain.get(daxo::Keychain::Key::refresh))
        throw Failure(daxo::APIError::notSignedIn().text().toStdString());
    return keychain;
}

} // namespace daxoctl
