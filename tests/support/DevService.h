#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace daxo::test {

// Runs the real daxo-devservice for a test: starts it on a free loopback port,
// reads its stdout (the listening line and the `otp EMAIL CODE` lines), and
// drives its test controls. Start it with "--test-controls" for the control calls.
class DevServiceProcess {
public:
    DevServiceProcess() = default;
    ~DevServiceProcess();
    DevServiceProcess(const DevServiceProcess&) = delete;
    DevServiceProcess& operator=(const DevServiceProcess&) = delete;

    static std::string executablePath();

    // Starts the service with "--port 0" and `args`, and waits for its
    // listening line. Throws std::runtime_error when it does not come up.
    // The service is stopped when the calling thread ends, so call this from
    // the test's main thread.
    void start(const std::vector<std::string>& args = {},
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // SIGTERM, then waits; returns the exit status (-1 when it was not running).
    int stop();
    bool running() const { return pid_ > 0; }

    // "http://127.0.0.1:PORT" or "https://…", without a trailing slash.
    std::string url() const;
    int port() const;

    // The newest code printed for the address that was not returned before;
    // waits for one. Throws std::runtime_error on timeout.
    std::string waitForOtp(const std::string& email, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Lines on stdout that are neither the listening line nor a code line.
    std::vector<std::string> otherOutput() const;

    // Test controls.
    long requestCount(const std::string& path) const;
    // Rows in the ledger and distinct (device, clientBlockId) pairs among them.
    struct LedgerCounts {
        long rows = 0;
        long distinctBlocks = 0;
    };
    LedgerCounts ledgerCounts() const;
    // The next `count` requests to `path` (any method) get this answer,
    // after `stallMs`.
    void failNext(const std::string& path, int status, const std::string& body, int count = 1, int stallMs = 0) const;
    void stallNext(const std::string& path, int stallMs, int count = 1) const;
    // The next `count` requests to `path` get `status` with this Retry-After value.
    void busyNext(const std::string& path, int status, const std::string& retryAfter, int count = 1) const;
    // Ends an injected failure or stall early: the service is back.
    void clearFailures(const std::string& path) const;
    // Publishes the update feed; an empty `notes` leaves them out.
    void setAppcast(const std::string& version, const std::string& url = {}, const std::string& notes = {}) const;
    void revokeDevice(const std::string& uuid) const;
    void expireAccessTokens() const;
    // Ends every access and refresh token of the address.
    void revokeTokens(const std::string& email) const;

private:
    void readOutput(int fd);
    void postControl(const std::string& path, const std::string& json) const;

    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string url_;
    bool outputClosed_ = false;
    std::map<std::string, std::vector<std::string>> codes_;
    std::map<std::string, std::size_t> codesTaken_;
    std::vector<std::string> otherOutput_;
};

} // namespace daxo::test
