/*
 * Replaces httplib's per-socket handling with its own loop, so every read on a connection is
 * bounded by both an idle limit and a per-request deadline. process_and_close_socket wraps the
 * accepted socket in a Connection and optionally runs the TLS handshake. It then repeatedly waits
 * for a request, resets the deadline and hands the Connection to httplib's process_request as its
 * Stream. Connection keeps its own 16 KiB read buffer over a non-blocking socket and turns each
 * would-block into a poll bounded by readBudget. A handler can end the connection after its answer
 * through a thread-local flag, after which unread input is briefly drained.
 */
#include "GuardedServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

namespace daxo::devservice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The flag is per worker thread, because the handler that sets it runs on the same thread as the
// connection loop that reads it. The loop clears it before each request.
thread_local bool closeRequested = false;

bool isBrotli(std::string coding)
{
    // Parameters are cut off and spaces removed, so " BR ;q=0.5" becomes "BR" and matches, while
    // "brotli" does not.
    coding = coding.substr(0, coding.find(';'));
    coding.erase(std::remove_if(coding.begin(), coding.end(), [](unsigned char c) { return std::isspace(c); }),
                 coding.end());
    return coding.size() == 2 && std::tolower(static_cast<unsigned char>(coding[0])) == 'b'
        && std::tolower(static_cast<unsigned char>(coding[1])) == 'r';
}

