#pragma once

#include "sessions/Sample.h"
#include "sessions/Session.h"

#include <QList>
#include <functional>
#include <optional>

namespace daxo {

// Turns the stream of samples into sessions: unbroken runs of samples of one
// window, ended by a change of window, idleness, a hole in the stream or an
// explicit close, and dropped when too short. One thread calls it.
class SessionBuilder {
public:
    struct Config {
        double idleStandard = 900;
        double idleMeeting = 3600;   // while a meeting is full-screen
        double minDuration = 90;
        double maxSampleGap = 120;
        // Defaults to the app catalog's meeting test on the sample.
        std::function<bool(const Sample&)> isMeetingApp = catalogMeetingTest;

        // The predicate is not compared.
        bool operator==(const Config& other) const;

        static bool catalogMeetingTest(const Sample& sample);
    };

    SessionBuilder();
    explicit SessionBuilder(Config config);

    // Samples must come in the order of their times. Returns the sessions this
    // sample closed that are long enough, in closing order.
    QList<Session> ingest(const Sample& sample);
    // Ends the open session at t; absent when nothing was open or it was too short.
    std::optional<Session> close(const QDateTime& t);
    // The open session as if it ended at t, of any length; changes nothing.
    std::optional<Session> preview(const QDateTime& t) const;

    const Config& config() const { return m_config; }
    const std::optional<Session>& openSession() const { return m_open; }
    const std::optional<QDateTime>& lastSampleAt() const { return m_lastSampleAt; }

private:
    std::optional<Session> finish(Session session, const QDateTime& t) const;
    void closeOpen(const QDateTime& t, QList<Session>& result);

    Config m_config;
    std::optional<Session> m_open;
    std::optional<QDateTime> m_lastSampleAt;
};

} // namespace daxo
