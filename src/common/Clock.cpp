/*
 * Implements a clock that reads the system time in UTC and one that holds a millisecond count that
 * only set and advance move, plus helpers that convert between fractional seconds and
 * milliseconds.
 */
#include "common/Clock.h"

#include <cmath>

namespace daxo {

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

const SystemClock& SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}

ManualClock::ManualClock(QDateTime start) : m_msecs(start.toMSecsSinceEpoch()) {}

QDateTime ManualClock::now() const { return QDateTime::fromMSecsSinceEpoch(m_msecs.load(), Qt::UTC); }

void ManualClock::set(const QDateTime& t) { m_msecs.store(t.toMSecsSinceEpoch()); }

// 0.25 s adds 250 ms; fetch_add keeps two concurrent advances from losing one another.
void ManualClock::advance(double seconds) { m_msecs.fetch_add(std::llround(seconds * 1000.0)); }

// Two times 1500 ms apart give 1.5.
double secondsBetween(const QDateTime& a, const QDateTime& b) { return double(a.msecsTo(b)) / 1000.0; }

QDateTime addSeconds(const QDateTime& t, double seconds) { return t.addMSecs(std::llround(seconds * 1000.0)); }

} // namespace daxo
