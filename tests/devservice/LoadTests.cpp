/*
 * Drives one service with 200 concurrent HTTP clients while 60 raw connections trickle in requests
 * byte by byte. It then checks that every client got its expected statuses and that the ledger
 * holds exactly the uploaded blocks. Each fast client is a LoadClient that turns any missing or
 * unexpected answer into a ClientFault, which its thread records in the shared Faults list. A fast
 * client's role comes from its number modulo 4: uploader, rule editor, newcomer or reader. The
 * slow clients finish their requests only after every fast thread has joined, signalled through a
 * condition variable they poll while sending.
 */
#include "support/ServiceFixture.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

namespace daxo::test {
namespace {

using namespace std::chrono_literals;

// Clients are split evenly across four roles by n % 4, so 200 gives 50 of each; the final
// expectations divide by 4 and rely on that.
constexpr int clientCount = 200;
constexpr int slowClientCount = 60;
constexpr int batchesPerUploader = 3;
constexpr int blocksPerBatch = 5;
// Folder id used by every uploaded block and every created rule.
const std::string folder = "5cf3f3a2-9455-5367-bec8-19eb78e69b0f";

// What went wrong across all clients; a client stops at its first fault.
class Faults {
public:
    // Clients add from many threads at once, so both the push here and the copy in list() take the
    // lock.
    void add(const std::string& fault)
    {
        std::lock_guard lock(mutex_);
        list_.push_back(fault);
    }
    std::vector<std::string> list() const
    {
        std::lock_guard lock(mutex_);
        return list_;
    }

private:
    // Mutable so that the const list() can still lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> list_;
};

// Thrown for any wrong answer; the test thread catches it as std::exception and records its
// message.
struct ClientFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds one activity block with fixed times and confidence 0.7; only the id varies, so two blocks
// from this helper differ solely by clientBlockId.
Json block(const std::string& id)
{
    return Json{{"clientBlockId", id},         {"startedAt", "2025-03-04T09:00:00Z"},
                {"endedAt", "2025-03-04T09:10:00Z"}, {"appName", "GIMP"},
                {"appCategory", "design"},     {"folderUuid", folder},
                {"confidence", 0.7},           {"matchedTerms", Json::array()}};
}

// One client's connection; every answer must come and carry the expected status.
class LoadClient {
public:
    LoadClient(const std::string& url, std::string name)
        : http_(url), name_(std::move(name))
    {
        // Connect within 10 s and wait up to 15 s for an answer; a timeout shows up as a failed
        // Result, which expect reports as "no answer".
        http_.set_connection_timeout(10, 0);
        http_.set_read_timeout(15, 0);
    }

    // Checks that a response exists and has exactly the given status, then parses the body. Error
    // messages carry the client name, the step and the first 120 characters of the body. Parsing
    // is told not to throw, so a body that is not JSON raises nothing here.
    Json expect(int status, const httplib::Result& res, const char* what)
    {
        if (!res)
            throw ClientFault(name_ + " " + what + ": no answer (" + httplib::to_string(res.error()) + ")");
        if (res->status != status)
            throw ClientFault(name_ + " " + what + ": " + std::to_string(res->status) + " " + res->body.substr(0, 120));
        return Json::parse(res->body, nullptr, false);
    }

    httplib::Client& http() { return http_; }

private:
    httplib::Client http_;
    std::string name_;
};

httplib::Headers bearer(const std::string& access)
{
    return {{"Authorization", "Bearer " + access}};
}

// Posts all ids as one batch and requires the service to report every one of them accepted; a
// missing accepted field reads as -1 and fails the check.
void upload(LoadClient& client, const std::string& access, const std::string& device, const std::vector<std::string>& ids)
{
    Json blocks = Json::array();
    for (const auto& id : ids)
        blocks.push_back(block(id));
    const Json answer = client.expect(200, client.http().Post("/ledger/activity-blocks/", bearer(access),
                                                              Json{{"deviceUuid", device}, {"blocks", blocks}}.dump(),
                                                              "application/json"),
                                      "upload");
    if (answer.value("accepted", -1) != static_cast<int>(ids.size()))
        throw ClientFault("upload accepted " + answer.dump());
}

class LoadTests : public ServiceFixture {
protected:
    void SetUp() override
    {
        // Every client is 127.0.0.1: the per-client limit on codes would
        // otherwise refuse most of the sign-ins.
        startService({"--test-controls", "--seed", seedPath, "--code-requests-per-client", "1000",
                      "--request-time", "60"});
        access = signIn(seedEmail)["access"];
        device = registerDevice(access);
    }

