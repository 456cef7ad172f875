/*
 * Provides timers behind one interface: one wraps QTimer, and one has time that moves only through
 * ManualScheduler::advance. sleep gets a timer from whichever scheduler runs it, starts it
 * single-shot and awaits its timeout. Each ManualTimer adds itself to its scheduler's list and
 * removes itself when destroyed. The scheduler detaches the timers that outlive it. advance fires
 * the due timers in order of due time, then of arming, and moves the linked clock along step by
 * step.
 */
#include "common/Scheduler.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace daxo {

QCoro::Task<> Scheduler::sleep(double seconds)
{
    // The timer lives in the coroutine frame, so it exists until its timeout arrives and is
    // destroyed when the sleep ends.
    std::unique_ptr<Timer> timer = createTimer();
    timer->start(seconds, false);
    co_await qCoro(timer.get(), &Timer::timeout);
}

namespace {

class QtTimer final : public Timer {
public:
    QtTimer()
    {
        connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }
    void start(double seconds, bool repeating) override
    {
        m_timer.setSingleShot(!repeating);
        // Negative delays become zero, and delays round to the nearest millisecond, so 0.0004 s
        // becomes 0 ms.
        m_timer.start(std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0)));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<Timer> SystemScheduler::createTimer() { return std::make_unique<QtTimer>(); }

class ManualScheduler::ManualTimer final : public Timer {
public:
    explicit ManualTimer(ManualScheduler* owner) : m_owner(owner) { owner->m_timers.push_back(this); }
    ~ManualTimer() override
    {
        if (m_owner)
            std::erase(m_owner->m_timers, this);
    }
    void start(double seconds, bool repeating) override
    {
        m_interval = std::max(0.0, seconds);
        m_repeating = repeating;
        m_due = m_owner ? m_owner->m_elapsed + m_interval : 0;
        // Each arming takes a fresh number, so timers due at the same moment fire in the order
        // they were last started or re-armed.
        m_order = m_owner ? ++m_owner->m_armCount : 0;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    ManualScheduler* m_owner;
    double m_interval = 0;
    double m_due = 0;
    quint64 m_order = 0;
    bool m_repeating = false;
    bool m_active = false;

    void fire()
    {
        // A repeating timer re-arms one interval after its previous due time, not after the
        // present moment, so its ticks do not drift. It re-arms before emitting, so a handler can
        // still stop it. A zero interval would fire forever at one moment, so it stops instead.
        if (m_repeating && m_interval > 0) {
            m_due += m_interval;
            m_order = ++m_owner->m_armCount;
        } else {
            m_active = false;
        }
        Q_EMIT timeout();
    }
};

ManualScheduler::~ManualScheduler()
{
    // Detached timers skip the list in their destructors, because the list goes with this
    // scheduler.
    for (ManualTimer* t : m_timers)
        t->m_owner = nullptr;
}

std::unique_ptr<Timer> ManualScheduler::createTimer() { return std::make_unique<ManualTimer>(this); }

void ManualScheduler::advance(double seconds)
{
    const double target = m_elapsed + std::max(0.0, seconds);
    for (;;) {
        ManualTimer* next = nullptr;
        for (ManualTimer* t : m_timers) {
            if (!t->m_active || t->m_due > target)
                continue;
            // The earliest due time within the target wins, and a tie goes to the lower arming
            // number.
            if (!next || t->m_due < next->m_due || (t->m_due == next->m_due && t->m_order < next->m_order))
                next = t;
        }
        if (!next)
            break;
        // From elapsed 2, advance(3) with a timer due at 4 moves the clock 2, fires, then moves
        // the remaining 1, ending at 5. Timers re-armed meanwhile are found by the next pass, so a
        // repeating 1 s timer fires three times in advance(3) from 0.
        const double step = next->m_due - m_elapsed;
        m_elapsed = next->m_due;
        if (m_clock)
            m_clock->advance(step);
        next->fire();
        // Work woken by the timer (resumed coroutines are queued) runs at the
        // timer's moment, before time moves on.
        QCoreApplication::sendPostedEvents();
    }
    if (m_clock)
        m_clock->advance(target - m_elapsed);
    m_elapsed = target;
}

std::optional<double> ManualScheduler::untilNext() const
{
    std::optional<double> best;
    for (const ManualTimer* t : m_timers)
        if (t->m_active && (!best || t->m_due - m_elapsed < *best))
            best = t->m_due - m_elapsed;
    return best;
}

} // namespace daxo
