/*
 * Decides, one matched session at a time, which sessions belong to a run of one work that lasts
 * long enough to count. feed is the state machine over three fields: the last part of a run that
 * already counts, the parts of a run still waiting, and the detour of other work since the run's
 * last part. endRun drops a run that fell short and feeds its detour again. add and restart sort
 * the kept sessions by start before returning them.
 */
#include "pipeline/Runs.h"

#include "common/Clock.h"
#include "pipeline/Summary.h"

#include <algorithm>
#include <utility>

namespace daxo {

namespace {

double span(const QList<Session>& parts)
{
    // Needs a non-empty list; the span includes the gaps, so parts 10:00:00–10:00:40 and
    // 10:01:00–10:01:40 span 100 seconds.
    return secondsBetween(parts.first().startedAt, parts.last().endedAt);
}

void sortByStart(QList<Session>& sessions)
{
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const Session& a, const Session& b) { return a.startedAt < b.startedAt; });
}

} // namespace

bool Runs::Verdict::keeps(const QString& id) const
{
    return std::any_of(keep.begin(), keep.end(), [&](const Session& s) { return s.id == id; });
}

Runs::Runs(Config config) : m_config(config)
{
}

QString Runs::workOf(const Session& session)
{
    // A project outranks the ignored flag, and the prefixes keep a folder uuid apart from an
    // unattributed group key.
    if (session.folderUuid)
        return QStringLiteral("project|") + *session.folderUuid;
    if (session.ignored)
        return QStringLiteral("ignored");
    return QStringLiteral("unattributed|") + summary::groupKey(session);
}

Runs::Verdict Runs::add(const Session& session)
{
    Verdict verdict;
    feed(session, verdict);
    sortByStart(verdict.keep);
    return verdict;
}

Runs::Verdict Runs::restart(const std::optional<Session>& lastSettled, const QList<Session>& waiting)
{
    // The previous state is discarded, and the waiting parts are fed in start order as if they had
    // just arrived.
    m_settled = lastSettled;
    m_parts.clear();
    m_detour.clear();
    QList<Session> parts = waiting;
    sortByStart(parts);
    Verdict verdict;
    for (const Session& part : parts)
        feed(part, verdict);
    sortByStart(verdict.keep);
    return verdict;
}

QList<Session> Runs::waiting() const
{
    // The detour only ever follows the run's last part, so the result stays in start order.
    return m_parts + m_detour;
}

std::optional<QString> Runs::currentWork() const
{
    // feed never leaves a settled run and waiting parts at once, so the order of these checks only
    // picks whichever one is set.
    if (m_settled)
        return workOf(*m_settled);
    if (!m_parts.isEmpty())
        return workOf(m_parts.first());
    return std::nullopt;
}

std::optional<QDateTime> Runs::lastEnd() const
{
    if (!m_detour.isEmpty())
        return m_detour.last().endedAt;
    if (!m_parts.isEmpty())
        return m_parts.last().endedAt;
    if (m_settled)
        return m_settled->endedAt;
    return std::nullopt;
}

void Runs::feed(const Session& session, Verdict& verdict)
{
    // A hole ends whatever was going on, and what waited before it is decided
    // as if nothing followed.
    if (const auto end = lastEnd(); end && secondsBetween(*end, session.startedAt) > m_config.maxGap)
        while (currentWork())
            endRun(verdict);

    const std::optional<QString> work = currentWork();
    // Returning to the run's work drops the glances in between.
    if (work && *work == workOf(session)) {
        for (const Session& glance : std::as_const(m_detour))
            verdict.drop.append(glance.id);
        m_detour.clear();
        // A run that already counts keeps each further part at once.
        if (m_settled) {
            m_settled = session;
            verdict.keep.append(session);
            return;
        }
        m_parts.append(session);
    } else if (work) {
        m_detour.append(session);
        if (span(m_detour) >= m_config.minimum)
            endRun(verdict);
        return;
    } else {
        // Nothing is current, so this session starts a run.
        m_parts = {session};
    }
    // With a minimum of 90, parts spanning 10:00:00 to 10:01:30 are kept together and the last one
    // becomes the settled part.
    if (span(m_parts) >= m_config.minimum) {
        verdict.keep += m_parts;
        m_settled = m_parts.last();
        m_parts.clear();
    }
}

void Runs::endRun(Verdict& verdict)
{
    for (const Session& part : std::as_const(m_parts))
        verdict.drop.append(part.id);
    m_parts.clear();
    m_settled.reset();
    // The detour is emptied before feeding, because feed may append to it again.
    for (const Session& next : std::exchange(m_detour, {}))
        feed(next, verdict);
}

} // namespace daxo
