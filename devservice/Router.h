#pragma once

#include <httplib.h>

#include <functional>
#include <string>

namespace daxo::devservice {

class Store;
class TestControls;

// Registers handlers so that each one runs with the test controls applied
// first, under the database lock, with HttpError turned into a JSON answer.
class Router {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    Router(httplib::Server& server, Store& store, TestControls* controls);

    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    void del(const std::string& pattern, Handler handler);

    // Every error answer (404, 413, a handler's 4xx) carries a JSON body.
    static void installErrorHandlers(httplib::Server& server);

private:
    httplib::Server::Handler wrap(Handler handler);

    httplib::Server& server_;
    Store& store_;
    TestControls* controls_;
};

} // namespace daxo::devservice
