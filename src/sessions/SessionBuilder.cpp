/*
 * Cuts a stream of samples into sessions. ingest keeps at most one open session and the time of
 * the last sample. A sample of the same window extends the session; a new window, an idle sample
 * or a hole beyond maxSampleGap closes it, and finish drops sessions shorter than minDuration.
 * close ends the open session at a given time; preview shows it extended without changing state.
 */
#include "sessions/SessionBuilder.h"

#include "catalog/AppCatalog.h"
#include "common/Clock.h"
#include "common/Uuid.h"

#include <algorithm>

namespace daxo {

namespace {

bool sameWindow(const Session& session, const Sample& sample)
{
    return session.appName == sample.appName && session.bundleId == sample.bundleId
        && session.title == sample.title && session.documentPath == sample.documentPath
        && session.documentName == sample.documentName && session.url == sample.url;
}

Session openFrom(const Sample& sample)
{
    Session session;
    session.id = newUuidText();
    session.appName = sample.appName;
    session.bundleId = sample.bundleId;
    session.title = sample.title;
    session.documentPath = sample.documentPath;
    session.documentName = sample.documentName;
    session.url = sample.url;
    session.startedAt = sample.at;
    session.endedAt = sample.at;
    session.isFullScreen = sample.isFullScreen;
    return session;
}

} // namespace

bool SessionBuilder::Config::operator==(const Config& other) const
{
    return idleStandard == other.idleStandard && idleMeeting == other.idleMeeting
        && minDuration == other.minDuration && maxSampleGap == other.maxSampleGap;
}

bool SessionBuilder::Config::catalogMeetingTest(const Sample& sample)
{
    return AppCatalog::isMeeting(sample.bundleId, sample.appName, sample.title);
}

SessionBuilder::SessionBuilder()
    : SessionBuilder(Config{})
{
}

SessionBuilder::SessionBuilder(Config config)
    : m_config(std::move(config))
{
}

std::optional<Session> SessionBuilder::finish(Session session, const QDateTime& t) const
{
    // The end never falls before the start, so a close time earlier than the start gives a
    // zero-length session, kept only when minDuration is zero or less.
    session.endedAt = std::max(t, session.startedAt);
    if (secondsBetween(session.startedAt, session.endedAt) >= m_config.minDuration)
        return session;
    return std::nullopt;
}

void SessionBuilder::closeOpen(const QDateTime& t, QList<Session>& result)
{
    if (!m_open)
        return;
    if (auto kept = finish(*m_open, t))
        result.append(*kept);
    m_open.reset();
}

QList<Session> SessionBuilder::ingest(const Sample& sample)
{
    QList<Session> result;

    // A negative gap (samples out of order) is never a hole.
    if (m_lastSampleAt && secondsBetween(*m_lastSampleAt, sample.at) > m_config.maxSampleGap)
        closeOpen(*m_lastSampleAt, result);

    const bool fullScreenMeeting =
        sample.isFullScreen && m_config.isMeetingApp && m_config.isMeetingApp(sample);
    const double threshold = fullScreenMeeting ? m_config.idleMeeting : m_config.idleStandard;

    if (sample.idleSeconds >= threshold) {
        // Cut the idle tail, including samples merged while already idle.
        if (m_open)
            closeOpen(std::max(addSeconds(sample.at, -sample.idleSeconds), m_open->startedAt),
                      result);
        m_lastSampleAt = sample.at;
        return result;
    }

    if (m_open && sameWindow(*m_open, sample)) {
        // An out-of-order sample never moves the end before the start.
        m_open->endedAt = std::max(sample.at, m_open->startedAt);
        m_open->isFullScreen = m_open->isFullScreen || sample.isFullScreen;
        m_lastSampleAt = sample.at;
        return result;
    }

    // The old session ends at the previous sample and the new one starts at this sample, so the
    // time between them goes to neither.
    closeOpen(m_lastSampleAt.value_or(sample.at), result);
    m_open = openFrom(sample);
    m_lastSampleAt = sample.at;
    return result;
}

std::optional<Session> SessionBuilder::close(const QDateTime& t)
{
    if (!m_open)
        return std::nullopt;
    Session session = *m_open;
    m_open.reset();
    // Forgetting the last sample keeps the next ingest from treating the pause since then as a
    // hole.
    m_lastSampleAt.reset();
    return finish(session, t);
}

std::optional<Session> SessionBuilder::preview(const QDateTime& t) const
{
    if (!m_open)
        return std::nullopt;
    Session copy = *m_open;
    copy.endedAt = std::max(t, copy.endedAt);
    return copy;
}

} // namespace daxo