    // Batches of fresh ids, and the second batch again, as after a lost answer.
    void uploader(LoadClient& client, int n)
    {
        // Ids are unique per client and batch; for example, client 8's second batch is L8-1-0
        // through L8-1-4.
        std::vector<std::vector<std::string>> batches(batchesPerUploader);
        for (int b = 0; b < batchesPerUploader; ++b)
            for (int k = 0; k < blocksPerBatch; ++k)
                batches[b].push_back("L" + std::to_string(n) + "-" + std::to_string(b) + "-" + std::to_string(k));
        for (const auto& batch : batches)
            upload(client, access, device, batch);
        // The resent batch must still be answered 200 with all 5 reported accepted.
        upload(client, access, device, batches[1]);
    }

    void ruleEditor(LoadClient& client, int n)
    {
        std::vector<std::string> created;
        // Creates two rules and deletes the first, so each editor leaves exactly one more rule
        // behind.
        for (int r = 0; r < 2; ++r) {
            const Json rule = client.expect(
                201,
                client.http().Post("/ledger/matcher-rules/", bearer(access),
                                   Json{{"kind", "app"}, {"pattern", "load-" + std::to_string(n) + "-" + std::to_string(r)},
                                        {"folderUuid", folder}, {"source", "assign"}}
                                       .dump(),
                                   "application/json"),
                "rule create");
            created.push_back(rule.value("uuid", ""));
        }
        client.expect(200, client.http().Get("/ledger/matcher-rules/", bearer(access)), "rule list");
        client.expect(204, client.http().Delete("/ledger/matcher-rules/" + created[0], bearer(access)), "rule delete");
    }

    // A new account all the way to its first upload.
    void newcomer(LoadClient& client, int n)
    {
        const std::string email = "load" + std::to_string(n) + "@example.com";
        client.expect(200, client.http().Post("/auth/generate-otp", Json{{"email", email}}.dump(), "application/json"),
                      "generate-otp");
        // The code is read back from the service itself, waiting up to 30 s for it to be issued.
        const std::string code = service.waitForOtp(email, 30s);
        const Json pair = client.expect(200, client.http().Post("/auth/verify-otp", {{"X-Daxo-Client", "native-linux/0.1.0"}},
                                                                Json{{"email", email}, {"otp", code}}.dump(),
                                                                "application/json"),
                                        "verify-otp");
        // Exchanges the refresh token from verify-otp for the access token used from here on, so
        // the refresh path is exercised under load too.
        const Json fresh = client.expect(200, client.http().Post("/auth/token/refresh",
                                                                 Json{{"refresh", pair.value("refresh", "")}}.dump(),
                                                                 "application/json"),
                                         "refresh");
        const std::string token = fresh.value("access", "");
        // The email doubles as the device key, so each newcomer's key is unique.
        const Json own = client.expect(200, client.http().Post("/ledger/devices/register", bearer(token),
                                                               Json{{"platform", "linux"}, {"name", "Load"},
                                                                    {"appVersion", "0.1.0"}, {"deviceKey", email}}
                                                                   .dump(),
                                                               "application/json"),
                                       "register");
        // The new account has no projects: its block is refused, not lost.
        const Json answer = client.expect(200, client.http().Post("/ledger/activity-blocks/", bearer(token),
                                                                  Json{{"deviceUuid", own.value("uuid", "")},
                                                                       {"blocks", Json::array({block("N" + std::to_string(n))})}}
                                                                      .dump(),
                                                                  "application/json"),
                                          "newcomer upload");
        // Only zero accepted passes; a stored block would also break the exact ledger totals
        // checked at the end.
        if (answer.value("accepted", -1) != 0)
            throw ClientFault("newcomer upload " + answer.dump());
    }

    // Two read-only requests against the seeded account; they change nothing that is counted at
    // the end.
    void reader(LoadClient& client)
    {
        client.expect(200, client.http().Get("/ai/folders/?limit=200", bearer(access)), "folders");
        client.expect(200, client.http().Get("/ledger/devices/", bearer(access)), "devices");
    }

