#include "Auth.h"

#include "Crypto.h"
#include "Router.h"
#include "Store.h"

#include <algorithm>
#include <cctype>

namespace daxo::devservice {
namespace {

constexpr std::int64_t codeTtl = 600;
constexpr int maxWrongCodes = 5;
constexpr std::int64_t refreshTtl = 30 * 86400;
constexpr std::int64_t browserSessionTtl = 12 * 3600;

// The digest of a code is bound to its address, so equal codes of two users differ.
std::string codeHash(const std::string& email, const std::string& code)
{
    return crypto::sha256Hex(email + "\n" + code);
}

[[noreturn]] void unauthorized(const std::string& detail)
{
    throw HttpError(401, "unauthorized", detail);
}

} // namespace

Auth::Auth(Store& store, std::int64_t accessTtlSeconds, CodeSink sink)
    : store_(store), accessTtl_(accessTtlSeconds), sink_(std::move(sink))
{
}

std::string Auth::normalizeEmail(const std::string& text)
{
    std::string email;
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first != std::string::npos)
        email = text.substr(first, last - first + 1);
    std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto at = email.find('@');
    const bool plain = std::none_of(email.begin(), email.end(),
                                    [](unsigned char c) { return c <= ' ' || c == 0x7f || c == '<' || c == '>'; });
    if (email.size() > 254 || !plain || at == std::string::npos || at == 0 || at + 1 == email.size()
        || email.find('@', at + 1) != std::string::npos)
        badRequest("email: expected an e-mail address");
    return email;
}

User Auth::userForEmail(const std::string& email)
{
    store_.run("INSERT INTO users (email, createdAt) VALUES (?, ?) ON CONFLICT (email) DO NOTHING",
               {email, nowSeconds()});
    const auto row = store_.queryOne("SELECT id FROM users WHERE email = ?", {email});
    return User{row->integer(0), email};
}

void Auth::sendCode(const std::string& rawEmail)
{
    const std::string email = normalizeEmail(rawEmail);
    const User user = userForEmail(email);
    const std::string code = crypto::newCode();
    store_.run("INSERT INTO otps (userId, codeHash, expiresAt, failures) VALUES (?, ?, ?, 0) "
               "ON CONFLICT (userId) DO UPDATE SET codeHash = excluded.codeHash, "
               "expiresAt = excluded.expiresAt, failures = 0",
               {user.id, codeHash(email, code), nowSeconds() + codeTtl});
    sink_(email, code);
}

std::optional<User> Auth::checkCode(const std::string& rawEmail, const std::string& code)
{
    const std::string email = normalizeEmail(rawEmail);
    Store::Transaction tx(store_);
    const auto row = store_.queryOne(
        "SELECT users.id, otps.codeHash, otps.expiresAt, otps.failures FROM users "
        "JOIN otps ON otps.userId = users.id WHERE users.email = ?",
        {email});
    if (!row || row->integer(2) <= nowSeconds())
        return std::nullopt;
    const std::int64_t userId = row->integer(0);
    if (row->text(1) != codeHash(email, code)) {
        if (row->integer(3) + 1 >= maxWrongCodes)
            store_.run("DELETE FROM otps WHERE userId = ?", {userId});
        else
            store_.run("UPDATE otps SET failures = failures + 1 WHERE userId = ?", {userId});
        tx.commit();
        return std::nullopt;
    }
    store_.run("DELETE FROM otps WHERE userId = ?", {userId});
    tx.commit();
    return User{userId, email};
}

std::string Auth::storeToken(std::int64_t userId, const char* kind, std::int64_t ttlSeconds)
{
    const std::string token = crypto::newToken();
    store_.run("INSERT INTO tokens (hash, userId, kind, expiresAt) VALUES (?, ?, ?, ?)",
               {crypto::sha256Hex(token), userId, std::string(kind), nowSeconds() + ttlSeconds});
    return token;
}

Json Auth::issueTokens(std::int64_t userId, bool withRefresh)
{
    // Long-expired rows serve no check any more.
    store_.run("DELETE FROM tokens WHERE expiresAt < ?", {nowSeconds() - 86400});
    Json pair{{"access", storeToken(userId, "access", accessTtl_)}};
    if (withRefresh)
        pair["refresh"] = storeToken(userId, "refresh", refreshTtl);
    return pair;
}

std::optional<User> Auth::userForToken(const std::string& token, const char* kind)
{
    const auto row = store_.queryOne(
        "SELECT users.id, users.email FROM tokens JOIN users ON users.id = tokens.userId "
        "WHERE tokens.hash = ? AND tokens.kind = ? AND tokens.expiresAt > ? AND tokens.retiredAt IS NULL",
        {crypto::sha256Hex(token), std::string(kind), nowSeconds()});
    if (!row)
        return std::nullopt;
    return User{row->integer(0), row->text(1)};
}

User Auth::requireBearer(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Authorization");
    static const std::string scheme = "bearer ";
    if (header.size() <= scheme.size()
        || !std::equal(scheme.begin(), scheme.end(), header.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        unauthorized("missing bearer token");
    const auto user = userForToken(header.substr(scheme.size()), "access");
    if (!user)
        unauthorized("unknown or expired access token");
    return *user;
}

std::string Auth::startBrowserSession(std::int64_t userId)
{
    return storeToken(userId, "browser", browserSessionTtl);
}

std::optional<User> Auth::browserUser(const std::string& sessionToken)
{
    return userForToken(sessionToken, "browser");
}

void Auth::endBrowserSession(const std::string& sessionToken)
{
    store_.run("DELETE FROM tokens WHERE hash = ? AND kind = 'browser'", {crypto::sha256Hex(sessionToken)});
}

void Auth::addRoutes(Router& router)
{
    router.post("/auth/generate-otp", [this](const httplib::Request& req, httplib::Response& res) {
        sendCode(requireString(parseObject(req), "email"));
        sendJson(res, Json{{"sent", true}});
    });

    router.post("/auth/verify-otp", [this](const httplib::Request& req, httplib::Response& res) {
        const Json body = parseObject(req);
        const std::string email = requireString(body, "email");
        const std::string code = requireString(body, "otp");
        const auto user = checkCode(email, code);
        if (!user)
            unauthorized("invalid or expired code");
        // Only native clients can keep a refresh token safe.
        const bool native = req.get_header_value("X-Daxo-Client").rfind("native", 0) == 0;
        sendJson(res, issueTokens(user->id, native));
    });

    router.post("/auth/token/refresh", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string token = requireString(parseObject(req), "refresh");
        Store::Transaction tx(store_);
        const auto user = userForToken(token, "refresh");
        if (!user)
            unauthorized("unknown, used or revoked refresh token");
        store_.run("UPDATE tokens SET retiredAt = ? WHERE hash = ?", {nowSeconds(), crypto::sha256Hex(token)});
        const Json pair = issueTokens(user->id, true);
        tx.commit();
        sendJson(res, pair);
    });
}

} // namespace daxo::devservice
