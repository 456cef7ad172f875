#pragma once

#include "Directory.h"
#include "Ledger.h"
#include "Router.h"
#include "TimePage.h"

#include <httplib.h>

namespace daxo::devservice {

class Auth;
class Store;
class TestControls;

// Every route of the service on one server: sign-in, the ledger, the
// directory and update feed, the "/time" page and, when given, the test
// controls; then the fallbacks and the JSON error answers. The handlers
// refer to this object, which must outlive the server's serving.
class Service {
public:
    Service(httplib::Server& server, Store& store, Auth& auth, bool secureCookies, TestControls* controls);

private:
    Router router_;
    Ledger ledger_;
    Directory directory_;
    TimePage timePage_;
};

} // namespace daxo::devservice
