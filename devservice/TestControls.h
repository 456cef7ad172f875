#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace daxo::devservice {

class Router;
class Store;

// Switches for client tests, served under "/__test/" only with --test-controls:
// request counts per path and ledger counts, injected failures or stalls for
// the next N requests (with a Retry-After if asked), the published update feed, revocation of a device or
// of an account's tokens, expiry of all access tokens.
class TestControls {
public:
    explicit TestControls(Store& store);

    void addRoutes(Router& router);
    // Counts every request (also unknown paths) by its path without the query.
    void count(const httplib::Request& req);
    // Applies a pending injection for the request's path; true when it answered.
    bool intercept(const httplib::Request& req, httplib::Response& res);
    // Wakes stalled requests so that the server can stop.
    void shutdown();

private:
    struct Injection {
        std::string method; // empty: any method
        int status = 0;     // 0: answer normally after the stall
        std::string body;
        std::string retryAfter; // empty: no Retry-After header
        int stallMs = 0;
        int remaining = 0;
    };

    Store& store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, long> counts_;
    std::map<std::string, Injection> injections_;
};

} // namespace daxo::devservice