    std::string access;
    std::string device;
};

// A client that sends its request one byte at a time, and holds back the end
// of it until told to finish.
class SlowClient {
public:
    // The head stops right after "X-Slow: ", so the request stays incomplete. Constructing the
    // connection opens it.
    SlowClient(int port, const std::string& access)
        : connection_(port),
          head_("GET /ledger/devices/ HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + access + "\r\nX-Slow: ")
    {
    }

    // Sends the head byte by byte, then keeps adding to its last header line
    // until `finish` says so; returns the whole answer.
    std::optional<std::string> run(const std::function<bool(std::chrono::milliseconds)>& finish)
    {
        // Each byte is followed by a wait of up to 5 ms. Once finish is signalled, the wait
        // returns at once and the rest of the head goes out quickly.
        for (const char c : head_) {
            if (!connection_.send(std::string(1, c)))
                return std::nullopt;
            finish(5ms);
        }
        // Adds one byte to the open header value every 20 ms, keeping the connection busy but
        // unfinished for as long as the fast clients run.
        while (!finish(20ms))
            if (!connection_.send("a"))
                return std::nullopt;
        // Closing the header line, asking for close and ending the head lets the server answer and
        // then end the connection; receiveAll waits up to 30 s for that.
        for (const char c : std::string("\r\nConnection: close\r\n\r\n"))
            if (!connection_.send(std::string(1, c)))
                return std::nullopt;
        return connection_.receiveAll(30s);
    }

private:
    RawConnection connection_;
    std::string head_;
};

TEST_F(LoadTests, TwoHundredClientsAreServedWhileSlowClientsTrickleIn)
{
    // Rule count is taken before the load, since the seed may already hold rules.
    const auto rulesBefore = bodyOf(http->Get("/ledger/matcher-rules/", auth(access))).size();

    std::mutex mutex;
    std::condition_variable fastDone;
    bool done = false;
    // Returns true once done is set, or false after waiting the given time; the slow clients use
    // it both as a pause and as the stop signal.
    const auto finish = [&](std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex);
        return fastDone.wait_for(lock, wait, [&] { return done; });
    };

    // Connected before the others begin, so they hold workers from the start.
    std::vector<std::unique_ptr<SlowClient>> slowClients;
    // Constructing a SlowClient connects it, so all 60 connections are open before any fast thread
    // starts.
    for (int i = 0; i < slowClientCount; ++i)
        slowClients.push_back(std::make_unique<SlowClient>(service.port(), access));
    std::vector<std::optional<std::string>> slowAnswers(slowClientCount);
    std::vector<std::thread> slow;
    for (int i = 0; i < slowClientCount; ++i)
        slow.emplace_back([&, i] { slowAnswers[i] = slowClients[i]->run(finish); });

    Faults faults;
    // Every fast thread builds its client and then waits here, so the 200 start their requests
    // together.
    std::latch start(clientCount);
    std::vector<std::thread> clients;
    for (int n = 0; n < clientCount; ++n) {
        clients.emplace_back([&, n] {
            LoadClient client(service.url(), "client " + std::to_string(n));
            start.arrive_and_wait();
            try {
                // For example, client 6 is a newcomer and client 7 a reader.
                switch (n % 4) {
                case 0: uploader(client, n); break;
                case 1: ruleEditor(client, n); break;
                case 2: newcomer(client, n); break;
                default: reader(client); break;
                }
            } catch (const std::exception& e) {
                faults.add(e.what());
            }
        });
    }
    for (auto& thread : clients)
        thread.join();
    {
        // Done is set under the mutex and then notified, so a slow client inside wait_for cannot
        // miss it.
        std::lock_guard lock(mutex);
        done = true;
    }
    fastDone.notify_all();
    for (auto& thread : slow)
        thread.join();

    // Comparing against an empty vector prints every recorded fault when the check fails.
    EXPECT_EQ(faults.list(), std::vector<std::string>{});
    for (int i = 0; i < slowClientCount; ++i)
        EXPECT_EQ(RawConnection::statusOf(slowAnswers[i]), 200) << "slow client " << i << ": "
                                                                 << slowAnswers[i].value_or("no answer").substr(0, 120);

    // Every distinct block sent is stored once, the resent ones included.
    const long sent = clientCount / 4 * batchesPerUploader * blocksPerBatch;
    // Sent is 200 / 4 = 50 uploaders × 3 batches × 5 blocks = 750; neither the resent batches nor
    // the newcomers' refused blocks may add to it.
    const auto ledger = service.ledgerCounts();
    EXPECT_EQ(ledger.rows, sent);
    EXPECT_EQ(ledger.distinctBlocks, sent);
    // Each of the 50 rule editors left one rule, so the list grows by clientCount / 4.
    EXPECT_EQ(bodyOf(http->Get("/ledger/matcher-rules/", auth(access))).size(), rulesBefore + clientCount / 4);
    EXPECT_EQ(http->Get("/ledger/devices/", auth(access))->status, 200);
}

} // namespace
} // namespace daxo::test
