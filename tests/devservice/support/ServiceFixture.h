#pragma once

// A started service and a plain HTTP client for it, with the sign-in steps.
#include "support/DevService.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace daxo::test {

using Json = nlohmann::json;

inline const std::string seedPath = std::string(DAXO_SOURCE_DIR) + "/devservice/seed/studio.json";
inline const std::string seedEmail = "maren@holmgrenstudio.example";

inline Json bodyOf(const httplib::Result& res)
{
    return res ? Json::parse(res->body, nullptr, false) : Json();
}

class ServiceFixture : public ::testing::Test {
protected:
    void startService(const std::vector<std::string>& args = {"--test-controls"})
    {
        service.start(args);
        http = std::make_unique<httplib::Client>(service.url());
        http->enable_server_certificate_verification(false);
        http->set_read_timeout(10, 0);
    }

    httplib::Headers auth(const std::string& access) const
    {
        return {{"Authorization", "Bearer " + access}};
    }

    // Token pair of a signed-in native client.
    Json signIn(const std::string& email)
    {
        const auto sent = http->Post("/auth/generate-otp", Json{{"email", email}}.dump(), "application/json");
        EXPECT_TRUE(sent && sent->status == 200);
        const std::string code = service.waitForOtp(email);
        const auto res = http->Post("/auth/verify-otp", {{"X-Daxo-Client", "native-linux/0.1.0"}},
                                    Json{{"email", email}, {"otp", code}}.dump(), "application/json");
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no response");
        return bodyOf(res);
    }

    std::string registerDevice(const std::string& access, const std::string& key = "3F2504E0-4F89-11D3-9A0C-0305E82C3301")
    {
        const auto res = http->Post("/ledger/devices/register", auth(access),
                                    Json{{"platform", "linux"}, {"name", "Studio laptop"}, {"appVersion", "0.1.0"},
                                         {"deviceKey", key}}
                                        .dump(),
                                    "application/json");
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no response");
        return bodyOf(res).value("uuid", "");
    }

    DevServiceProcess service;
    std::unique_ptr<httplib::Client> http;
};

} // namespace daxo::test
