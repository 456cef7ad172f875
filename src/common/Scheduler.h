#pragma once

#include "common/Clock.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace daxo {

// A one-shot or repeating timer on the continuous (monotonic) clock. Services
// take their timers from a Scheduler so tests can run hours of timers, backoffs
// and retries in milliseconds.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // (Re)starts the timer: timeout() after `seconds`, then every `seconds`
    // when repeating. Restarting drops whatever was pending.
    virtual void start(double seconds, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
    // Suspends the awaiting coroutine for `seconds` of continuous time.
    QCoro::Task<> sleep(double seconds);
};

// Real timers of the Qt event loop.
class SystemScheduler final : public Scheduler {
public:
    std::unique_ptr<Timer> createTimer() override;
};

// Timers that fire only when a test advances time. Advancing also moves the
// given manual clock, so wall time and continuous time stay in step.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock* clock = nullptr) : m_clock(clock) {}
    ~ManualScheduler() override;

    std::unique_ptr<Timer> createTimer() override;

    // Moves time forward by `seconds`, firing every timer that falls due on
    // the way, in order of due time (then of arming), each at its own moment;
    // posted events are delivered after each, so woken coroutines run then.
    void advance(double seconds);
    // Seconds until the next timer fires; absent when none is armed.
    std::optional<double> untilNext() const;
    double elapsed() const { return m_elapsed; }

private:
    class ManualTimer;
    friend class ManualTimer;
    ManualClock* m_clock;
    double m_elapsed = 0;
    quint64 m_armCount = 0;
    std::vector<ManualTimer*> m_timers;
};

} // namespace daxo
