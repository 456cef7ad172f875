/*
 * Routes SIGTERM, SIGINT and SIGHUP through a self-pipe. The constructor makes a nonblocking
 * socket pair, publishes its write end to the handler and installs the handler. The handler writes
 * one byte per signal, and a notifier on the read end calls drain() on the event-loop thread,
 * which emits received() for each byte.
 */
#include "common/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace daxo {

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Read by the async-signal handler, which can reach nothing else.
volatile sig_atomic_t writeFd = -1;

void onSignal(int number)
{
    // errno is saved and restored because write() may change it while the interrupted code sits
    // between a call and its errno check.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (writeFd >= 0)
        [[maybe_unused]] auto n = ::write(writeFd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // On failure both fds stay -1 and no handler is installed, so the object never emits
    // received().
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0)
        return;
    writeFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : handledSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default dispositions come back before writeFd is cleared and the sockets close, so the
    // handler cannot write to a closed descriptor.
    for (int number : handledSignals)
        ::signal(number, SIG_DFL);
    writeFd = -1;
    for (int fd : m_fds)
        if (fd >= 0)
            ::close(fd);
}

void TerminationSignals::drain()
{
    unsigned char byte = 0;
    // The read end is nonblocking, so the loop ends once the queued bytes are used up instead of
    // waiting.
    while (::read(m_fds[0], &byte, 1) == 1)
        Q_EMIT received(byte);
}

} // namespace daxo
