#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace daxo::devservice {

class Auth;
class Router;
class Store;

// "document", "domain", "path_prefix" or "app".
bool isRuleKind(const std::string& word);

// Marks the device revoked (the first revocation's time stays); with a user,
// only that user's device. Returns the number of devices changed.
int revokeDevice(Store& store, const std::string& uuid, std::optional<std::int64_t> userId);

// The ledger: devices of an account, accepted activity blocks, matcher rules.
class Ledger {
public:
    Ledger(Store& store, Auth& auth);
    void addRoutes(Router& router);

private:
    void addDeviceRoutes(Router& router);
    void addBlockRoutes(Router& router);
    void addRuleRoutes(Router& router);

    Store& store_;
    Auth& auth_;
};

} // namespace daxo::devservice
