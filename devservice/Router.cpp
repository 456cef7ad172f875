/*
 * Wraps httplib route registration so every handler passes through the same steps: the body is
 * read under a size limit, test controls may answer first, the store's mutex is held while the
 * handler runs, and an HttpError becomes a JSON error answer. Error statuses set by httplib itself
 * are given JSON bodies through installErrorHandlers.
 */
#include "Router.h"

#include "GuardedServer.h"
#include "Store.h"
#include "TestControls.h"

namespace daxo::devservice {
namespace {

// Gives the "error" word for statuses httplib or readBody produce on their own; handler errors
// carry their own word.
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
    case 415: return "unsupported_media_type";
    case 416: return "range_not_satisfiable";
    // Unlisted statuses get a general word: 409 gives "error", 503 gives "server_error".
    default: return status >= 500 ? "server_error" : "error";
    }
}

// A prefix test, so "application/x-www-form-urlencoded; charset=utf-8" also counts as a form.
bool isForm(const httplib::Request& req)
{
    return req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

// Reads the whole body, inflated when it is compressed; 0 when it is had,
// otherwise the status to answer: 413 past the limit, else httplib's own
// for a broken framing or an unknown encoding.
int readBody(const httplib::ContentReader& reader, const httplib::Response& res, std::string& body)
{
    // Tells our own limit apart from other reasons the reader stopped.
    bool tooLarge = false;
    const bool whole = reader([&](const char* data, std::size_t size) {
        // A body of exactly maxBodyBytes is accepted; one byte more stops the reader by returning
        // false.
        if (body.size() + size > Router::maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    });
    // An empty body also comes back as 0.
    if (whole)
        return 0;
    // httplib may already have set 413 from its own payload limit.
    if (tooLarge || res.status == 413)
        return 413;
    // A read failure without an error status still answers 400.
    return res.status >= 400 ? res.status : 400;
}

} // namespace

Router::Router(httplib::Server& server, Store& store, TestControls* controls)
    : server_(server), store_(store), controls_(controls)
{
}

// Reads the body here because handlers registered with a content reader get the request without
// it.
httplib::Server::HandlerWithContentReader Router::withBody(Work work)
{
    return [work = std::move(work)](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& reader) {
        // The copy carries the body and the parsed form fields to the handler.
        httplib::Request full = req;
        if (const int status = readBody(reader, res, full.body)) {
            // What is left of the body must not be taken for the next request.
            GuardedServer::closeAfterAnswer();
            // Tells the client as well that the connection ends with this answer.
            res.set_header("Connection", "close");
            return sendError(res, status, wordForStatus(status),
                             status == 413 ? "the body is larger than 5 MB" : "the body could not be read");
        }
        // Form fields are added to the request's params, next to the query parameters.
        if (isForm(full))
            httplib::detail::parse_query_text(full.body, full.params);
        work(full, res);
    };
}

// Test controls take precedence over the handler and over the lock.
void Router::serve(const httplib::Request& req, httplib::Response& res, const std::function<void()>& work)
{
    if (controls_ && controls_->intercept(req, res))
        return;
    // Only errors thrown inside work are turned into answers here; anything else is left to the
    // exception handler.
    try {
        work();
    } catch (const HttpError& e) {
        sendError(res, e.status, e.word, e.what());
    } catch (const std::exception&) {
        // The cause stays private: it may quote stored values.
        sendError(res, 500, "server_error", "the service failed to handle the request");
    }
}

// GET requests are registered without a content reader, so a GET body is not read through
// readBody.
void Router::get(const std::string& pattern, Handler handler)
{
    server_.Get(pattern, [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        serve(req, res, [&] {
            std::lock_guard lock(store_.mutex());
            handler(req, res);
        });
    });
}

void Router::post(const std::string& pattern, Handler handler)
{
    // Form posts run the handler under the lock once the body is read and its fields parsed.
    server_.Post(pattern, withBody([this, handler = std::move(handler)](const httplib::Request& req,
                                                                        httplib::Response& res) {
        serve(req, res, [&] {
            std::lock_guard lock(store_.mutex());
            handler(req, res);
        });
    }));
}

void Router::postJson(const std::string& pattern, JsonHandler handler)
{
    server_.Post(pattern, withBody([this, handler = std::move(handler)](const httplib::Request& req,
                                                                        httplib::Response& res) {
        serve(req, res, [&] {
            // Parsed outside the lock so a slow or large body doesn't hold up other requests; a
            // non-object body throws HttpError before locking.
            const Json body = parseObject(req);
            std::lock_guard lock(store_.mutex());
            handler(req, body, res);
        });
    }));
}

void Router::del(const std::string& pattern, Handler handler)
{
    // DELETE also drains its body under the size limit, since a body left behind would be read as
    // the next request.
    server_.Delete(pattern, withBody([this, handler = std::move(handler)](const httplib::Request& req,
                                                                          httplib::Response& res) {
        serve(req, res, [&] {
            std::lock_guard lock(store_.mutex());
            handler(req, res);
        });
    }));
}

// httplib tries handlers in the order they were added, so these catch-all patterns would hide
// later routes if added before them.
void Router::addFallbacks()
{
    // Draining the body keeps an unread body on a keep-alive connection from being taken as the
    // next request.
    const auto notFound = withBody([](const httplib::Request&, httplib::Response& res) {
        sendError(res, 404, "not_found", "no such path");
    });
    // GET is left out; unmatched GETs reach the error handler's 404.
    server_.Post(".*", notFound);
    server_.Put(".*", notFound);
    server_.Patch(".*", notFound);
    server_.Delete(".*", notFound);
}

// Covers answers produced outside serve, such as unmatched GETs and httplib's own framing errors.
void Router::installErrorHandlers(httplib::Server& server)
{
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // A body already present (for example one written by sendError) is kept as is.
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        const std::string word = wordForStatus(res.status);
        sendError(res, res.status, word, word == "not_found" ? "no such path" : word);
        return httplib::Server::HandlerResponse::Handled;
    }));
    // The exception itself is dropped so no detail reaches the client.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendError(res, 500, "server_error", "the service failed to handle the request");
    });
}

} // namespace daxo::devservice
