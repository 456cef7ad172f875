#pragma once

#include "Http.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace daxo::devservice {

class Router;
class Store;

struct User {
    std::int64_t id = 0;
    std::string email;
    // When the sign-in behind the token used happened (orderedMicros); refreshed
    // tokens keep the time of the sign-in they descend from.
    std::int64_t signedInUs = 0;
};

// One-time codes, bearer tokens and browser sessions. Codes and tokens are
// random; tokens are stored as SHA-256 digests, codes as digests keyed with a
// secret of this process. Guessing is bounded per address and asking for codes
// per address and per client, in a way that never voids a code its owner holds.
class Auth {
public:
    // Receives each new one-time code: the stand-in for sending an e-mail.
    using CodeSink = std::function<void(const std::string& email, const std::string& code)>;

    struct Limits {
        std::int64_t accessTtlSeconds = 900;
        int codeRequestsPerClient = 30; // per code lifetime
    };

    Auth(Store& store, Limits limits, CodeSink sink);

    void addRoutes(Router& router);

    // Lower-cased and trimmed; 400 when it is not a plausible address.
    static std::string normalizeEmail(const std::string& text);
    User userForEmail(const std::string& email);
    // An account that exists without a sign-in (seeded ones).
    void markVerified(std::int64_t userId);

    // 429 when the address or the client asked too often.
    void sendCode(const std::string& rawEmail, const std::string& client);
    // The user when the code is right; nullopt otherwise (five wrong tries end
    // the address's codes). 429 once the address had too many wrong tries.
    std::optional<User> checkCode(const std::string& rawEmail, const std::string& code);

    // The signed-in user of an API request; 401 otherwise.
    User requireBearer(const httplib::Request& req);

    std::string startBrowserSession(const User& user);
    std::optional<User> browserUser(const std::string& sessionToken);
    void endBrowserSession(const std::string& sessionToken);

    // Drops expired codes, old counts, and addresses never signed in with.
    void purgeStale();

private:
    std::string codeHash(const std::string& email, const std::string& code) const;
    Json issueTokens(const User& user, bool withRefresh);
    std::string storeToken(const User& user, const char* kind, std::int64_t ttlSeconds);
    std::optional<User> userForToken(const std::string& token, const char* kind);

    Store& store_;
    Limits limits_;
    CodeSink sink_;
    const std::string codeKey_;
};

} // namespace daxo::devservice
