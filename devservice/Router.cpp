#include "Router.h"

#include "Http.h"
#include "Store.h"
#include "TestControls.h"

namespace daxo::devservice {
namespace {

std::string wordForStatus(int status)
{
    switch (status) {
    case 400: return "bad_request";
    case 401: return "unauthorized";
    case 403: return "forbidden";
    case 404: return "not_found";
    case 405: return "method_not_allowed";
    case 413: return "payload_too_large";
    case 414: return "uri_too_long";
    case 416: return "range_not_satisfiable";
    default: return status >= 500 ? "server_error" : "error";
    }
}

} // namespace

Router::Router(httplib::Server& server, Store& store, TestControls* controls)
    : server_(server), store_(store), controls_(controls)
{
}

httplib::Server::Handler Router::wrap(Handler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        if (controls_ && controls_->intercept(req, res))
            return;
        try {
            std::lock_guard lock(store_.mutex());
            handler(req, res);
        } catch (const HttpError& e) {
            sendError(res, e.status, e.word, e.what());
        } catch (const std::exception&) {
            // The cause stays private: it may quote stored values.
            sendError(res, 500, "server_error", "the service failed to handle the request");
        }
    };
}

void Router::get(const std::string& pattern, Handler handler)
{
    server_.Get(pattern, wrap(std::move(handler)));
}

void Router::post(const std::string& pattern, Handler handler)
{
    server_.Post(pattern, wrap(std::move(handler)));
}

void Router::del(const std::string& pattern, Handler handler)
{
    server_.Delete(pattern, wrap(std::move(handler)));
}

void Router::installErrorHandlers(httplib::Server& server)
{
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        const std::string word = wordForStatus(res.status);
        sendError(res, res.status, word, word == "not_found" ? "no such path" : word);
        return httplib::Server::HandlerResponse::Handled;
    }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendError(res, 500, "server_error", "the service failed to handle the request");
    });
}

} // namespace daxo::devservice
