/*
 * Registers every route on the server in a fixed order: JSON error handlers first, then sign-in,
 * ledger, directory, the time page and, when given, the test controls.
 */
#include "Service.h"

#include "Auth.h"
#include "TestControls.h"

namespace daxo::devservice {

Service::Service(httplib::Server& server, Store& store, Auth& auth, bool secureCookies, TestControls* controls)
    : router_(server, store, controls)
    , ledger_(store, auth)
    , directory_(store, auth)
    , timePage_(store, auth, secureCookies)
{
    Router::installErrorHandlers(server);
    auth.addRoutes(router_);
    ledger_.addRoutes(router_);
    directory_.addRoutes(router_);
    timePage_.addRoutes(router_);
    if (controls)
        controls->addRoutes(router_);
    // Registered last, after every specific route.
    router_.addFallbacks();
}

} // namespace daxo::devservice
