#pragma once

#include "capture/PlatformReads.h"
#include "capture/SamplerStatus.h"
#include "capture/SamplingPolicy.h"
#include "capture/WindowInfo.h"
#include "common/Clock.h"
#include "sessions/Sample.h"

#include <QObject>
#include <memory>

class QThread;

namespace daxo {

// The only source of observations. While running it ticks on a thread of its
// own: first 1 s after start(), then every 5 s. Each tick reports exactly one
// status and, when the user may be observed, one sample before it.
//
// Create, configure, start and stop it on the main thread. What may be
// sampled is a policy pushed to it when it changes, which each tick weighs
// against the clock on the ticking thread: neither thread waits for the other.
// sampled() and reported() are emitted on the main thread, in tick order, and
// nothing from a tick that began before the latest start() or stop() is
// emitted after it.
class Sampler : public QObject {
    Q_OBJECT
public:
    // The desktop reads of a tick; all but the record of recent files and
    // the command lines are required. They are used on the ticking thread only (or on the
    // caller's thread by tick()).
    struct Platform {
        std::shared_ptr<AccessTrust> trust;
        std::shared_ptr<FrontApplicationSource> front;
        std::shared_ptr<WindowProbe> probe;
        std::shared_ptr<IdleTimeSource> idle;
        std::shared_ptr<RecentDocumentSource> recent = nullptr;
        // Absent: every browser counts as showing its pages.
        std::shared_ptr<ProcessArgumentsSource> processes = nullptr;
    };

    static constexpr int firstTickMsecs = 1000;
    static constexpr int intervalMsecs = 5000;
    static constexpr double idleAfterSeconds = 900;

    explicit Sampler(Platform platform, const Clock& clock = SystemClock::instance(),
                     QObject* parent = nullptr);
    ~Sampler() override;

    // Ticks from now on weigh this policy; until the first, the user counts
    // as signed out.
    void setPolicy(const SamplingPolicy& policy);
    SamplingPolicy policy() const;

    // Restarts when running: reports stopped, then ticks 1 s later.
    void start();
    // Reports stopped, running or not.
    void stop();
    bool isRunning() const { return m_running; }
    // When running: a tick on the sampling thread now rather than at the end
    // of the interval, which then starts over. For a change of the policy
    // whose effect should show at once.
    void tickSoon();

    // One tick, run synchronously on the calling thread, which must be the
    // sampler's own (the main thread). Signals are emitted directly.
    void tick();

Q_SIGNALS:
    void sampled(const daxo::Sample& sample);
    void reported(const daxo::SamplerStatus& status);

private:
    struct Shared;
    class Worker;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    bool m_running = false;
};

} // namespace daxo
