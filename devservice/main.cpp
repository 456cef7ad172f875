// daxo-devservice: the DAXO service's API, update feed and "/time" page on one
// machine, for development, tests and demonstrations.
#include "Auth.h"
#include "GuardedServer.h"
#include "Http.h"
#include "Options.h"
#include "Router.h"
#include "Seed.h"
#include "Service.h"
#include "Store.h"
#include "TestControls.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

using namespace daxo::devservice;

namespace {

// Each open connection holds a worker while it is kept alive or sends its
// request; requests must arrive whole in time, and there are enough workers
// that a few slow clients leave room for the rest meanwhile.
constexpr std::size_t workerThreads = 128;

std::mutex stdoutMutex;

// stdout carries only the listening line and the one-time codes.
void printLine(const std::string& line)
{
    std::lock_guard lock(stdoutMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::unique_ptr<GuardedServer> makeServer(const Options& options)
{
    ConnectionLimits limits;
    limits.wholeRequest = std::chrono::seconds(options.requestSeconds);
    auto server = std::make_unique<GuardedServer>(limits);
    if (options.tls())
        server->useTls(*options.tlsCert, *options.tlsKey);
    return server;
}

int run(const Options& options)
{
    if (!options.tls() && !isLoopbackHost(options.host)) {
        std::fprintf(stderr, "daxo-devservice: %s is not a loopback address; serving other hosts needs "
                             "--tls-cert and --tls-key\n", options.host.c_str());
        return 2;
    }

    Store store(options.dataFile);
    Auth auth(store, Auth::Limits{options.accessTtlSeconds, options.codeRequestsPerClient},
              [](const std::string& email, const std::string& code) { printLine("otp " + email + " " + code); });
    if (options.seedFile)
        loadSeed(store, auth, *options.seedFile);

    auto server = makeServer(options);
    if (!server->is_valid()) {
        std::fprintf(stderr, "daxo-devservice: cannot load the TLS certificate or key\n");
        return 1;
    }
    server->new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    server->set_payload_max_length(Router::maxBodyBytes);

    std::unique_ptr<TestControls> controls;
    if (options.testControls) {
        controls = std::make_unique<TestControls>(store);
        server->set_pre_routing_handler([&controls](const httplib::Request& req, httplib::Response&) {
            controls->count(req);
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    const Service service(*server, store, auth, options.tls(), controls.get());

    const int port = server->bindTo(options.host, options.port);
    if (port <= 0) {
        std::fprintf(stderr, "daxo-devservice: cannot listen on %s port %d\n", options.host.c_str(), options.port);
        return 1;
    }
    const bool ipv6 = options.host.find(':') != std::string::npos;
    printLine(std::string("listening on ") + (options.tls() ? "https" : "http") + "://"
              + (ipv6 ? "[" + options.host + "]" : options.host) + ":" + std::to_string(port));

    // SIGINT and SIGTERM stop the server cleanly, so the database is closed.
    std::thread([&server, &controls] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        int received = 0;
        sigwait(&signals, &received);
        if (controls)
            controls->shutdown();
        // A stop before the server runs would be lost: a signal right after
        // the listening line must still end the process.
        while (!server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server->stop();
    }).detach();

    return server->listen_after_bind() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("%s\n", usage);
            return 0;
        }
    }
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "daxo-devservice: %s\n%s\n", e.what(), usage);
        return 2;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "daxo-devservice: %s\n", e.what());
        return 1;
    }
}
