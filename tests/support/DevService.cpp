/*
 * Runs the daxo-devservice executable as a child process for tests and talks to it through both
 * its standard output and its /__test HTTP control endpoints. start forks and execs the service on
 * port 0, and a reader thread splits its output into lines: the first listening line gives the
 * URL, otp lines are filed as one-time codes by address, and the rest is kept. start and
 * waitForOtp block on one mutex and condition variable, which the reader signals after each line
 * and at end of output. The control helpers post JSON to the running service to inject failures
 * and stalls, set the update feed and revoke tokens, and read counts from its stats.
 */
#include "support/DevService.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace daxo::test {
namespace {

// waitForOtp lowercases the address it is given before looking it up among the printed codes.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

httplib::Client client(const std::string& url)
{
    httplib::Client c(url);
    c.enable_server_certificate_verification(false); // a test certificate on loopback
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(10, 0);
    return c;
}

nlohmann::json statsOf(const std::string& url)
{
    auto c = client(url);
    const auto res = c.Get("/__test/stats");
    if (!res || res->status != 200)
        throw std::runtime_error("test control /__test/stats failed (start with --test-controls)");
    return nlohmann::json::parse(res->body);
}

} // namespace

DevServiceProcess::~DevServiceProcess()
{
    stop();
}

std::string DevServiceProcess::executablePath()
{
    return DAXO_DEVSERVICE_PATH;
}

void DevServiceProcess::start(const std::vector<std::string>& args, std::chrono::milliseconds timeout)
{
    // A second start would overwrite pid_ and reader_ while the first child and thread are still
    // live.
    if (running())
        throw std::runtime_error("daxo-devservice already running");
    int fds[2];
    // Both ends close on exec; dup2 gives the child's stdout a copy without that flag, so the
    // service keeps only that one.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // Port 0 lets the service choose a free port, which it reports in the listening line that
    // start waits for.
    std::vector<std::string> argv{executablePath(), "--port", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The char pointers are built before fork because only async-signal-safe calls may follow it
    // in the child.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // The parent's pid is taken before fork so the child can tell whether the parent died before
    // prctl took effect.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls from here to exec. The service ends with
        // the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that is already gone would never trigger the death signal, so the child gives
        // up with 127.
        if (getppid() != parent)
            _exit(127);
        sigset_t none;
        sigemptyset(&none);
        // The child inherits the forking thread's signal mask; clearing it lets SIGTERM from stop
        // or prctl reach the service.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(fds[1], STDOUT_FILENO) < 0)
            _exit(127);
        // If open reused descriptor 0, 1 or 2, closing it would close a standard stream the
        // service needs.
        if (devNull > STDERR_FILENO)
            close(devNull);
        execve(cargv[0], cargv.data(), environ);
        _exit(127);
    }
    // The parent drops its write end so the reader sees end of file once the service and its
    // copies of stdout are gone.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(errno));
    }
    pid_ = child;
    {
        // State from an earlier run is cleared before the reader starts writing to it.
        std::lock_guard lock(mutex_);
        url_.clear();
        outputClosed_ = false;
        codes_.clear();
        codesTaken_.clear();
        otherOutput_.clear();
    }
    reader_ = std::thread([this, fd = fds[0]] { readOutput(fd); });

    std::unique_lock lock(mutex_);
    // Waking because output closed without a URL counts as failure, as does the timeout; stop then
    // reaps the child and joins the reader.
    if (!changed_.wait_for(lock, timeout, [this] { return !url_.empty() || outputClosed_; }) || url_.empty()) {
        lock.unlock();
        stop();
        throw std::runtime_error("daxo-devservice did not print its listening line");
    }
}

// Returns the exit code, 128 plus the signal number when a signal ended the service, or -1 when no
// child was running or waitpid failed.
int DevServiceProcess::stop()
{
    int status = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int raw = 0;
        if (waitpid(pid_, &raw, 0) == pid_)
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        pid_ = -1;
    }
    // The reader is joined after the child is reaped; it ends once the pipe reaches end of file.
    if (reader_.joinable())
        reader_.join();
    return status;
}

