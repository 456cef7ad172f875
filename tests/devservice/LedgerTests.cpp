#include "support/ServiceFixture.h"

#include <ctime>
#include <fstream>
#include <map>

namespace daxo::test {
namespace {

Json seed()
{
    std::ifstream file(seedPath);
    return Json::parse(file);
}

Json block(const std::string& id, const std::string& folder)
{
    return Json{{"clientBlockId", id},
                {"startedAt", "2025-03-04T09:15:00Z"},
                {"endedAt", "2025-03-04T10:15:00Z"},
                {"appName", "LibreCAD"},
                {"appCategory", "design"},
                {"folderUuid", folder},
                {"confidence", 0.85},
                {"matchedTerms", Json::array({"hartley", "elm row"})},
                {"documentBasename", "hartley_ground_floor.dxf"}};
}

class LedgerTests : public ServiceFixture {
protected:
    void SetUp() override
    {
        startService({"--test-controls", "--seed", seedPath});
        tokens = signIn(seedEmail);
        access = tokens["access"];
        device = registerDevice(access);
        folder = seed()["users"][0]["folders"][0]["uuid"];
    }

    httplib::Result upload(const Json& blocks, const std::string& deviceUuid = {})
    {
        return http->Post("/ledger/activity-blocks/", auth(access),
                          Json{{"deviceUuid", deviceUuid.empty() ? device : deviceUuid}, {"blocks", blocks}}.dump(),
                          "application/json");
    }

    Json tokens;
    std::string access;
    std::string device;
    std::string folder;
};

TEST_F(LedgerTests, RegisteringIsIdempotentPerDeviceKeyAndRevokingMarksTheDevice)
{
    EXPECT_EQ(registerDevice(access), device);
    const std::string other = registerDevice(access, "ANOTHER-KEY");
    EXPECT_NE(other, device);

    const Json list = bodyOf(http->Get("/ledger/devices/", auth(access)));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["uuid"], device);
    EXPECT_EQ(list[0]["platform"], "linux");
    EXPECT_EQ(list[0]["name"], "Studio laptop");
    EXPECT_TRUE(list[0]["lastSeenAt"].is_string());
    EXPECT_FALSE(list[0].contains("revokedAt"));

