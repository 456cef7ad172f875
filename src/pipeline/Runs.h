#pragma once

#include "sessions/Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace daxo {

// The minimum length applies to a run of work, not to one window: matched
// sessions that follow one another without a hole belong to one run while
// they are of the same work (one project, one unattributed group, or
// ignored work), and a run keeps all its parts once it lasts the minimum from
// its first part's start to its last part's end. Other work inside a run that
// stays shorter than the minimum is a glance: it neither breaks the run nor
// leaves a trace. Parts wait until their run decides; what waits is small,
// less than the minimum's worth of sessions. A value; one thread uses it.
class Runs {
public:
    struct Config {
        double minimum = 90;
        // Sessions further apart than this are never of one run. An idle cut
        // always leaves more than this between two sessions.
        double maxGap = 120;
    };

    // What a new session decided: the waiting parts (the new one among them)
    // whose run reached the minimum, earliest first, and the ids of waiting
    // parts that will never count.
    struct Verdict {
        QList<Session> keep;
        QStringList drop;

        bool keeps(const QString& id) const;
        bool operator==(const Verdict&) const = default;
    };

    Runs() = default;
    explicit Runs(Config config);

    // The work a matched session belongs to.
    static QString workOf(const Session& session);

    // The next closed session, matched; sessions come in the order they closed.
    Verdict add(const Session& session);
    // Starts again after the last settled session (it ends the current run
    // when it reached the minimum) with the waiting parts, as after a restart
    // or once the waiting parts were matched again.
    Verdict restart(const std::optional<Session>& lastSettled, const QList<Session>& waiting);

    // Every part that waits, earliest first.
    QList<Session> waiting() const;
    // The last part of the current run when that run reached the minimum.
    const std::optional<Session>& lastSettled() const { return m_settled; }

private:
    void feed(const Session& session, Verdict& verdict);
    // The run ends: its parts count only if it reached the minimum; the
    // other work after it is fed again as the start of what follows.
    void endRun(Verdict& verdict);
    std::optional<QString> currentWork() const;
    std::optional<QDateTime> lastEnd() const;

    Config m_config;
    // The current run is either settled (its last part) or waiting (its parts).
    std::optional<Session> m_settled;
    QList<Session> m_parts;
    // Other work since the current run's last part, shorter than the minimum.
    QList<Session> m_detour;
};

} // namespace daxo
