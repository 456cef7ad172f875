#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace daxo::devservice {

struct ConnectionLimits {
    // From a request's first byte to its last, headers and body together.
    std::chrono::milliseconds wholeRequest{20000};
    // Longest silence while reading or writing.
    std::chrono::milliseconds idle{10000};
};

// The HTTP server with its connections handled here rather than by httplib:
// each request must arrive whole within a time limit, so a client that
// sends one byte at a time holds a worker for that long at most, and TLS
// runs through OpenSSL under the same limits.
class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(ConnectionLimits limits);
    ~GuardedServer() override;

    // Binds to `host` and `port` (0: a free one) and returns the port, or -1.
    int bindTo(const std::string& host, int port);

    // Serves HTTPS with this certificate chain and key; false when unusable.
    bool useTls(const std::string& certFile, const std::string& keyFile);
    bool is_valid() const override;

    // The connection of the request handled on this thread ends after its
    // answer; for a request whose body was not read to its end.
    static void closeAfterAnswer();

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits limits_;
    SSL_CTX* tls_ = nullptr;
    bool tlsFailed_ = false;
};

} // namespace daxo::devservice