// httplib answers in Brotli at its highest quality whenever the client takes
// it, which costs far more time than it saves on loopback (a quarter of a
// second for a long list); with Brotli struck from the offer it picks gzip.
void offerNoBrotli(httplib::Request& req)
{
    if (!req.has_header("Accept-Encoding"))
        return;
    const std::string offered = req.get_header_value("Accept-Encoding");
    std::string kept;
    // Using <= lets the part after the last comma be checked as well. For "gzip, br, deflate" the
    // kept offer is "gzip, deflate", because each kept part keeps its own spaces.
    for (std::size_t start = 0; start <= offered.size();) {
        const std::size_t end = std::min(offered.find(',', start), offered.size());
        const std::string coding = offered.substr(start, end - start);
        if (!isBrotli(coding))
            kept += (kept.empty() ? "" : ",") + coding;
        start = end + 1;
    }
    // The header is replaced even when every coding was Brotli, which leaves an empty offer.
    req.headers.erase("Accept-Encoding");
    req.headers.emplace("Accept-Encoding", kept);
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    // An address of any other family leaves ip empty and port as the caller had it.
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One client connection, plain or TLS, on a non-blocking socket. Reads wait
// no longer than the idle limit and never past the current request's deadline.
class Connection : public httplib::Stream {
public:
    Connection(int fd, const ConnectionLimits& limits)
        : fd_(fd), limits_(limits), deadline_(Clock::now() + limits.wholeRequest)
    {
        // The socket is made non-blocking, so every read and write can give up after a poll
        // timeout instead of holding the worker.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }

    // The Connection owns the descriptor: destroying it frees the TLS state and closes the socket,
    // and process_and_close_socket relies on that for cleanup.
    ~Connection() override
    {
        if (ssl_)
            SSL_free(ssl_);
        ::close(fd_);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The handshake counts against the first request's time.
    bool acceptTls(SSL_CTX* context)
    {
        ssl_ = SSL_new(context);
        if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1)
            return false;
        for (;;) {
            ERR_clear_error();
            // On a non-blocking socket SSL_accept stops whenever it needs more input or room to
            // write. waitForTls polls for that within readBudget, and any other error or a timeout
            // fails the handshake.
            const int result = SSL_accept(ssl_);
            if (result == 1)
                return true;
            if (!waitForTls(result, readBudget()))
                return false;
        }
    }

    // True once the next request begins to arrive within `idle`.
    bool waitForRequest(milliseconds idle, const std::atomic<socket_t>& listening) const
    {
        const auto until = Clock::now() + idle;
        // The loop runs only while the listening socket is valid, so once the server has closed it
        // this wait ends within one 100 ms slice.
        while (listening != INVALID_SOCKET) {
            // Bytes already held here or inside OpenSSL never wake poll, so they are checked
            // first; this serves a request that was pipelined behind the last one.
            if (hasBuffered())
                return true;
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
            if (left <= 0ms)
                return false;
            // Short waits, so that a stopping server is noticed.
            if (waitFor(POLLIN, std::min(left, milliseconds(100))))
                return true;
        }
        return false;
    }

    // Called as each request starts, so the wholeRequest limit applies separately to every request
    // on a kept connection.
    void beginRequest() { deadline_ = Clock::now() + limits_.wholeRequest; }
    // A read ran out of time: the client is too slow to wait for again.
    bool timedOut() const { return timedOut_; }

    // Lets the client read the answer before the rest of its unread body
    // would meet a closed socket and turn into a reset.
    void drain() const
    {
        // Sending FIN first tells the client the answer is complete, while its remaining upload is
        // still read and thrown away.
        shutdown(fd_, SHUT_WR);
        const auto until = Clock::now() + 1s;
        std::array<char, 16384> sink{};
        // Reads at most 1 MiB and for at most one second, in 100 ms polls; end of stream or a read
        // error stops it sooner.
        for (std::size_t left = 1 << 20; left > 0 && Clock::now() < until && waitFor(POLLIN, 100ms);) {
            const ssize_t n = recv(fd_, sink.data(), sink.size(), 0);
            if (n <= 0)
                break;
            left -= std::min(left, static_cast<std::size_t>(n));
        }
    }

    void closeTls() const
    {
        if (ssl_) {
            ERR_clear_error();
            // Sends close_notify once without waiting for the peer's reply, because the socket
            // closes right after.
            SSL_shutdown(ssl_);
        }
    }

    // Read readiness is bounded by the request deadline, but write readiness only by the idle
    // limit, so wholeRequest does not cut off a slow reader of a long answer.
    bool is_readable() const override { return hasBuffered() || waitFor(POLLIN, readBudget()); }
    bool is_writable() const override { return waitFor(POLLOUT, limits_.idle); }

    ssize_t read(char* ptr, size_t size) override
    {
        // Refills only when the buffer is empty. A fill result of 0 (end of stream) or -1 (error
        // or timeout) goes back to httplib unchanged.
        if (begin_ == end_) {
            const ssize_t n = fill();
            if (n <= 0)
                return n;
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        for (;;) {
            if (ssl_) {
                ERR_clear_error();
                // SSL_write takes an int length, so a larger buffer goes out in parts. useTls
                // enables partial writes, so n may be less than size.
                const int n = SSL_write(ssl_, ptr, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
                if (n > 0)
                    return n;
                // After a would-block it waits for the socket, then retries with the same pointer
                // and length.
                if (!waitForTls(n, limits_.idle))
                    return -1;
                continue;
            }
            // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
            // signal.
            const ssize_t n = send(fd_, ptr, size, MSG_NOSIGNAL);
            if (n >= 0)
                return n;
            // EINTR retries at once, and would-block waits up to the idle limit for room. Any
            // other error, or a wait that runs out, fails the write.
            if (errno != EINTR && (!wouldBlock() || !waitFor(POLLOUT, limits_.idle)))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    socket_t socket() const override { return fd_; }

private:
    ssize_t fill()
    {
        // fill is only called once the buffer has been consumed, so resetting both indices
        // discards nothing.
        begin_ = end_ = 0;
        for (;;) {
            if (ssl_) {
                ERR_clear_error();
                const int n = SSL_read(ssl_, buffer_.data(), static_cast<int>(buffer_.size()));
                if (n > 0) {
                    end_ = static_cast<std::size_t>(n);
                    return n;
                }
                // The peer's close_notify is a clean end of stream and is reported as 0, like a
                // plain EOF.
                if (SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN)
                    return 0;
                // Any failed wait, whether a timeout or another TLS error, marks the connection
                // timed out, which stops process_and_close_socket from serving further requests on
                // it.
                if (!waitForTls(n, readBudget())) {
                    timedOut_ = true;
                    return -1;
                }
                continue;
            }
            const ssize_t n = recv(fd_, buffer_.data(), buffer_.size(), 0);
            if (n >= 0) {
                end_ = static_cast<std::size_t>(n);
                return n;
            }
            if (errno == EINTR)
                continue;
            if (!wouldBlock())
                return -1;
            if (!waitFor(POLLIN, readBudget())) {
                timedOut_ = true;
                return -1;
            }
        }
    }

    milliseconds readBudget() const
    {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
        // With the deadline 3 s away and idle at 10 s, a wait may last 3000 ms. Once the deadline
        // has passed the budget is 0, so poll returns at once and the read fails.
        return std::clamp(left, 0ms, limits_.idle);
    }

    bool waitFor(short events, milliseconds timeout) const
    {
        pollfd target{fd_, events, 0};
        int ready;
        // A signal restarts poll with the full timeout. Only readiness counts as success, and it
        // also covers hang-up and error events, which the following read or write then reports.
        do
            ready = poll(&target, 1, static_cast<int>(timeout.count()));
        while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    bool waitForTls(int result, milliseconds timeout) const
    {
        // Only a TLS layer that is waiting on the socket may retry; every other SSL error is
        // final.
        switch (SSL_get_error(ssl_, result)) {
        case SSL_ERROR_WANT_READ:
            return waitFor(POLLIN, timeout);
        case SSL_ERROR_WANT_WRITE:
            return waitFor(POLLOUT, timeout);
        default:
            return false;
        }
    }

    static bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

    // SSL_pending counts decrypted bytes held by OpenSSL, which poll on the descriptor cannot see.
    bool hasBuffered() const { return begin_ < end_ || (ssl_ && SSL_pending(ssl_) > 0); }

    int fd_;
    SSL* ssl_ = nullptr;
    ConnectionLimits limits_;
    Clock::time_point deadline_;
    // begin_..end_ is the unread window of buffer_; read hands bytes out from it before calling
    // recv again.
    std::array<char, 16384> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // Set only by fill and never cleared, so once a read runs out of time no further request is
    // served on this connection.
    bool timedOut_ = false;
};

} // namespace

GuardedServer::GuardedServer(ConnectionLimits limits)
    : limits_(limits)
{
}

GuardedServer::~GuardedServer()
{
    // tls_ stays null unless useTls succeeded, and SSL_CTX_free accepts null.
    SSL_CTX_free(tls_);
}

int GuardedServer::bindTo(const std::string& host, int port)
{
    // bind_to_any_port reports the port it chose, while bind_to_port only reports success, so a
    // fixed port is returned as given.
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib listens with a queue of 5: a burst of new clients overflows it,
    // and the kernel answers them with SYN cookies, some of which end in resets.
    if (bound > 0 && ::listen(svr_sock_, SOMAXCONN) != 0)
        return -1;
    return bound;
}

bool GuardedServer::useTls(const std::string& certFile, const std::string& keyFile)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1
        || SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_check_private_key(context) != 1) {
        // A partly configured context is released, and tlsFailed_ makes is_valid return false from
        // then on.
        SSL_CTX_free(context);
        tlsFailed_ = true;
        return false;
    }
    // Refuses protocols older than TLS 1.2 and TLS-level compression. The write modes let write
    // return after sending part of a buffer and retry with the same data.
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION);
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    tls_ = context;
    return true;
}

bool GuardedServer::is_valid() const
{
    return !tlsFailed_;
}

void GuardedServer::closeAfterAnswer()
{
    closeRequested = true;
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    // An answer goes out in more than one write; waiting for the client's
    // delayed acknowledgement before the next held every answer on a kept
    // connection for 40 ms.
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Connection connection(sock, limits_);
    // Without TLS the connection is ready at once; a failed handshake leaves ok false, so the loop
    // serves nothing.
    bool ok = !tls_ || connection.acceptTls(tls_);
    bool cutShort = false;
    // Serves at most keep_alive_max_count_ requests per connection; passing left == 1 tells
    // process_request that the last allowed request must close the connection.
    for (std::size_t left = keep_alive_max_count_; ok && left > 0; --left) {
        // Waits up to the keep-alive timeout for the next request; silence or a stopping server
        // ends the connection.
        if (!connection.waitForRequest(std::chrono::seconds(keep_alive_timeout_sec_), svr_sock_))
            break;
        connection.beginRequest();
        // Cleared before each request, so a close asked for by an earlier request on this thread
        // cannot carry over to this one.
        closeRequested = false;
        bool closed = false;
        // offerNoBrotli is handed to process_request, which applies it to the parsed request
        // before the handler runs.
        ok = process_request(connection, left == 1, closed, offerNoBrotli);
        cutShort = closeRequested;
        if (closed || cutShort || connection.timedOut())
            break;
    }
    connection.closeTls();
    // Drains only when a handler asked to close, since that request's body may still be arriving.
    if (cutShort)
        connection.drain();
    return ok;
}

} // namespace daxo::devservice
