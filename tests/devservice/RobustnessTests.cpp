/*
 * Runs the service in a child process and feeds it malformed, oversized, compressed, slow,
 * concurrent and fault-injected traffic. Each test checks that bad requests get a client error
 * with a JSON error field and that the service still answers afterwards. Most tests use the
 * RobustnessTests fixture, which signs in the seeded account and registers one device whose token
 * and uuid the tests reuse. The fixture's expectAlive is the shared probe that an authenticated
 * read still works. Raw connections carry requests that httplib would not send, built with the
 * local gzip and chunked helpers, and tests needing other start options run their own service
 * process.
 */
#include "support/ServiceFixture.h"

#include <zlib.h>

#include <atomic>
#include <thread>

namespace daxo::test {
namespace {

// Compresses text into one gzip stream in memory; windowBits 15 + 16 asks zlib for the gzip
// wrapper rather than the zlib one. The output buffer is sized by deflateBound, so a single
// deflate call with Z_FINISH completes the stream, and the string is trimmed to total_out.
std::string gzip(const std::string& text)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Frames body in HTTP/1.1 chunked encoding with chunks of at most 64 KiB: a hex length line, the
// data and CRLF, then the zero-length last chunk. For example, 5 MiB + 1 bytes gives 80 chunks
// headed 10000 and one headed 1. An empty body yields only the last chunk.
std::string chunked(const std::string& body)
{
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += 65536) {
        const std::string part = body.substr(at, 65536);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

class RobustnessTests : public ServiceFixture {
protected:
    // Test controls are on so the tests can read issued codes, inject failures and count requests.
    void SetUp() override
    {
        startService({"--test-controls", "--seed", seedPath});
        access = signIn(seedEmail)["access"];
        device = registerDevice(access);
    }

    // ASSERT_TRUE inside a helper returns only from the helper, so the calling test goes on to its
    // next step even if the service has died.
    void expectAlive()
    {
        const auto res = http->Get("/ledger/devices/", auth(access));
        ASSERT_TRUE(res) << "the service stopped answering";
        EXPECT_EQ(res->status, 200);
    }

    std::string access;
    std::string device;
};

TEST_F(RobustnessTests, MalformedBodiesGetAClientErrorAndTheServiceKeepsServing)
{
    // Balanced but nested 100000 deep, 200000 characters in all.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Bodies wrong for every endpoint: empty, not JSON, a truncated object, JSON that is not an
    // object, invalid UTF-8 inside a string, extreme nesting and two objects back to back.
    const std::vector<std::string> anyEndpoint{"", "not json", "{", "[1,2]", "null", "42", "\"text\"",
                                               "{\"a\":\"\xff\xfe\"}", deep, "{\"a\":1}{\"b\":2}"};
    // Per endpoint, objects that parse but lack a field, give it the wrong type or an invalid
    // value. Examples include an impossible date, a time without T and Z, a string confidence and
    // a number among matchedTerms.
    const std::map<std::string, std::vector<std::string>> fieldCases{
        {"/auth/generate-otp", {"{}", R"({"email":null})", R"({"email":5})", R"({"email":["a@b.c"]})",
                                R"({"email":"a\nb@c.d"})", R"({"email":"@"})"}},
        {"/auth/verify-otp", {R"({"email":"a@b.c"})", R"({"email":"a@b.c","otp":123456})", R"({"otp":"123456"})"}},
        {"/auth/token/refresh", {"{}", R"({"refresh":1})", R"({"refresh":{}})"}},
        {"/ledger/devices/register",
         {R"({"platform":"linux","name":"n","appVersion":"1"})",
          R"({"platform":"linux","name":5,"appVersion":"1","deviceKey":"k"})",
          R"({"platform":"linux","name":"n","appVersion":"1","deviceKey":""})"}},
        {"/ledger/activity-blocks/",
         {"{}", R"({"deviceUuid":"D"})", R"({"deviceUuid":"D","blocks":{}})", R"({"deviceUuid":7,"blocks":[]})",
          R"({"deviceUuid":"D","blocks":[1]})", R"({"deviceUuid":"D","blocks":[{}]})",
          R"({"deviceUuid":"D","blocks":[{"clientBlockId":"b","startedAt":"2025-03-04 09:15:00","endedAt":"2025-03-04T10:00:00Z","appName":"a","appCategory":"design","folderUuid":"f","confidence":0.5,"matchedTerms":[]}]})",
          R"({"deviceUuid":"D","blocks":[{"clientBlockId":"b","startedAt":"2025-02-30T09:15:00Z","endedAt":"2025-03-04T10:00:00Z","appName":"a","appCategory":"design","folderUuid":"f","confidence":0.5,"matchedTerms":[]}]})",
          R"({"deviceUuid":"D","blocks":[{"clientBlockId":"b","startedAt":"2025-03-04T09:15:00Z","endedAt":"2025-03-04T10:00:00Z","appName":"a","appCategory":"design","folderUuid":"f","confidence":"0.5","matchedTerms":[]}]})",
          R"({"deviceUuid":"D","blocks":[{"clientBlockId":"b","startedAt":"2025-03-04T09:15:00Z","endedAt":"2025-03-04T10:00:00Z","appName":"a","appCategory":"design","folderUuid":"f","confidence":0.5,"matchedTerms":[1]}]})"}},
        {"/ledger/matcher-rules/",
         {"{}", R"({"kind":"regex","pattern":"p","source":"assign"})", R"({"kind":"app","pattern":"","source":"assign"})",
          R"({"kind":"app","pattern":"p","folderUuid":5,"source":"assign"})", R"({"kind":"app","pattern":"p"})"}},
        {"/__test/fail", {"{}", R"({"path":"/x"})", R"({"path":"x","status":500})", R"({"path":"/x","status":"500"})"}},
        {"/__test/revoke-device", {"{}", R"({"uuid":5})"}},
    };

    for (const auto& [path, specific] : fieldCases) {
        std::vector<std::string> bodies = anyEndpoint;
        bodies.insert(bodies.end(), specific.begin(), specific.end());
        for (const std::string& body : bodies) {
            // Replace the placeholder device so that shape checks, not the device lookup, answer.
            std::string sent = body;
            // The text "deviceUuid":"D" is 16 characters long; each occurrence becomes the real
            // device id.
            for (std::size_t at; (at = sent.find(R"("deviceUuid":"D")")) != std::string::npos;)
                sent.replace(at, 16, "\"deviceUuid\":\"" + device + "\"");
            const auto res = http->Post(path, auth(access), sent, "application/json");
            // A failed Result means the connection broke, which ends the test.
            ASSERT_TRUE(res) << path << " " << body.substr(0, 80);
            // Every body must get a 4xx: below 400 would mean it was accepted, and 500 or above
            // that it was not handled as a client error.
            EXPECT_GE(res->status, 400) << path << " " << body.substr(0, 80);
            EXPECT_LT(res->status, 500) << path << " " << body.substr(0, 80);
            EXPECT_TRUE(bodyOf(res)["error"].is_string()) << path << " " << res->body.substr(0, 80);
        }
        // Checked once per endpoint, after all of its bodies.
        expectAlive();
    }
}

TEST_F(RobustnessTests, TheErrorNamesTheField)
{
    const auto res = http->Post("/ledger/activity-blocks/", auth(access),
                                Json{{"deviceUuid", device}, {"blocks", Json::array({Json{{"clientBlockId", "b"}}})}}.dump(),
                                "application/json");
    EXPECT_EQ(res->status, 400);
    // The detail gives the first missing field by its path inside the request.
    EXPECT_EQ(bodyOf(res)["detail"], "blocks[0].startedAt: missing");
}

TEST_F(RobustnessTests, BadQueryParametersAreRefused)
{
    // Non-numbers, zero, negatives, a value past 32-bit range, trailing junk and a negative offset
    // must all be refused.
    for (const char* query : {"limit=abc", "limit=0", "limit=-1", "limit=99999999999", "limit=5x", "offset=-3"}) {
        const auto res = http->Get(std::string("/ai/folders/?") + query, auth(access));
        EXPECT_EQ(res->status, 400) << query;
    }
    expectAlive();
}

TEST_F(RobustnessTests, BodiesOver5MBAreTooLarge)
{
    // Just under 5 MiB gets 400 rather than 413, so the size limit is not reached below 5 MiB.
    const std::string nearLimit = Json{{"email", std::string(5 * 1024 * 1024 - 100, 'a')}}.dump();
    EXPECT_EQ(http->Post("/auth/generate-otp", nearLimit, "application/json")->status, 400);
    // One byte over 5 MiB must be refused as too large; spaces alone would otherwise fail as not
    // JSON.
    const std::string overLimit(5 * 1024 * 1024 + 1, ' ');
    const auto res = http->Post("/ledger/activity-blocks/", auth(access), overLimit, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_EQ(bodyOf(res)["error"], "payload_too_large");
    expectAlive();
}

TEST_F(RobustnessTests, BodiesOver5MBAreTooLargeWhateverTheirFramingOrEncoding)
{
    const std::string over(5 * 1024 * 1024 + 1, ' ');
    // 16 MiB of spaces shrinks to under 1 MiB, so only the size after decompression exceeds the
    // limit.
    const std::string bomb = gzip(std::string(16 * 1024 * 1024, ' '));
    ASSERT_LT(bomb.size(), 1024u * 1024);
    const struct {
        const char* name;
        std::string path;
        std::string headers;
        std::string body;
    } cases[] = {
        {"length", "/ledger/activity-blocks/", "Content-Length: " + std::to_string(over.size()) + "\r\n", over},
        {"chunked", "/ledger/activity-blocks/", "Transfer-Encoding: chunked\r\n", chunked(over)},
        {"until the end", "/ledger/activity-blocks/", "", over},
        {"gzip", "/ledger/activity-blocks/",
         "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n", bomb},
        {"gzip, chunked", "/auth/generate-otp", "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
         chunked(bomb)},
        {"no such path", "/no/such/path", "Transfer-Encoding: chunked\r\n", chunked(over)},
        {"a form", "/time/code", "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Transfer-Encoding: chunked\r\n", chunked("email=" + over)},
    };
    // Each case sends its head and body over a raw connection and needs a 413 naming
    // payload_too_large. The cases cover a plain Content-Length, chunked framing, a body with no
    // length ended by endRequest, gzip with and without chunking, a path that does not exist and a
    // form body.
    for (const auto& c : cases) {
        RawConnection connection(service.port());
        connection.send("POST " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + access
                        + "\r\nContent-Type: application/json\r\n" + c.headers + "\r\n");
        connection.send(c.body);
        connection.endRequest();
        const auto answer = connection.receiveAll();
        EXPECT_EQ(RawConnection::statusOf(answer), 413) << c.name;
        EXPECT_NE(answer.value_or("").find("payload_too_large"), std::string::npos) << c.name;
    }
    expectAlive();

    // Within the limit a compressed body is read as any other.
    const std::string small = gzip(Json{{"email", "zip@example.com"}}.dump());
    // A gzip body within the limit must be inflated and handled normally, ending in a 6-digit
    // code.
    const auto sent = http->Post("/auth/generate-otp", {{"Content-Encoding", "gzip"}}, small, "application/json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200) << sent->body;
    EXPECT_EQ(service.waitForOtp("zip@example.com").size(), 6u);
}

TEST(SlowClients, ARequestMustArriveWholeInTimeAndOthersAreServedMeanwhile)
{
    DevServiceProcess service;
    // The whole request must arrive within 1 s.
    service.start({"--request-time", "1"});
    // More than the workers the service once had, each sending part of a head.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.port()));
        // Each head stops inside a header value and is never completed.
        slow.back()->send("GET /ledger/devices/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    httplib::Client http(service.url());
    http.set_read_timeout(5, 0);
    // Any route will do; the 404 still proves a worker answered while the 40 heads were pending.
    const auto answered = http.Get("/download/daxo-activity-appcast.json");
    ASSERT_TRUE(answered) << "the slow clients held every worker";
    EXPECT_EQ(answered->status, 404);

    // Idle reads wait 10 s; the whole request has 1 s. At most a 400 is said.
    for (auto& connection : slow) {
        // Getting a value means the server closed the connection within 5 s.
        const auto rest = connection->receiveAll(std::chrono::seconds(5));
        ASSERT_TRUE(rest) << "a slow client is still connected";
        // Either silence or a 400 is allowed; the unfinished request must never be served.
        EXPECT_TRUE(rest->empty() || RawConnection::statusOf(rest) == 400) << rest->substr(0, 80);
    }
}

TEST_F(RobustnessTests, UnknownPathsAreNotFound)
{
    // Bare roots, prefixes of real routes and extra path segments must all fall through to 404.
    for (const char* path : {"/", "/auth", "/ledger/devices/a/b", "/ai/folders/x", "/__test", "/time/x"}) {
        const auto res = http->Get(path, auth(access));
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_EQ(bodyOf(res)["error"], "not_found") << path;
    }
}

TEST_F(RobustnessTests, AnswersAreCompressedWithGzipEvenWhenBrotliIsOffered)
{
    httplib::Client raw(service.url());
    // Decompression is off so that the raw encoding and first bytes can be inspected.
    raw.set_decompress(false);
    const struct {
        const char* offered;
        const char* encoding;
    } cases[] = {
        {"gzip, deflate, br", "gzip"},
        {"br;q=1.0, gzip;q=0.5", "gzip"},
        {"BR", ""},
        {"identity", ""},
    };
    // Brotli is never chosen, even when preferred by q-value. An uppercase BR alone, or identity,
    // gets an uncompressed body and no Content-Encoding header, which reads as an empty string.
    for (const auto& c : cases) {
        httplib::Headers headers = auth(access);
        headers.emplace("Accept-Encoding", c.offered);
        const auto res = raw.Get("/ai/folders/?limit=200", headers);
        ASSERT_TRUE(res) << c.offered;
        EXPECT_EQ(res->status, 200) << c.offered;
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding) << c.offered;
        // An encoded body must begin with the two gzip magic bytes 1f 8b.
        if (*c.encoding)
            EXPECT_EQ(res->body.substr(0, 2), "\x1f\x8b") << c.offered;
        else
            EXPECT_TRUE(bodyOf(res).is_object()) << c.offered;
    }
}

TEST_F(RobustnessTests, QuotesAndSqlAreStoredAsText)
{
    // A pattern shaped like SQL and a source holding both quote kinds must come back byte for
    // byte.
    const std::string pattern = "x'); DROP TABLE rules; --";
    const auto created = http->Post("/ledger/matcher-rules/", auth(access),
                                    Json{{"kind", "app"}, {"pattern", pattern}, {"source", "assign\"'"}}.dump(),
                                    "application/json");
    ASSERT_EQ(created->status, 201);
    const Json rules = bodyOf(http->Get("/ledger/matcher-rules/", auth(access)));
    // The new rule is expected at the end of the list.
    EXPECT_EQ(rules.back()["pattern"], pattern);
    EXPECT_EQ(rules.back()["source"], "assign\"'");
    // An id shaped like an always-true condition must match nothing and delete nothing, so the
    // count stays the same.
    EXPECT_EQ(http->Delete("/ledger/matcher-rules/' OR '1'='1", auth(access))->status, 404);
    EXPECT_EQ(bodyOf(http->Get("/ledger/matcher-rules/", auth(access))).size(), rules.size());
}

TEST_F(RobustnessTests, InjectedFailuresAnswerTheNextRequestsThenStop)
{
    // The next 2 requests to this path fail with the given status and body.
    service.failNext("/ledger/devices/", 503, R"({"error":"maintenance"})", 2);
    for (int i = 0; i < 2; ++i) {
        const auto res = http->Get("/ledger/devices/", auth(access));
        EXPECT_EQ(res->status, 503);
        EXPECT_EQ(res->body, R"({"error":"maintenance"})");
    }
    expectAlive();

    // Without a count, one request fails; the 1000-byte body checks that the injected body comes
    // back whole.
    service.failNext("/auth/generate-otp", 500, std::string(1000, 'x'));
    const auto plain = http->Post("/auth/generate-otp", R"({"email":"a@b.c"})", "application/json");
    EXPECT_EQ(plain->status, 500);
    EXPECT_EQ(plain->body, std::string(1000, 'x'));

    service.stallNext("/ledger/devices/", 200);
    expectAlive(); // a stall delays the answer; it does not change it

    // Four device requests so far: the two failed ones and the two from expectAlive. The count
    // includes injected and stalled requests, and nothing has touched refresh.
    EXPECT_EQ(service.requestCount("/ledger/devices/"), 4);
    EXPECT_EQ(service.requestCount("/auth/token/refresh"), 0);

    // A long outage ends when the test says so.
    service.failNext("/ledger/devices/", 503, "down", 1000);
    // With 1000 failures queued, only clearFailures brings the path back.
    EXPECT_EQ(http->Get("/ledger/devices/", auth(access))->status, 503);
    service.clearFailures("/ledger/devices/");
    expectAlive();
}

TEST_F(RobustnessTests, AStalledRequestTimesOutAtTheClient)
{
    // The 5000 ms stall far exceeds the 200 ms read timeout set below, so the Get yields an empty
    // Result.
    service.stallNext("/ledger/devices/", 5000);
    httplib::Client impatient(service.url());
    // Read timeout is seconds plus microseconds: 0 s and 200000 µs is 200 ms.
    impatient.set_read_timeout(0, 200000);
    EXPECT_FALSE(impatient.Get("/ledger/devices/", auth(access)));
    // The next request must still be answered normally.
    expectAlive();
}

TEST_F(RobustnessTests, ConcurrentClientsAreServedConsistently)
{
    const std::string folder = "5cf3f3a2-9455-5367-bec8-19eb78e69b0f";
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // 8 threads × 20 uploads = 160 block posts, each with a unique id T<t>-<i>, so every one
    // should be accepted.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client client(service.url());
            for (int i = 0; i < 20; ++i) {
                const std::string id = "T" + std::to_string(t) + "-" + std::to_string(i);
                const Json block{{"clientBlockId", id},          {"startedAt", "2025-03-04T09:00:00Z"},
                                 {"endedAt", "2025-03-04T09:10:00Z"}, {"appName", "GIMP"},
                                 {"appCategory", "design"},       {"folderUuid", folder},
                                 {"confidence", 0.7},             {"matchedTerms", Json::array()}};
                const auto res = client.Post("/ledger/activity-blocks/", auth(access),
                                             Json{{"deviceUuid", device}, {"blocks", Json::array({block})}}.dump(),
                                             "application/json");
                // An atomic counter lets the threads record failures without a lock.
                if (!res || res->status != 200 || bodyOf(res)["accepted"] != 1)
                    ++failures;
                if (!client.Get("/ai/folders/?limit=200", auth(access)))
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // The request counter must match exactly, so no request was lost or counted twice under
    // concurrency.
    EXPECT_EQ(service.requestCount("/ledger/activity-blocks/"), 160);
}

TEST(RobustnessWithoutControls, TestControlsAreOffByDefault)
{
    DevServiceProcess service;
    // Started without --test-controls, so the /__test routes must not exist.
    service.start();
    httplib::Client http(service.url());
    EXPECT_EQ(http.Get("/__test/stats")->status, 404);
    EXPECT_EQ(http.Post("/__test/revoke-device", R"({"uuid":"x"})", "application/json")->status, 404);
}

} // namespace
} // namespace daxo::test
