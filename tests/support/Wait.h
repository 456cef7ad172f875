#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace daxo::test {

// Runs the event loop until `done` holds, for at most `timeout`; true when it
// held. Between looks the loop runs for a few milliseconds, so that queued
// signals, timers, coroutines and deferred deletes proceed while other
// processes (window managers, buses, the application under test) take their
// time.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the event loop for `duration`: what is on its way arrives, for checks
// that nothing does.
inline void settle(std::chrono::milliseconds duration)
{
    waitUntil([] { return false; }, duration);
}

} // namespace daxo::test
