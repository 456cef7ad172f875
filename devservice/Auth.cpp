/*
 * Sign-in for the dev service, in two halves kept in the Store: one-time codes sent by e-mail, and
 * random bearer tokens. sendCode rate-limits per client and per address, stores only a keyed hash
 * of the code and hands the plain code to the sink. checkCode counts wrong tries, drops codes that
 * reach the limit, and on a match deletes every code of the user and marks them verified. Tokens
 * of kind access, refresh or browser are stored only as SHA-256 hashes; a refresh is rotated by
 * retiring the used one. purgeStale runs at construction and before each sendCode.
 */
#include "Auth.h"

#include "Crypto.h"
#include "Router.h"
#include "Store.h"

#include <algorithm>
#include <cctype>

namespace daxo::devservice {
namespace {

// A code's lifetime in seconds; also the window in which sent codes are counted against both send
// limits.
constexpr std::int64_t codeTtl = 600;
// Wrong tries that end every code of an address.
constexpr int maxWrongCodes = 5;
// Wrong tries of an address within attemptWindow, across all its codes.
constexpr int maxWrongCodesPerWindow = 10;
// One hour, after which a recorded wrong try stops counting and is purged.
constexpr std::int64_t attemptWindow = 3600;
// Codes sent to one address within a code's lifetime.
constexpr int maxCodesPerAddress = 5;
// A user never verified is purged after a day, but only once no code, token or failure row refers
// to them.
constexpr std::int64_t unverifiedTtl = 86400;
// Refresh tokens last 30 days and browser sessions 12 hours; the access lifetime comes from
// limits_ instead.
constexpr std::int64_t refreshTtl = 30 * 86400;
constexpr std::int64_t browserSessionTtl = 12 * 3600;

// [[noreturn]] lets callers write the check and the throw as one statement, with no return after
// it.
[[noreturn]] void unauthorized(const std::string& detail)
{
    throw HttpError(401, "unauthorized", detail);
}

[[noreturn]] void tooMany(const std::string& detail)
{
    throw HttpError(429, "too_many_requests", detail);
}

// Dereferences the row unchecked, so it is only used with COUNT(*) queries, which always yield
// exactly one row.
std::int64_t countOf(Store& store, const std::string& sql, std::initializer_list<SqlValue> params)
{
    return store.queryOne(sql, params)->integer(0);
}

} // namespace

Auth::Auth(Store& store, Limits limits, CodeSink sink)
    : store_(store), limits_(limits), sink_(std::move(sink)), codeKey_(crypto::newKey())
{
    // Clears rows left stale from earlier runs before the first request is served.
    purgeStale();
}

std::string Auth::normalizeEmail(const std::string& text)
{
    std::string email;
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // Both find calls return npos together on blank input, so last is only used when first is
    // valid.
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
    // Relies on a unique email column; insert-or-ignore then select makes repeated calls return
    // the same id.
    store_.run("INSERT INTO users (email, createdAt) VALUES (?, ?) ON CONFLICT (email) DO NOTHING",
               {email, nowSeconds()});
    const auto row = store_.queryOne("SELECT id FROM users WHERE email = ?", {email});
    return User{row->integer(0), email};
}

void Auth::markVerified(std::int64_t userId)
{
    // COALESCE keeps the first verification time on later sign-ins.
    store_.run("UPDATE users SET verifiedAt = COALESCE(verifiedAt, ?) WHERE id = ?", {nowSeconds(), userId});
}

std::string Auth::codeHash(const std::string& email, const std::string& code) const
{
    // Bound to the address, so equal codes of two users differ; keyed, so a
    // copy of the database does not give the six digits away.
    return crypto::hmacSha256Hex(codeKey_, email + "\n" + code);
}

// One transaction removes expired codes, requests too old to count against a limit, failures
// outside the window and abandoned unverified users, so these tables never show a half-purged
// state.
void Auth::purgeStale()
{
    const std::int64_t now = nowSeconds();
    Store::Transaction tx(store_);
    store_.run("DELETE FROM codes WHERE expiresAt <= ?", {now});
    store_.run("DELETE FROM codeRequests WHERE at <= ?", {now - codeTtl});
    store_.run("DELETE FROM codeFailures WHERE at <= ?", {now - attemptWindow});
    store_.run("DELETE FROM users WHERE verifiedAt IS NULL AND createdAt <= ? AND id NOT IN (SELECT userId FROM codes) "
               "AND id NOT IN (SELECT userId FROM tokens) AND id NOT IN (SELECT userId FROM codeFailures)",
               {now - unverifiedTtl});
    tx.commit();
}

void Auth::sendCode(const std::string& rawEmail, const std::string& client)
{
    const std::string email = normalizeEmail(rawEmail);
    purgeStale();
    const std::int64_t now = nowSeconds();
    // Both limits are checked before any user or code row is written, so a refused request leaves
    // nothing behind. Each accepted request adds one codeRequests row, counted by both checks:
    // with the per-address limit of 5, a sixth request within 600 s gets 429.
    if (countOf(store_, "SELECT COUNT(*) FROM codeRequests WHERE client = ? AND at > ?", {client, now - codeTtl})
        >= limits_.codeRequestsPerClient)
        tooMany("too many codes asked for from here; try again later");
    // The codes already sent stay valid: asking on someone's behalf never locks them out.
    if (countOf(store_, "SELECT COUNT(*) FROM codeRequests WHERE email = ? AND at > ?", {email, now - codeTtl})
        >= maxCodesPerAddress)
        tooMany("too many codes asked for this address; use one already sent or try again later");
    const User user = userForEmail(email);
    const std::string code = crypto::newCode();
    // Only the hash is stored; the plain code goes solely to the sink below.
    store_.run("INSERT INTO codes (userId, codeHash, expiresAt) VALUES (?, ?, ?)",
               {user.id, codeHash(email, code), now + codeTtl});
    store_.run("INSERT INTO codeRequests (email, client, at) VALUES (?, ?, ?)", {email, client, now});
    sink_(email, code);
}

std::optional<User> Auth::checkCode(const std::string& rawEmail, const std::string& code)
{
    const std::string email = normalizeEmail(rawEmail);
    const std::int64_t now = nowSeconds();
    Store::Transaction tx(store_);
    const auto row = store_.queryOne("SELECT id FROM users WHERE email = ?", {email});
    // An unknown address or one with no live code returns nullopt without recording a failure.
    if (!row || countOf(store_, "SELECT COUNT(*) FROM codes WHERE userId = ? AND expiresAt > ?", {row->integer(0), now}) == 0)
        return std::nullopt;
    const std::int64_t userId = row->integer(0);
    if (countOf(store_, "SELECT COUNT(*) FROM codeFailures WHERE userId = ? AND at > ?", {userId, now - attemptWindow})
        >= maxWrongCodesPerWindow)
        throw HttpError(429, "too_many_attempts", "too many wrong codes for this address; try again later");
    // On a wrong code every live code of the user gains a failure; at five a code is deleted. The
    // commit keeps these counts, since the function returns without throwing. Example: the fifth
    // wrong try lifts failures from 4 to 5, the code is deleted, and a further try finds no live
    // code.
    if (!store_.queryOne("SELECT 1 FROM codes WHERE userId = ? AND codeHash = ? AND expiresAt > ?",
                         {userId, codeHash(email, code), now})) {
        store_.run("INSERT INTO codeFailures (userId, at) VALUES (?, ?)", {userId, now});
        store_.run("UPDATE codes SET failures = failures + 1 WHERE userId = ?", {userId});
        store_.run("DELETE FROM codes WHERE userId = ? AND failures >= ?", {userId, std::int64_t{maxWrongCodes}});
        tx.commit();
        return std::nullopt;
    }
    // Deleting all codes makes a correct code single-use and voids any others sent; signedInUs
    // stamps this sign-in for the tokens issued from it.
    store_.run("DELETE FROM codes WHERE userId = ?", {userId});
    markVerified(userId);
    tx.commit();
    return User{userId, email, orderedMicros()};
}

// The caller gets the raw token; the table holds only its hash. signedInUs is copied from the
// user, so tokens from a refresh keep the original sign-in time.
std::string Auth::storeToken(const User& user, const char* kind, std::int64_t ttlSeconds)
{
    const std::string token = crypto::newToken();
    store_.run("INSERT INTO tokens (hash, userId, kind, expiresAt, signedInUs) VALUES (?, ?, ?, ?, ?)",
               {crypto::sha256Hex(token), user.id, std::string(kind), nowSeconds() + ttlSeconds, user.signedInUs});
    return token;
}

Json Auth::issueTokens(const User& user, bool withRefresh)
{
    // Long-expired rows serve no check any more.
    store_.run("DELETE FROM tokens WHERE expiresAt < ?", {nowSeconds() - 86400});
    // Access is always issued; refresh only when withRefresh is set.
    Json pair{{"access", storeToken(user, "access", limits_.accessTtlSeconds)}};
    if (withRefresh)
        pair["refresh"] = storeToken(user, "refresh", refreshTtl);
    return pair;
}

std::optional<User> Auth::userForToken(const std::string& token, const char* kind)
{
    // The kind filter keeps a refresh or browser token from serving as a bearer; retiredAt rejects
    // a refresh token already used.
    const auto row = store_.queryOne(
        "SELECT users.id, users.email, tokens.signedInUs FROM tokens JOIN users ON users.id = tokens.userId "
        "WHERE tokens.hash = ? AND tokens.kind = ? AND tokens.expiresAt > ? AND tokens.retiredAt IS NULL",
        {crypto::sha256Hex(token), std::string(kind), nowSeconds()});
    if (!row)
        return std::nullopt;
    return User{row->integer(0), row->text(1), row->integer(2)};
}

User Auth::requireBearer(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Authorization");
    static const std::string scheme = "bearer ";
    // Compares the prefix case-insensitively; a header of only "Bearer " fails the size test
    // rather than passing an empty token.
    if (header.size() <= scheme.size()
        || !std::equal(scheme.begin(), scheme.end(), header.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        unauthorized("missing bearer token");
    const auto user = userForToken(header.substr(scheme.size()), "access");
    if (!user)
        unauthorized("unknown or expired access token");
    return *user;
}

std::string Auth::startBrowserSession(const User& user)
{
    return storeToken(user, "browser", browserSessionTtl);
}

std::optional<User> Auth::browserUser(const std::string& sessionToken)
{
    return userForToken(sessionToken, "browser");
}

void Auth::endBrowserSession(const std::string& sessionToken)
{
    // Browser sessions are deleted, not retired, and only rows of kind browser match.
    store_.run("DELETE FROM tokens WHERE hash = ? AND kind = 'browser'", {crypto::sha256Hex(sessionToken)});
}

void Auth::addRoutes(Router& router)
{
    router.postJson("/auth/generate-otp", [this](const httplib::Request& req, const Json& body, httplib::Response& res) {
        // The client for the per-client limit is the remote address.
        sendCode(requireString(body, "email"), req.remote_addr);
        sendJson(res, Json{{"sent", true}});
    });

    router.postJson("/auth/verify-otp", [this](const httplib::Request& req, const Json& body, httplib::Response& res) {
        const std::string email = requireString(body, "email");
        const std::string code = requireString(body, "otp");
        const auto user = checkCode(email, code);
        if (!user)
            unauthorized("invalid or expired code");
        // Only native clients can keep a refresh token safe.
        const bool native = req.get_header_value("X-Daxo-Client").rfind("native", 0) == 0;
        sendJson(res, issueTokens(*user, native));
    });

    router.postJson("/auth/token/refresh", [this](const httplib::Request&, const Json& body, httplib::Response& res) {
        const std::string token = requireString(body, "refresh");
        // Lookup, retiring and issuing share one transaction, and the reply is sent only after the
        // commit, so a token is never both reused and replaced.
        Store::Transaction tx(store_);
        const auto user = userForToken(token, "refresh");
        if (!user)
            unauthorized("unknown, used or revoked refresh token");
        store_.run("UPDATE tokens SET retiredAt = ? WHERE hash = ?", {nowSeconds(), crypto::sha256Hex(token)});
        const Json pair = issueTokens(*user, true);
        tx.commit();
        sendJson(res, pair);
    });
}

} // namespace daxo::devservice
