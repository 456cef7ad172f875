/*
 * Turns command-line arguments into an Options value, throwing std::invalid_argument with a
 * one-line message on the first bad one, and tells whether a host name stays on the loopback
 * interface.
 */
#include "Options.h"

#include <arpa/inet.h>

#include <charconv>
#include <stdexcept>

namespace daxo::devservice {
namespace {

// Whole-number argument within [min, max]; the message names the option and its range.
std::int64_t parseNumber(const std::string& option, const std::string& text, std::int64_t min, std::int64_t max)
{
    std::int64_t value = 0;
    // from_chars takes no whitespace or leading '+', and the end-pointer test below refuses
    // trailing text such as "80x".
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow shows up as a non-zero ec, so values beyond int64 get the same message as
    // out-of-range ones.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw std::invalid_argument(option + " expects a whole number from " + std::to_string(min) + " to "
                                    + std::to_string(max));
    return value;
}

} // namespace

const char* const usage =
    "usage: daxo-devservice [--host 127.0.0.1] [--port N] [--data FILE] [--seed FILE]\n"
    "                       [--tls-cert FILE --tls-key FILE] [--access-ttl SECONDS]\n"
    "                       [--request-time SECONDS] [--code-requests-per-client N]\n"
    "                       [--test-controls]";

// Later repeats of an option overwrite earlier ones; flags are matched exactly, with no
// "--opt=value" form.
Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i, so the loop skips it; "--port" given last
        // throws "needs a value".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--host")
            options.host = value();
        else if (arg == "--port")
            options.port = static_cast<int>(parseNumber(arg, value(), 0, 65535));
        else if (arg == "--data")
            options.dataFile = value();
        else if (arg == "--seed")
            options.seedFile = value();
        else if (arg == "--tls-cert")
            options.tlsCert = value();
        else if (arg == "--tls-key")
            options.tlsKey = value();
        else if (arg == "--access-ttl")
            options.accessTtlSeconds = parseNumber(arg, value(), 0, 365LL * 86400);
        else if (arg == "--code-requests-per-client")
            options.codeRequestsPerClient = static_cast<int>(parseNumber(arg, value(), 1, 1000000));
        else if (arg == "--request-time")
            options.requestSeconds = parseNumber(arg, value(), 1, 3600);
        else if (arg == "--test-controls")
            options.testControls = true;
        else
            throw std::invalid_argument("unknown argument " + arg);
    }
    // Only one of the pair set is an error; tls() tests the certificate alone.
    if (options.tlsCert.has_value() != options.tlsKey.has_value())
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    // An explicit empty --data value is refused.
    if (options.dataFile.empty())
        throw std::invalid_argument("--data needs a file name");
    return options;
}

// Only "localhost" is trusted by name; other names are not resolved and count as not loopback.
bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // For IPv6 only ::1 counts as loopback.
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace daxo::devservice