void DevServiceProcess::readOutput(int fd)
{
    static const std::string listening = "listening on ";
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than taken as the end of output.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Bytes after the last newline stay in pending until the rest of their line arrives.
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::lock_guard lock(mutex_);
            // Only the first listening line sets the URL; later ones go to otherOutput_.
            if (line.rfind(listening, 0) == 0 && url_.empty()) {
                url_ = line.substr(listening.size());
            } else if (line.rfind("otp ", 0) == 0 && std::count(line.begin(), line.end(), ' ') == 2) {
                const auto space = line.find(' ', 4);
                codes_[line.substr(4, space - 4)].push_back(line.substr(space + 1));
            } else {
                otherOutput_.push_back(line);
            }
            // Waiters are woken after every line, since any line may be the URL or code they wait
            // for.
            changed_.notify_all();
        }
    }
    close(fd);
    std::lock_guard lock(mutex_);
    // outputClosed_ lets start and waitForOtp stop waiting as soon as the service ends.
    outputClosed_ = true;
    changed_.notify_all();
}

std::string DevServiceProcess::url() const
{
    std::lock_guard lock(mutex_);
    return url_;
}

int DevServiceProcess::port() const
{
    const std::string u = url();
    return std::stoi(u.substr(u.rfind(':') + 1));
}

std::string DevServiceProcess::waitForOtp(const std::string& email, std::chrono::milliseconds timeout)
{
    const std::string key = lower(email);
    std::unique_lock lock(mutex_);
    const auto fresh = [&] {
        const auto it = codes_.find(key);
        // codesTaken_ counts codes already handed out for each address, so a code is fresh only
        // when more have been printed than taken.
        return it != codes_.end() && it->second.size() > codesTaken_[key];
    };
    // The wait fails on timeout, or when output closed with no fresh code.
    if (!changed_.wait_for(lock, timeout, [&] { return fresh() || outputClosed_; }) || !fresh())
        throw std::runtime_error("no one-time code printed for " + email);
    const auto& list = codes_[key];
    // All codes printed so far are marked taken and the newest is returned: with two printed and
    // none taken, the second is returned and the next call waits for a third.
    codesTaken_[key] = list.size();
    return list.back();
}

std::vector<std::string> DevServiceProcess::otherOutput() const
{
    std::lock_guard lock(mutex_);
    return otherOutput_;
}

void DevServiceProcess::postControl(const std::string& path, const std::string& json) const
{
    auto c = client(url());
    const auto res = c.Post(path, json, "application/json");
    // Any 2xx status counts as success; the body of a failed answer goes into the exception.
    if (!res || res->status / 100 != 2)
        throw std::runtime_error("test control " + path + " failed" + (res ? ": " + res->body : ""));
}

long DevServiceProcess::requestCount(const std::string& path) const
{
    // A path the service has never counted gives 0.
    return statsOf(url())["requests"].value(path, 0L);
}

DevServiceProcess::LedgerCounts DevServiceProcess::ledgerCounts() const
{
    const nlohmann::json s = statsOf(url());
    return {s["ledgerRows"].get<long>(), s["distinctBlocks"].get<long>()};
}

void DevServiceProcess::failNext(const std::string& path, int status, const std::string& body, int count,
                                 int stallMs) const
{
    postControl("/__test/fail", nlohmann::json{{"path", path},
                                               {"status", status},
                                               {"body", body},
                                               {"count", count},
                                               {"stallMs", stallMs}}
                                    .dump());
}

void DevServiceProcess::stallNext(const std::string& path, int stallMs, int count) const
{
    // Without a status the request is answered as usual once the stall is over.
    failNext(path, 0, {}, count, stallMs);
}

void DevServiceProcess::busyNext(const std::string& path, int status, const std::string& retryAfter, int count) const
{
    postControl("/__test/fail", nlohmann::json{{"path", path},
                                               {"status", status},
                                               {"body", "busy"},
                                               {"retryAfter", retryAfter},
                                               {"count", count}}
                                    .dump());
}

void DevServiceProcess::clearFailures(const std::string& path) const
{
    // A count of 0 removes pending injected answers for the path.
    postControl("/__test/fail", nlohmann::json{{"path", path}, {"count", 0}}.dump());
}

void DevServiceProcess::setAppcast(const std::string& version, const std::string& url, const std::string& notes) const
{
    nlohmann::json feed{{"version", version}};
    // An empty url or notes is left out of the feed instead of being sent as an empty string.
    if (!url.empty())
        feed["url"] = url;
    if (!notes.empty())
        feed["notes"] = notes;
    postControl("/__test/appcast", feed.dump());
}

void DevServiceProcess::revokeDevice(const std::string& uuid) const
{
    postControl("/__test/revoke-device", nlohmann::json{{"uuid", uuid}}.dump());
}

void DevServiceProcess::expireAccessTokens() const
{
    postControl("/__test/expire-access-tokens", "{}");
}

void DevServiceProcess::revokeTokens(const std::string& email) const
{
    postControl("/__test/revoke-tokens", nlohmann::json{{"email", email}}.dump());
}

} // namespace daxo::test
