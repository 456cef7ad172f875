#include "support/ServiceFixture.h"

#include <QTemporaryDir>

namespace daxo::test {
namespace {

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
