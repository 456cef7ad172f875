#include "support/ServiceFixture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

namespace daxo::test {
namespace {

// Rows of a query on the service's data file, each row's columns joined by "|".
std::vector<std::string> rowsOf(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int columns, char** values, char**) {
                std::string row;
                for (int i = 0; i < columns; ++i)
                    row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
                static_cast<std::vector<std::string>*>(out)->push_back(row);
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

class AuthTests : public ServiceFixture {
protected:
    void SetUp() override { startService(); }

    httplib::Result verify(const std::string& email, const std::string& code, bool native = true)
    {
        httplib::Headers headers;
        if (native)
            headers.emplace("X-Daxo-Client", "native-linux/0.1.0");
        return http->Post("/auth/verify-otp", headers, Json{{"email", email}, {"otp", code}}.dump(),
                          "application/json");
    }

    std::string requestCode(const std::string& email)
    {
        const auto res = http->Post("/auth/generate-otp", Json{{"email", email}}.dump(), "application/json");
        EXPECT_EQ(res->status, 200);
        const std::string code = service.waitForOtp(email);
        EXPECT_EQ(res->body.find(code), std::string::npos) << "the code must only reach the e-mail";
        return code;
    }

    int statusOf(const std::string& path, const std::string& access)
    {
        return http->Get(path, auth(access))->status;
    }
};

TEST_F(AuthTests, SignInPrintsASixDigitCodeAndNothingElse)
{
    EXPECT_EQ(service.url().rfind("http://127.0.0.1:", 0), 0u);
    const std::string code = requestCode("Ada@Example.com");
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    const auto res = verify("ada@example.com", code);
    ASSERT_EQ(res->status, 200);
    EXPECT_TRUE(bodyOf(res)["access"].is_string());
    EXPECT_TRUE(bodyOf(res)["refresh"].is_string());
    EXPECT_TRUE(service.otherOutput().empty());
}

TEST_F(AuthTests, RefreshTokenOnlyForNativeClients)
{
    const auto res = verify("web@example.com", requestCode("web@example.com"), false);
    ASSERT_EQ(res->status, 200);
    EXPECT_TRUE(bodyOf(res)["access"].is_string());
    EXPECT_FALSE(bodyOf(res).contains("refresh"));
}

TEST_F(AuthTests, CodesAreSingleUseAndFiveWrongTriesEndThem)
{
    const std::string code = requestCode("eve@example.com");
    ASSERT_EQ(verify("eve@example.com", code)->status, 200);
    EXPECT_EQ(verify("eve@example.com", code)->status, 401) << "a used code";

    const std::string next = requestCode("eve@example.com");
    const std::string wrong = next == "000000" ? "000001" : "000000";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(verify("eve@example.com", wrong)->status, 401);
    EXPECT_EQ(verify("eve@example.com", next)->status, 401) << "five wrong codes end the code";

    // A new code works again, and four wrong tries do not end it.
    const std::string fresh = requestCode("eve@example.com");
    for (int i = 0; i < 4; ++i)
        verify("eve@example.com", fresh == "000000" ? "000001" : "000000");
    EXPECT_EQ(verify("eve@example.com", fresh)->status, 200);
}

TEST_F(AuthTests, CodesAskedForByOthersNeverLockTheOwnerOut)
{
    // Someone asks for Ada's codes again and again: each is mailed to Ada,
    // none voids another, and after five the address gets no more for now.
    std::vector<std::string> codes;
    for (int i = 0; i < 5; ++i)
        codes.push_back(requestCode("ada@example.com"));
    const auto refused = http->Post("/auth/generate-otp", Json{{"email", "ada@example.com"}}.dump(), "application/json");
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(bodyOf(refused)["error"], "too_many_requests");
    EXPECT_EQ(verify("ada@example.com", codes.front())->status, 200) << "the first code still works";
    EXPECT_EQ(verify("ada@example.com", codes.back())->status, 401) << "a sign-in ends the address's codes";
    EXPECT_EQ(requestCode("bob@example.com").size(), 6u) << "other addresses are not affected";
}

TEST_F(AuthTests, WrongCodesAreLimitedPerAddressAcrossCodes)
{
    const auto wrongFor = [](const std::string& code) { return code == "000000" ? "000001" : "000000"; };
    for (int round = 0; round < 2; ++round) {
        const std::string code = requestCode("eve@example.com");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(verify("eve@example.com", wrongFor(code))->status, 401);
    }
    // Ten wrong tries: a new code does not buy more.
    const std::string code = requestCode("eve@example.com");
    const auto res = verify("eve@example.com", code);
    EXPECT_EQ(res->status, 429);
    EXPECT_EQ(bodyOf(res)["error"], "too_many_attempts");
    EXPECT_EQ(verify("bob@example.com", requestCode("bob@example.com"))->status, 200);
}

TEST_F(AuthTests, UnknownAddressAndNoCodeAreRefused)
{
    EXPECT_EQ(verify("nobody@example.com", "123456")->status, 401);
    const auto res = http->Post("/auth/generate-otp", Json{{"email", "not an address"}}.dump(), "application/json");
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(bodyOf(res)["error"], "bad_request");
}

TEST_F(AuthTests, RefreshRotatesAndRefusesUsedOrUnknownTokens)
{
    const Json first = signIn("rota@example.com");
    const auto refresh = [&](const std::string& token) {
        return http->Post("/auth/token/refresh", Json{{"refresh", token}}.dump(), "application/json");
    };
    const auto res = refresh(first["refresh"]);
    ASSERT_EQ(res->status, 200);
    const Json second = bodyOf(res);
    EXPECT_NE(second["access"], first["access"]);
    EXPECT_NE(second["refresh"], first["refresh"]);
    EXPECT_EQ(statusOf("/ledger/devices/", second["access"]), 200);

    EXPECT_EQ(refresh(first["refresh"])->status, 401) << "a used refresh token";
    EXPECT_EQ(refresh("made-up")->status, 401);
    EXPECT_EQ(refresh(first["access"])->status, 401) << "an access token is no refresh token";
    EXPECT_EQ(refresh(second["refresh"])->status, 200);
}

TEST_F(AuthTests, RevokedTokensAreRefused)
{
    const Json tokens = signIn("gone@example.com");
    const Json other = signIn("stays@example.com");
    service.revokeTokens("Gone@Example.com");
    EXPECT_EQ(statusOf("/ledger/devices/", tokens["access"]), 401);
    EXPECT_EQ(http->Post("/auth/token/refresh", Json{{"refresh", tokens["refresh"]}}.dump(), "application/json")->status,
              401);
    EXPECT_EQ(statusOf("/ledger/devices/", other["access"]), 200);
}

TEST_F(AuthTests, BearerTokenIsChecked)
{
    const Json tokens = signIn("bear@example.com");
    EXPECT_EQ(http->Get("/ledger/devices/")->status, 401);
    EXPECT_EQ(statusOf("/ledger/devices/", "unknown"), 401);
    EXPECT_EQ(statusOf("/ledger/devices/", tokens["refresh"]), 401);
    EXPECT_EQ(http->Get("/ledger/devices/", {{"Authorization", "Basic abc"}})->status, 401);
    EXPECT_EQ(statusOf("/ledger/devices/", tokens["access"]), 200);
    EXPECT_EQ(http->Get("/ledger/devices/", {{"Authorization", "bearer " + tokens["access"].get<std::string>()}})->status,
              200);

    service.expireAccessTokens();
    const auto expired = http->Get("/ledger/devices/", auth(tokens["access"]));
    EXPECT_EQ(expired->status, 401);
    EXPECT_EQ(bodyOf(expired)["error"], "unauthorized");
}

TEST(AuthOptions, AccessTokensLiveForTheGivenTime)
{
    DevServiceProcess service;
    service.start({"--access-ttl", "0"});
    httplib::Client http(service.url());
    http.Post("/auth/generate-otp", R"({"email":"ttl@example.com"})", "application/json");
    const std::string code = service.waitForOtp("ttl@example.com");
    const auto res = http.Post("/auth/verify-otp", {{"X-Daxo-Client", "native-linux/0.1.0"}},
                               Json{{"email", "ttl@example.com"}, {"otp", code}}.dump(), "application/json");
    const Json tokens = bodyOf(res);
    EXPECT_EQ(http.Get("/ledger/devices/", {{"Authorization", "Bearer " + tokens["access"].get<std::string>()}})->status,
              401);
}

TEST(AuthOptions, RefusesAnotherHostWithoutTlsAndBadArguments)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--host", "0.0.0.0"},
             {"--tls-cert", "x.pem"},
             {"--tls-cert", "/nonexistent/cert.pem", "--tls-key", "/nonexistent/key.pem"},
             {"--seed", "/nonexistent/seed.json"},
             {"--access-ttl", "soon"},
             {"--bogus"}}) {
        DevServiceProcess service;
        EXPECT_THROW(service.start(args), std::runtime_error) << args.front();
        EXPECT_FALSE(service.running());
    }
}

