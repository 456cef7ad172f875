#pragma once

#include "Http.h"

#include <httplib.h>

#include <functional>
#include <string>

namespace daxo::devservice {

class Store;
class TestControls;

// Registers handlers so that each one runs with the test controls applied
// first, under the database lock, with HttpError turned into a JSON answer.
// Request bodies are read here, up to maxBodyBytes whatever their framing or
// encoding, and JSON bodies are parsed before the lock is taken.
class Router {
public:
    static constexpr std::size_t maxBodyBytes = 5 * 1024 * 1024;

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    using JsonHandler = std::function<void(const httplib::Request&, const Json& body, httplib::Response&)>;

    Router(httplib::Server& server, Store& store, TestControls* controls);

    void get(const std::string& pattern, Handler handler);
    // A form post: the body's fields are in the request's params.
    void post(const std::string& pattern, Handler handler);
    // A post whose body must be a JSON object.
    void postJson(const std::string& pattern, JsonHandler handler);
    void del(const std::string& pattern, Handler handler);
    // Bodies sent to paths no handler takes are read under the same limit;
    // call after every route is added.
    void addFallbacks();

    // Every error answer (404, 413, a handler's 4xx) carries a JSON body.
    static void installErrorHandlers(httplib::Server& server);

private:
    using Work = std::function<void(const httplib::Request&, httplib::Response&)>;
    httplib::Server::HandlerWithContentReader withBody(Work work);
    void serve(const httplib::Request& req, httplib::Response& res, const std::function<void()>& work);

    httplib::Server& server_;
    Store& store_;
    TestControls* controls_;
};

} // namespace daxo::devservice