    EXPECT_EQ(http->Delete("/ledger/devices/" + other, auth(access))->status, 204);
    EXPECT_TRUE(bodyOf(http->Get("/ledger/devices/", auth(access)))[1]["revokedAt"].is_string());
    EXPECT_EQ(http->Delete("/ledger/devices/no-such-device", auth(access))->status, 404);
}

TEST_F(LedgerTests, ARevocationHoldsUntilASignInMadeAfterIt)
{
    const auto expectRevoked = [](const httplib::Result& res, const char* what) {
        ASSERT_TRUE(res) << what;
        EXPECT_EQ(res->status, 403) << what;
        EXPECT_EQ(bodyOf(res)["error"], "device_revoked") << what;
    };
    const auto registerWith = [&](const std::string& token) {
        return http->Post("/ledger/devices/register", auth(token),
                          Json{{"platform", "linux"}, {"name", "Studio laptop"}, {"appVersion", "0.1.0"},
                               {"deviceKey", "3F2504E0-4F89-11D3-9A0C-0305E82C3301"}}
                              .dump(),
                          "application/json");
    };
    service.revokeDevice(device);
    expectRevoked(upload(Json::array({block("B1", folder)})), "upload");
    // What a stolen device holds: its tokens and what refreshing them gives.
    expectRevoked(registerWith(access), "register with the old token");
    const Json refreshed =
        bodyOf(http->Post("/auth/token/refresh", Json{{"refresh", tokens["refresh"]}}.dump(), "application/json"));
    expectRevoked(registerWith(refreshed["access"]), "register with a refreshed token");
    access = refreshed["access"];
    expectRevoked(upload(Json::array({block("B1", folder)})), "upload after the attempts");

    // Signing out and in again, as the user does, brings the device back.
    access = signIn(seedEmail)["access"];
    EXPECT_EQ(registerDevice(access), device) << "the same device, no longer revoked";
    EXPECT_EQ(upload(Json::array({block("B1", folder)}))->status, 200);
}

TEST_F(LedgerTests, EachBlockIsJudgedOnItsOwn)
{
    struct Case {
        const char* id;
        const char* field;
        Json value;
        const char* reason; // nullptr: accepted
    };
    const std::vector<Case> cases{
        {"ok", "confidence", 0.6, nullptr},
        {"edge-zero", "confidence", 0, nullptr},
        {"edge-one", "confidence", 1, nullptr},
        {"offset-zone", "endedAt", "2025-03-04T11:15:00.500+01:00", nullptr},
        {"folder", "folderUuid", "not-a-project", "unknown_folder"},
        {"same-time", "endedAt", "2025-03-04T09:15:00Z", "bad_interval"},
        {"backwards", "endedAt", "2025-03-04T08:00:00Z", "bad_interval"},
        {"over-one", "confidence", 1.01, "bad_confidence"},
        {"negative", "confidence", -0.1, "bad_confidence"},
        {"category", "appCategory", "gaming", "unknown_category"},
        {"terms", "matchedTerms", Json::array({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}),
         "too_many_terms"},
    };
    Json blocks = Json::array();
    for (const Case& c : cases) {
        Json b = block(c.id, folder);
        b[c.field] = c.value;
        blocks.push_back(b);
    }
    const auto res = upload(blocks);
    ASSERT_EQ(res->status, 200) << res->body;
    const Json out = bodyOf(res);
    std::map<std::string, std::string> reasons;
    for (const Json& r : out["rejected"])
        reasons[r["clientBlockId"]] = r["reason"];
    for (const Case& c : cases)
        EXPECT_EQ(reasons.count(c.id) ? reasons[c.id] : "", c.reason ? c.reason : "") << c.id;
    EXPECT_EQ(out["accepted"], 4);
}

TEST_F(LedgerTests, AbsurdIntervalsAndAnIdSentTwiceAreRefused)
{
    const auto iso = [](std::int64_t secondsFromNow) {
        const std::time_t t = std::time(nullptr) + secondsFromNow;
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
        return std::string(text);
    };
    const struct {
        const char* id;
        std::string start;
        std::string end;
        const char* reason; // nullptr: accepted
    } cases[] = {
        {"eight-hours", "2025-03-04T09:00:00Z", "2025-03-04T17:00:00Z", nullptr},
        {"ages", "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z", "bad_interval"},
        {"before-2000", "1999-12-31T22:00:00Z", "1999-12-31T23:00:00Z", "bad_interval"},
        {"over-a-day", "2025-03-04T09:00:00Z", "2025-03-05T09:00:01Z", "bad_interval"},
        {"next-week", iso(7 * 86400), iso(7 * 86400 + 600), "bad_interval"},
        {"just-now", iso(-600), iso(0), nullptr},
    };
    Json blocks = Json::array();
    for (const auto& c : cases) {
        Json b = block(c.id, folder);
        b["startedAt"] = c.start;
        b["endedAt"] = c.end;
        blocks.push_back(b);
    }
    blocks.push_back(block("TWICE", folder));
    blocks.push_back(block("TWICE", folder));
    const auto res = upload(blocks);
    ASSERT_EQ(res->status, 200) << res->body;
    const Json out = bodyOf(res);
    std::multimap<std::string, std::string> reasons;
    for (const Json& r : out["rejected"])
        reasons.emplace(r["clientBlockId"], r["reason"]);
    for (const auto& c : cases) {
        const auto it = reasons.find(c.id);
        EXPECT_EQ(it == reasons.end() ? "" : it->second, c.reason ? c.reason : "") << c.id;
    }
    EXPECT_EQ(reasons.count("TWICE"), 2u) << "each block is answered for";
    EXPECT_EQ(reasons.find("TWICE")->second, "duplicate_block_id");
    EXPECT_EQ(out["accepted"], 2);
    EXPECT_EQ(service.ledgerCounts().rows, 2) << "what is reported accepted is what is stored";
}

TEST_F(LedgerTests, AtMost500BlocksPerRequest)
{
    Json blocks = Json::array();
    for (int i = 0; i < 500; ++i)
        blocks.push_back(block("B" + std::to_string(i), folder));
    EXPECT_EQ(bodyOf(upload(blocks))["accepted"], 500);
    blocks.push_back(block("B500", folder));
    const auto res = upload(blocks);
    EXPECT_EQ(res->status, 413);
    EXPECT_EQ(bodyOf(res)["error"], "too_many_blocks");
}

TEST_F(LedgerTests, UnknownOrForeignDeviceIsRefused)
{
    EXPECT_EQ(upload(Json::array({block("B1", folder)}), "no-such-device")->status, 404);
    const std::string otherAccess = signIn("jonas@holmgrenstudio.example")["access"];
    const auto res = http->Post("/ledger/activity-blocks/", auth(otherAccess),
                                Json{{"deviceUuid", device}, {"blocks", Json::array({block("B1", folder)})}}.dump(),
                                "application/json");
    EXPECT_EQ(res->status, 404) << "a device of another account";
}

TEST_F(LedgerTests, RulesAreCreatedListedAndDeletedPerUser)
{
    const auto seeded = bodyOf(http->Get("/ledger/matcher-rules/", auth(access)));
    ASSERT_EQ(seeded.size(), 4u);
    EXPECT_EQ(seeded[3]["kind"], "domain");
    EXPECT_FALSE(seeded[3].contains("folderUuid")) << "an ignore rule";

    const auto created = http->Post("/ledger/matcher-rules/", auth(access),
                                    Json{{"kind", "document"}, {"pattern", "plan.pdf"}, {"folderUuid", folder},
                                         {"source", "assign"}}
                                        .dump(),
                                    "application/json");
    ASSERT_EQ(created->status, 201);
    const Json rule = bodyOf(created);
    EXPECT_FALSE(rule["uuid"].get<std::string>().empty());
    EXPECT_EQ(rule["hitCount"], 0);
    EXPECT_EQ(rule["pattern"], "plan.pdf");
    EXPECT_EQ(rule["folderUuid"], folder);
    EXPECT_EQ(rule["updatedAt"].get<std::string>().back(), 'Z');
    EXPECT_EQ(bodyOf(http->Get("/ledger/matcher-rules/", auth(access))).back(), rule);

    const std::string otherAccess = signIn("jonas@holmgrenstudio.example")["access"];
    EXPECT_TRUE(bodyOf(http->Get("/ledger/matcher-rules/", auth(otherAccess))).empty());
    EXPECT_EQ(http->Delete("/ledger/matcher-rules/" + rule["uuid"].get<std::string>(), auth(otherAccess))->status, 404);
    const auto foreignFolder = http->Post("/ledger/matcher-rules/", auth(otherAccess),
                                          Json{{"kind", "app"}, {"pattern", "gimp"}, {"folderUuid", folder},
                                               {"source", "assign"}}
                                              .dump(),
                                          "application/json");
    EXPECT_EQ(foreignFolder->status, 422);

    EXPECT_EQ(http->Delete("/ledger/matcher-rules/" + rule["uuid"].get<std::string>(), auth(access))->status, 204);
    EXPECT_EQ(bodyOf(http->Get("/ledger/matcher-rules/", auth(access))).size(), 4u);
}

TEST_F(LedgerTests, FoldersContactsAndCompaniesOfTheAccount)
{
    const Json page = bodyOf(http->Get("/ai/folders/?limit=200", auth(access)));
    ASSERT_EQ(page["items"].size(), 27u);
    EXPECT_EQ(page["count"], 27);
    int archived = 0, templates = 0;
    for (const Json& f : page["items"]) {
        archived += f["archived"].get<bool>();
        templates += f["isTemplate"].get<bool>();
    }
    EXPECT_EQ(archived, 2);
    EXPECT_EQ(templates, 1);
    EXPECT_EQ(page["items"][0]["propertyAddress"], "14 Elm Row, Bristol BS8 2LT");

    const Json limited = bodyOf(http->Get("/ai/folders/?limit=5", auth(access)));
    EXPECT_EQ(limited["items"].size(), 5u);
    EXPECT_EQ(limited["count"], 27);
    EXPECT_EQ(bodyOf(http->Get("/ai/crm/contacts?limit=3", auth(access))).size(), 3u);

    const Json contacts = bodyOf(http->Get("/ai/crm/contacts?limit=200", auth(access)));
    ASSERT_GT(contacts.size(), 15u);
    EXPECT_TRUE(contacts.is_array());
    EXPECT_TRUE(contacts[0]["uuid"].is_string());
    const Json companies = bodyOf(http->Get("/ai/crm/companies?limit=200", auth(access)));
    ASSERT_GT(companies.size(), 10u);
    EXPECT_TRUE(companies[0]["addressLine1"].is_string());

    const std::string otherAccess = signIn("jonas@holmgrenstudio.example")["access"];
    EXPECT_EQ(bodyOf(http->Get("/ai/folders/?limit=200", auth(otherAccess)))["items"].size(), 2u);
    EXPECT_TRUE(bodyOf(http->Get("/ai/crm/companies?limit=200", auth(otherAccess))).empty());
    EXPECT_EQ(http->Get("/ai/folders/?limit=200")->status, 401);
}

TEST_F(LedgerTests, AForeignProjectIsAnUnknownFolder)
{
    const std::string otherAccess = signIn("jonas@holmgrenstudio.example")["access"];
    const std::string otherDevice = registerDevice(otherAccess);
    EXPECT_NE(otherDevice, device) << "the same key on another account is another device";
    const auto res = http->Post("/ledger/activity-blocks/", auth(otherAccess),
                                Json{{"deviceUuid", otherDevice}, {"blocks", Json::array({block("B1", folder)})}}.dump(),
                                "application/json");
    EXPECT_EQ(bodyOf(res)["rejected"][0]["reason"], "unknown_folder");
}

TEST_F(LedgerTests, AppcastIsTheSeededEntry)
{
    const auto res = http->Get("/download/daxo-activity-appcast.json");
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(bodyOf(res), seed()["appcast"]);
}

TEST_F(LedgerTests, TheUpdateFeedCanBeRepublished)
{
    service.setAppcast("2.0.0", "", "Faster everything.");
    EXPECT_EQ(bodyOf(http->Get("/download/daxo-activity-appcast.json")),
              (Json{{"version", "2.0.0"},
                    {"url", "https://daxo.invalid/download/daxo-activity.tar.gz"},
                    {"notes", "Faster everything."}}));
    service.setAppcast("2.0-rc1", "https://example.test/rc.tar.gz");
    EXPECT_EQ(bodyOf(http->Get("/download/daxo-activity-appcast.json")),
              (Json{{"version", "2.0-rc1"}, {"url", "https://example.test/rc.tar.gz"}}));
}

TEST_F(LedgerTests, StatsCountLedgerRowsAndDistinctBlocks)
{
    EXPECT_EQ(service.ledgerCounts().rows, 0);
    ASSERT_EQ(upload(Json::array({block("B1", folder), block("B2", folder)}))->status, 200);
    ASSERT_EQ(upload(Json::array({block("B1", folder)}))->status, 200) << "a resent block replaces its row";
    const std::string other = registerDevice(access, "ANOTHER-KEY");
    ASSERT_EQ(upload(Json::array({block("B1", folder)}), other)->status, 200);
    const auto counts = service.ledgerCounts();
    EXPECT_EQ(counts.rows, 3);
    EXPECT_EQ(counts.distinctBlocks, 3);
}

TEST(LedgerWithoutSeed, AppcastIsMissing)
{
    DevServiceProcess service;
    service.start();
    httplib::Client http(service.url());
    const auto res = http.Get("/download/daxo-activity-appcast.json");
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(bodyOf(res)["error"], "not_found");
}

} // namespace
} // namespace daxo::test
