#pragma once

#include <string>

namespace daxo::devservice {

class Auth;
class Router;
class Store;

// "document", "domain", "path_prefix" or "app".
bool isRuleKind(const std::string& word);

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
