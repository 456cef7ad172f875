/*
 * Test-only endpoints and hooks for the request path. count() tallies a request by its path, and
 * intercept() uses up one pass of a pending injection and may stall or answer in place of the real
 * handler. The "/__test/fail" route fills the injection map that intercept() drains, both under
 * mutex_. shutdown() sets stopping_ and wakes any stall. The other routes write straight to the
 * store.
 */
#include "TestControls.h"

#include "Auth.h"
#include "Http.h"
#include "Ledger.h"
#include "Router.h"
#include "Store.h"

#include <chrono>

namespace daxo::devservice {
namespace {

constexpr int maxStallMs = 120000;
const char* const defaultDownloadUrl = "https://daxo.invalid/download/daxo-activity.tar.gz";

// Missing or null gives fallback. The range check reads the number as long long first, so a value
// such as 5000000000 is rejected instead of being narrowed by get<int>().
int requireInt(const Json& object, const char* key, int fallback, int min, int max)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max)
        badRequest(std::string(key) + ": expected a whole number from " + std::to_string(min) + " to "
                   + std::to_string(max));
    return it->get<int>();
}

} // namespace

TestControls::TestControls(Store& store)
    : store_(store)
{
}

void TestControls::count(const httplib::Request& req)
{
    if (req.path.rfind("/__test/", 0) == 0)
        return;
    std::lock_guard lock(mutex_);
    ++counts_[req.path];
}

bool TestControls::intercept(const httplib::Request& req, httplib::Response& res)
{
    // The injection is copied under the lock, so the stall and the answer below use the copy even
    // if another request removes or replaces the entry.
    Injection applied;
    {
        std::lock_guard lock(mutex_);
        const auto it = injections_.find(req.path);
        if (it == injections_.end() || (!it->second.method.empty() && it->second.method != req.method))
            return false;
        applied = it->second;
        // Each matching request uses one pass: with count 2 the second match removes the entry and
        // the third is served normally.
        if (--it->second.remaining <= 0)
            injections_.erase(it);
    }
    if (applied.stallMs > 0) {
        // wait_for releases mutex_ while waiting and returns early once shutdown() sets stopping_,
        // so a stall of up to two minutes does not hold up the server's stop.
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(applied.stallMs), [this] { return stopping_; });
    }
    // Status 0 is a pure stall: returning false lets the real handler answer afterwards.
    if (applied.status == 0)
        return false;
    res.status = applied.status;
    if (!applied.retryAfter.empty())
        res.set_header("Retry-After", applied.retryAfter);
    // The non-throwing parse marks invalid JSON as discarded, so such a body, including an empty
    // one, is sent as plain text.
    const bool isJson = !Json::parse(applied.body, nullptr, false).is_discarded();
    res.set_content(applied.body, isJson ? "application/json" : "text/plain");
    return true;
}

void TestControls::shutdown()
{
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
}

void TestControls::addRoutes(Router& router)
{
    router.get("/__test/stats", [this](const httplib::Request&, httplib::Response& res) {
        Json requests = Json::object();
        {
            std::lock_guard lock(mutex_);
            for (const auto& [path, n] : counts_)
                requests[path] = n;
        }
        // COUNT(*) always yields one row, so neither optional is empty.
        const auto rows = store_.queryOne("SELECT COUNT(*) FROM blocks");
        const auto distinct =
            store_.queryOne("SELECT COUNT(*) FROM (SELECT DISTINCT deviceUuid, clientBlockId FROM blocks)");
        sendJson(res, Json{{"requests", requests},
                           {"ledgerRows", rows->integer(0)},
                           {"distinctBlocks", distinct->integer(0)}});
    });

    // {"path", "method"?, "status"?, "body"?, "retryAfter"?, "stallMs"?, "count"?}; a count of 0 ends the
    // path's injection.
    router.postJson("/__test/fail", [this](const httplib::Request&, const Json& body, httplib::Response& res) {
        Injection injection;
        const std::string path = requireString(body, "path");
        if (path.empty() || path.front() != '/')
            badRequest("path: expected a path starting with /");
        // count is read twice: first allowing 0, which removes the path's injection, then with a
        // minimum of 1 for a new injection. A new injection replaces any earlier one for the same
        // path.
        if (requireInt(body, "count", 1, 0, 1000000) == 0) {
            std::lock_guard lock(mutex_);
            injections_.erase(path);
            return sendNoContent(res);
        }
        injection.method = optionalString(body, "method").value_or("");
        injection.status = requireInt(body, "status", 0, 0, 599);
        // Status 0 means no answer of its own; 1 to 99 are rejected.
        if (injection.status != 0 && injection.status < 100)
            badRequest("status: expected an HTTP status");
        injection.body = optionalString(body, "body").value_or("");
        injection.retryAfter = optionalString(body, "retryAfter").value_or("");
        injection.stallMs = requireInt(body, "stallMs", 0, 0, maxStallMs);
        injection.remaining = requireInt(body, "count", 1, 1, 1000000);
        if (injection.status == 0 && injection.stallMs == 0)
            badRequest("give a status, a stallMs or both");
        std::lock_guard lock(mutex_);
        injections_[path] = injection;
        sendNoContent(res);
    });

    // Publishes the update feed: {"version", "url"?, "notes"?}.
    router.postJson("/__test/appcast", [this](const httplib::Request&, const Json& body, httplib::Response& res) {
        const std::string version = requireString(body, "version");
        if (version.empty())
            badRequest("version: must not be empty");
        // CHECK (id = 1) allows a single feed row, which this upsert creates or overwrites. A
        // missing url falls back to the default download link, and missing notes become NULL.
        store_.run("INSERT INTO appcast (id, version, url, notes) VALUES (1, ?, ?, ?) ON CONFLICT (id) DO UPDATE "
                   "SET version = excluded.version, url = excluded.url, notes = excluded.notes",
                   {version, optionalString(body, "url").value_or(defaultDownloadUrl),
                    nullable(optionalString(body, "notes"))});
        sendNoContent(res);
    });

    router.postJson("/__test/revoke-device", [this](const httplib::Request&, const Json& body, httplib::Response& res) {
        // When no device is changed, the uuid is answered as unknown.
        if (revokeDevice(store_, requireString(body, "uuid"), std::nullopt) == 0)
            throw HttpError(404, "not_found", "no such device");
        sendNoContent(res);
    });

    // Ends every token of an account, as signing out everywhere would.
    router.postJson("/__test/revoke-tokens", [this](const httplib::Request&, const Json& body, httplib::Response& res) {
        const std::string email = Auth::normalizeEmail(requireString(body, "email"));
        // COALESCE keeps the time of tokens that were already retired. Those still count as
        // changed, so 404 comes only when the address has no account or no tokens.
        const int changed = store_.run(
            "UPDATE tokens SET retiredAt = COALESCE(retiredAt, ?) WHERE userId = (SELECT id FROM users WHERE email = ?)",
            {nowSeconds(), email});
        if (changed == 0)
            throw HttpError(404, "not_found", "no tokens for this address");
        sendNoContent(res);
    });

    // Every access token expires now: the next authenticated call needs a refresh.
    router.post("/__test/expire-access-tokens", [this](const httplib::Request&, httplib::Response& res) {
        // Only tokens that expire later than a second ago are moved, so tokens that have already
        // expired keep their own time.
        store_.run("UPDATE tokens SET expiresAt = ? WHERE kind = 'access' AND expiresAt > ?",
                   {nowSeconds() - 1, nowSeconds() - 1});
        sendNoContent(res);
    });
}

} // namespace daxo::devservice
