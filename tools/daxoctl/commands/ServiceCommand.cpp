#include "ServiceCommand.h"

namespace daxoctl {

std::unique_ptr<daxo::APIClient> makeClient()
{
    return std::make_unique<daxo::APIClient>(daxo::ServiceConfig::fromEnvironment(), daxo::Keychain::shared());
}

} // namespace daxoctl