TEST(AuthOptions, CodeRequestsAreLimitedPerClient)
{
    DevServiceProcess service;
    service.start({"--code-requests-per-client", "3"});
    httplib::Client http(service.url());
    const auto ask = [&](const std::string& email) {
        return http.Post("/auth/generate-otp", Json{{"email", email}}.dump(), "application/json")->status;
    };
    for (const char* email : {"a@example.com", "b@example.com", "c@example.com"})
        EXPECT_EQ(ask(email), 200) << email;
    EXPECT_EQ(ask("d@example.com"), 429);
}

TEST(AuthOptions, TheDataFileIsPrivateAndCodesCannotBeReadBackFromIt)
{
    QTemporaryDir dir;
    const std::string data = dir.filePath("service.sqlite").toStdString();
    DevServiceProcess service;
    service.start({"--data", data});
    struct stat info {};
    ASSERT_EQ(stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    httplib::Client http(service.url());
    http.Post("/auth/generate-otp", R"({"email":"ada@example.com"})", "application/json");
    const std::string code = service.waitForOtp("ada@example.com");
    const auto stored = rowsOf(data, "SELECT codeHash FROM codes");
    ASSERT_EQ(stored.size(), 1u);
    const QByteArray plain = QCryptographicHash::hash("ada@example.com\n" + QByteArray::fromStdString(code),
                                                      QCryptographicHash::Sha256)
                                 .toHex();
    EXPECT_NE(stored[0], plain.toStdString()) << "a digest anyone can recompute gives the code away in a second";
}

TEST(AuthOptions, UnverifiedAccountsAndExpiredCodesExpire)
{
    QTemporaryDir dir;
    const std::string data = dir.filePath("service.sqlite").toStdString();
    DevServiceProcess service;
    service.start({"--data", data, "--seed", seedPath});
    EXPECT_EQ(service.stop(), 0);
    const std::string dayAgo = "strftime('%s') - 86401";
    rowsOf(data, "INSERT INTO users (email, createdAt) VALUES ('old@example.com', " + dayAgo + "), "
                 "('new@example.com', strftime('%s')), ('kept@example.com', " + dayAgo + "); "
                 "UPDATE users SET verifiedAt = createdAt WHERE email = 'kept@example.com'; "
                 "INSERT INTO codeRequests (email, client, at) VALUES ('old@example.com', '127.0.0.1', " + dayAgo + ");");

    service.start({"--data", data});
    EXPECT_EQ(service.stop(), 0);
    const auto users = rowsOf(data, "SELECT email FROM users ORDER BY email");
    EXPECT_EQ(std::count(users.begin(), users.end(), "old@example.com"), 0) << "never signed in, a day old";
    EXPECT_EQ(std::count(users.begin(), users.end(), "new@example.com"), 1);
    EXPECT_EQ(std::count(users.begin(), users.end(), "kept@example.com"), 1);
    EXPECT_EQ(std::count(users.begin(), users.end(), seedEmail), 1) << "seeded accounts are real accounts";
    EXPECT_TRUE(rowsOf(data, "SELECT * FROM codeRequests").empty());
}

TEST(AuthOptions, ARestartWithTheSameFileKeepsAccountsAndData)
{
    QTemporaryDir dir;
    const std::string data = dir.filePath("service.sqlite").toStdString();
    DevServiceProcess service;
    service.start({"--data", data, "--seed", seedPath});
    httplib::Client http(service.url());
    http.Post("/auth/generate-otp", Json{{"email", seedEmail}}.dump(), "application/json");
    const auto signedIn = http.Post("/auth/verify-otp", {{"X-Daxo-Client", "native-linux/0.1.0"}},
                                    Json{{"email", seedEmail}, {"otp", service.waitForOtp(seedEmail)}}.dump(),
                                    "application/json");
    const Json tokens = bodyOf(signedIn);
    const httplib::Headers bearer{{"Authorization", "Bearer " + tokens["access"].get<std::string>()}};
    const auto device = http.Post("/ledger/devices/register", bearer,
                                  R"({"platform":"linux","name":"Desk","appVersion":"0.1.0","deviceKey":"K1"})",
                                  "application/json");
    ASSERT_EQ(device->status, 200);
    const auto rule = http.Post("/ledger/matcher-rules/", bearer,
                                R"({"kind":"app","pattern":"gimp","source":"assign"})", "application/json");
    ASSERT_EQ(rule->status, 201);
    const auto rulesBefore = bodyOf(http.Get("/ledger/matcher-rules/", bearer));
    EXPECT_EQ(service.stop(), 0);

    service.start({"--data", data, "--seed", seedPath});
    httplib::Client again(service.url());
    const auto devices = again.Get("/ledger/devices/", bearer);
    ASSERT_EQ(devices->status, 200) << "the access token survives a restart";
    EXPECT_EQ(bodyOf(devices)[0]["uuid"], bodyOf(device)["uuid"]);
    EXPECT_EQ(bodyOf(again.Get("/ledger/matcher-rules/", bearer)), rulesBefore) << "seeded rules are not duplicated";
    const auto refreshed = again.Post("/auth/token/refresh", Json{{"refresh", tokens["refresh"]}}.dump(),
                                      "application/json");
    EXPECT_EQ(refreshed->status, 200);
}

} // namespace
} // namespace daxo::test
