#pragma once

#include <QDateTime>
#include <atomic>

namespace daxo {

// Every "now" in the system comes from a Clock, so logic can be tested
// without sleeping. Times are absolute instants, handled in UTC.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    // The process-wide clock for production code.
    static const SystemClock& instance();
};

// A clock that moves only when told to; thread-safe so a sampler thread
// and a test thread may share it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    QDateTime now() const override;
    void set(const QDateTime& t);
    void advance(double seconds);

private:
    mutable std::atomic<qint64> m_msecs;
};

// Seconds from a to b as a floating-point duration (negative when b is earlier).
double secondsBetween(const QDateTime& a, const QDateTime& b);
// t moved by a floating-point number of seconds (millisecond resolution).
QDateTime addSeconds(const QDateTime& t, double seconds);

} // namespace daxo
