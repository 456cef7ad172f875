#pragma once

namespace daxo::devservice {

class Auth;
class Router;
class Store;

// The account's projects (folders), contacts and companies, and the update feed.
class Directory {
public:
    Directory(Store& store, Auth& auth);
    void addRoutes(Router& router);

private:
    Store& store_;
    Auth& auth_;
};

} // namespace daxo::devservice
