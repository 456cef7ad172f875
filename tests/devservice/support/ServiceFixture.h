/*
 * Shared test support: a DevServiceProcess started with given arguments, an httplib client aimed
 * at its URL, and helpers for the native sign-in (request a code, read it back from the service,
 * verify it) and for device registration. RawConnection reaches the same port through bare sockets
 * for traffic that httplib cannot produce. Tests call startService in SetUp before using http,
 * which stays null until then.
 */
#pragma once

// A started service and a plain HTTP client for it, with the sign-in steps.
#include "support/DevService.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace daxo::test {

using Json = nlohmann::json;

// The seed lives in the source tree; DAXO_SOURCE_DIR comes from the build.
inline const std::string seedPath = std::string(DAXO_SOURCE_DIR) + "/devservice/seed/studio.json";
inline const std::string seedEmail = "maren@holmgrenstudio.example";

inline Json bodyOf(const httplib::Result& res)
{
    // Null JSON when there was no response; with exceptions off, an unparsable body gives a
    // discarded value instead of throwing.
    return res ? Json::parse(res->body, nullptr, false) : Json();
}

// A plain TCP connection to the service on loopback, for requests httplib
// does not make: no framing, a body that never ends, one byte at a time.
class RawConnection {
public:
    explicit RawConnection(int port)
        : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Throws when the socket cannot be created or connected to loopback.
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to the service");
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False when the service stopped taking bytes.
    bool send(const std::string& bytes)
    {
        for (std::size_t sent = 0; sent < bytes.size();) {
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; partial
            // sends continue from the offset already sent.
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Half-closes the socket: the service sees the end of input while its answer can still be
    // read.
    void endRequest() { ::shutdown(fd_, SHUT_WR); }

    // All the service sends until it closes the connection; nullopt when it
    // is still open after `timeout`.
    std::optional<std::string> receiveAll(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        std::string answer;
        char buffer[16384];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd target{fd_, POLLIN, 0};
            // Each poll waits only for the time left, so the whole call stays within timeout; a
            // timeout or poll error gives nullopt.
            if (left.count() <= 0 || ::poll(&target, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // A recv of 0 means the service closed the connection; an error also returns what was
            // gathered so far.
            if (n <= 0)
                return answer;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // The status of an HTTP answer; 0 when there is none.
    static int statusOf(const std::optional<std::string>& answer)
    {
        if (!answer || answer->rfind("HTTP/1.1 ", 0) != 0)
            return 0;
        // Takes the three digits after "HTTP/1.1 ", e.g. "HTTP/1.1 403 Forbidden" gives 403.
        return std::stoi(answer->substr(9, 3));
    }

private:
    int fd_;
};

class ServiceFixture : public ::testing::Test {
protected:
    // The default enables test controls; the page and TLS fixtures pass their own arguments.
    void startService(const std::vector<std::string>& args = {"--test-controls"})
    {
        service.start(args);
        http = std::make_unique<httplib::Client>(service.url());
        // Verification is off so any certificate works; TlsTests turns it back on.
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
        // Reads the code that the service sent to this email.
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
        // Empty when the answer carries no uuid field.
        return bodyOf(res).value("uuid", "");
    }

    DevServiceProcess service;
    std::unique_ptr<httplib::Client> http;
};

} // namespace daxo::test
