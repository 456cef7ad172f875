#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace daxo::devservice {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string dataFile = ":memory:";
    std::optional<std::string> seedFile;
    std::optional<std::string> tlsCert;
    std::optional<std::string> tlsKey;
    std::int64_t accessTtlSeconds = 900;
    int codeRequestsPerClient = 30;
    // Time allowed to receive one whole request.
    std::int64_t requestSeconds = 20;
    bool testControls = false;

    bool tls() const { return tlsCert.has_value(); }
};

extern const char* const usage;

// Throws std::invalid_argument with a one-line message for bad arguments.
Options parseOptions(int argc, char** argv);

bool isLoopbackHost(const std::string& host);

} // namespace daxo::devservice
