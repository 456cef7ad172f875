#pragma once

#include <httplib.h>

#include <string>

namespace daxo::devservice {

class Auth;
class Router;
class Store;
struct User;

// "/time": the accepted hours per project and day, behind a browser sign-in
// with the same one-time codes; the session lives in an HttpOnly cookie.
class TimePage {
public:
    TimePage(Store& store, Auth& auth, bool secureCookies);
    void addRoutes(Router& router);

private:
    void requireSameOrigin(const httplib::Request& req) const;
    std::string hoursPage(const User& user);

    Store& store_;
    Auth& auth_;
    bool secureCookies_;
};

} // namespace daxo::devservice
