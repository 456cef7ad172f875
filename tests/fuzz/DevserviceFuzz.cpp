// Any bytes as what a client sends on one connection to daxo-devservice,
// handled as a connection would be but without a socket: a fresh service
// with one signed-in account answers each request, and none with a 5xx.
// Placeholders in the input stand for that account's access and refresh
// tokens and its "/time" session cookie value, so that the fuzzer reaches the
// handlers behind sign-in; they are as long as the tokens, so that a body's
// length stays right.
#include "FuzzCheck.h"

#include "Auth.h"
#include "Service.h"
#include "Store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>

using namespace daxo::devservice;

namespace {

class MemoryStream : public httplib::Stream {
public:
    explicit MemoryStream(std::string_view input) : input_(input) {}

    bool atEnd() const { return position_ == input_.size(); }
    const std::string& written() const { return written_; }

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, size_t size) override
    {
        const std::size_t n = std::min(size, input_.size() - position_);
        std::memcpy(ptr, input_.data() + position_, n);
        position_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        written_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 40000;
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 8080;
    }

    socket_t socket() const override { return INVALID_SOCKET; }

private:
    std::string_view input_;
    std::size_t position_ = 0;
    std::string written_;
};

// The service's own handling of a connection's requests, fed from memory.
class MemoryServer : public httplib::Server {
public:
    static constexpr int maxRequests = 8;

    MemoryServer()
    {
        set_payload_max_length(Router::maxBodyBytes);
        set_logger([this](const httplib::Request&, const httplib::Response& res) { statuses.push_back(res.status); });
    }

    std::string serve(std::string_view input)
    {
        MemoryStream stream(input);
        for (int left = maxRequests; left > 0 && !stream.atEnd(); --left) {
            bool closed = false;
            if (!process_request(stream, left == 1, closed, [](httplib::Request&) {}) || closed)
                break;
        }
        return stream.written();
    }

    std::vector<int> statuses;
};

// "@access@@@…", 44 characters like every token.
std::string placeholder(const std::string& word)
{
    std::string text = "@" + word;
    text.resize(44, '@');
    return text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    daxo::fuzz::require(from.size() == to.size(), "a placeholder is as long as its token");
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Account {
    std::string access;
    std::string refresh;
    std::string session;
};

Account signIn(MemoryServer& server, Auth& auth, const std::string& code)
{
    const std::string body = nlohmann::json{{"email", "fuzz@example.test"}, {"otp", code}}.dump();
    const std::string request = "POST /auth/verify-otp HTTP/1.1\r\nHost: localhost\r\nX-Daxo-Client: native-linux/fuzz\r\n"
                                "Content-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    const std::string answer = server.serve(request);
    const auto pair = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4));
    const std::string email = "fuzz@example.test";
    return {pair.at("access"), pair.at("refresh"), auth.startBrowserSession(auth.userForEmail(email))};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Store store(":memory:");
    std::string code;
    Auth auth(store, Auth::Limits{}, [&code](const std::string&, const std::string& sent) { code = sent; });
    MemoryServer server;
    const Service service(server, store, auth, false, nullptr);
    auth.sendCode("fuzz@example.test", "127.0.0.1");
    const Account account = signIn(server, auth, code);
    server.statuses.clear();

    std::string input(reinterpret_cast<const char*>(data), size);
    input = replaceAll(input, placeholder("access"), account.access);
    input = replaceAll(input, placeholder("refresh"), account.refresh);
    input = replaceAll(input, placeholder("session"), account.session);
    server.serve(input);
    for (const int status : server.statuses)
        daxo::fuzz::require(status > 0 && status < 500, "every request is answered without a server error");
    return 0;
}
