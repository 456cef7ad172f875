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
};

// One-time codes, bearer tokens and browser sessions. Codes and tokens are
// random and stored as SHA-256 digests only.
class Auth {
public:
    // Receives each new one-time code: the stand-in for sending an e-mail.
    using CodeSink = std::function<void(const std::string& email, const std::string& code)>;

    Auth(Store& store, std::int64_t accessTtlSeconds, CodeSink sink);

    void addRoutes(Router& router);

    // Lower-cased and trimmed; 400 when it is not a plausible address.
    static std::string normalizeEmail(const std::string& text);
    User userForEmail(const std::string& email);

    void sendCode(const std::string& rawEmail);
    // The user when the code is right; nullopt otherwise (five wrong tries end the code).
    std::optional<User> checkCode(const std::string& rawEmail, const std::string& code);

    // The signed-in user of an API request; 401 otherwise.
    User requireBearer(const httplib::Request& req);

    std::string startBrowserSession(std::int64_t userId);
    std::optional<User> browserUser(const std::string& sessionToken);
    void endBrowserSession(const std::string& sessionToken);

private:
    Json issueTokens(std::int64_t userId, bool withRefresh);
    std::string storeToken(std::int64_t userId, const char* kind, std::int64_t ttlSeconds);
    std::optional<User> userForToken(const std::string& token, const char* kind);

    Store& store_;
    std::int64_t accessTtl_;
    CodeSink sink_;
};

} // namespace daxo::devservice
