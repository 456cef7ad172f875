#include "pipeline/Pipeline.h"

#include "common/Uuid.h"
#include "pipeline/BlockSet.h"
#include "pipeline/Format.h"
#include "pipeline/OpenSession.h"
#include "pipeline/Processing.h"
#include "pipeline/SettingsPolicy.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"

#include <algorithm>

namespace daxo {

namespace {

const QString vocabularyKey = QStringLiteral("vocabulary");

// Every closed session, however short: the minimum applies to runs of work,
// after matching.
SessionBuilder::Config builderConfig()
{
    SessionBuilder::Config config;
    config.minDuration = 0;
    return config;
}

} // namespace

Pipeline::Pipeline(Store& store, SettingsModel& settings, bool signedIn, PipelinePlatform platform,
                   const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_signedIn(signedIn)
    , m_clock(clock)
    , m_builder(builderConfig())
    , m_events(std::move(platform.events))
    , m_accessibility(std::move(platform.accessibility))
    , m_browsers(std::move(platform.browsers))
    , m_sampler(std::make_unique<Sampler>(std::move(platform.sampler), clock))
    , m_refreshTimer(scheduler.createTimer())
    , m_runs(Runs::Config{minimumRunSeconds, builderConfig().maxSampleGap})
{
    m_accessibilityGranted = m_accessibility->isGranted();
    m_matcher = Matcher(storedVocabulary(store), {}, platform.homeDirectory);

    connect(m_sampler.get(), &Sampler::sampled, this, qOverload<const Sample&>(&Pipeline::handle));
    connect(m_sampler.get(), &Sampler::reported, this, qOverload<const SamplerStatus&>(&Pipeline::handle));
    pushPolicy();
    for (auto changed : {&SettingsModel::trackedAppNamesChanged, &SettingsModel::customAppsChanged,
                         &SettingsModel::workHoursEnabledChanged, &SettingsModel::workDaysChanged,
                         &SettingsModel::workStartMinutesChanged, &SettingsModel::workEndMinutesChanged})
        connect(&m_settings, changed, this, &Pipeline::pushPolicy);
    m_events->handler = [this](SystemEvent event) { handle(event); };
    connect(m_accessibility.get(), &AccessibilitySupport::changed, this,
            [this] { publish(m_accessibilityGranted, m_accessibility->isGranted(), &Pipeline::accessibilityGrantedChanged); });
    // A pause that begins closes the open session now, and one that ends
    // shows what is in front now, not after the next interval.
    connect(&m_settings, &SettingsModel::pausedUntilChanged, this, [this] {
        pushPolicy();
        m_sampler->tickSoon();
    });
    connect(m_refreshTimer.get(), &Timer::timeout, this, [this] {
        refresh();
        recordOpenSession();
        purge();
    });
    restoreRuns();
}

Pipeline::~Pipeline()
{
    m_refreshTimer->stop();
    m_sampler.reset();
    m_events->stop();
    m_events->handler = nullptr;
}

void Pipeline::setSignedIn(bool signedIn)
{
    m_signedIn = signedIn;
    pushPolicy();
}

void Pipeline::pushPolicy()
{
    m_sampler->setPolicy(samplingPolicy(m_settings, m_signedIn));
}

void Pipeline::start()
{
    if (m_started)
        return;
    m_started = true;
    purge();
    m_events->start();
    m_sampler->start();
    // What an earlier run left there is no longer open.
    m_recordedOpenId.reset();
    recordOpenSession();
    refresh();
}

void Pipeline::stop()
{
    closeOpenSession();
    recordOpenSession();
    m_sampler->stop();
    m_events->stop();
    m_refreshTimer->stop();
    m_started = false;
}

void Pipeline::deleteAllLocalData()
{
    m_builder.close(m_clock.now());
    // What waits to be written is local data too.
    m_unsaved.clear();
    m_unsavedDrops.clear();
    m_runs.restart(std::nullopt, {});
    publish(m_writeProblem, std::optional<QString>(), &Pipeline::writeProblemChanged);
    // Each step runs even when one before it fails (a full disk, a reader in
    // another program): compacting drops the freed pages, emptying the log
    // the old copies of every page. What failed is the last error.
    for (void (Store::*step)() : {&Store::deleteAllLocalData, &Store::vacuum, &Store::truncateLog}) {
        try {
            (m_store.*step)();
        } catch (const std::exception& e) {
            fail(e);
        }
    }
    m_recordedOpenId.reset();
    setMatcher(Matcher({}, {}, m_matcher.homeDirectory()));
    refresh();
}

void Pipeline::update(const Vocabulary& vocabulary)
{
    setMatcher(Matcher(vocabulary, m_matcher.rules(), m_matcher.homeDirectory()));
    try {
        m_store.setValue(toJson(vocabulary), vocabularyKey);
    } catch (const std::exception& e) {
        fail(e);
    }
    refresh();
}

void Pipeline::setRules(const QList<MatcherRule>& rules)
{
    setMatcher(Matcher(m_matcher.vocabulary(), rules, m_matcher.homeDirectory()));
}

void Pipeline::update(const QList<MatcherRule>& rules)
{
    const bool lost = processing::lostRule(m_matcher.rules(), rules);
    setRules(rules);
    // What a deleted or changed rule settled is not left settled by it.
    if (lost)
        rematchSettled();
    rematchUnattributed();
}

void Pipeline::setAccount(const Account& email)
{
    const Account account = accountOf(email);
    if (account == m_account)
        return;
    closeOpenSession();
    m_account = account;
    restoreRuns();
    refresh();
}

void Pipeline::restoreRuns()
{
    try {
        settle(m_runs.restart(m_store.lastSettledSession(m_account), m_store.waitingSessions(m_account)), {});
    } catch (const std::exception& e) {
        fail(e);
        m_runs.restart(std::nullopt, {});
    }
}

void Pipeline::handle(const Sample& sample)
{
    for (Session& session : m_builder.ingest(sample))
        process(std::move(session));
}

void Pipeline::handle(const SamplerStatus& status)
{
    publish(m_status, status, &Pipeline::statusChanged);
    publish(m_accessibilityGranted, m_accessibility->isGranted(), &Pipeline::accessibilityGrantedChanged);
    if (status.kind == SamplerStatus::Kind::Tracking || status.kind == SamplerStatus::Kind::Idle)
        return;
    closeOpenSession();
}

void Pipeline::handle(SystemEvent event)
{
    if (event == SystemEvent::Wake || event == SystemEvent::Unlock)
        return;
    closeOpenSession();
    Q_EMIT sleepFlushRequested();
}

void Pipeline::closeOpenSession()
{
    if (auto session = m_builder.close(m_clock.now()))
        process(std::move(*session));
}

void Pipeline::process(Session session)
{
    processing::apply(m_matcher.match(processing::matchInput(session)), session);
    session.account = m_account;
    // A part that waits changes nothing that is shown.
    if (settle(m_runs.add(session), {session}))
        refresh();
}

bool Pipeline::settle(const Runs::Verdict& verdict, const QList<Session>& waiting)
{
    // What waits from failed writes goes first, before the bound can cut it.
    saveUnsaved();
    for (const QString& id : verdict.drop) {
        std::erase_if(m_unsaved, [&](const Session& s) { return s.id == id; });
        m_unsavedDrops.append(id);
    }
    for (Session session : waiting) {
        if (verdict.keeps(session.id) || verdict.drop.contains(session.id))
            continue;
        session.pending = true;
        keepUnsaved(std::move(session));
    }
    for (Session session : verdict.keep) {
        session.pending = false;
        keepUnsaved(std::move(session));
    }
    saveUnsaved();
    return !verdict.keep.isEmpty();
}

void Pipeline::save(Session& session)
{
    session.blockId.reset();
    if (session.pending) {
        m_store.save(session, {});
        return;
    }
    processing::FoldPlan plan;
    if (session.folderUuid) {
        const auto [from, to] = processing::foldWindow(session);
        plan = fold(session, m_store.blocksMeeting(session.account, from, to));
    }
    m_store.save(session, plan.changed, plan.relinked);
    Q_EMIT sessionStored(session.id);
}

processing::FoldPlan Pipeline::fold(Session& session, const QList<ActivityBlock>& around)
{
    processing::FoldPlan plan = processing::planFold(session, around, [this](const ActivityBlock& block) {
        return m_store.sessionsOfBlock(block.clientBlockId);
    });
    session.blockId = plan.blockId;
    return plan;
}

void Pipeline::writeRematched(QList<Session>& sessions)
{
    std::optional<std::pair<QDateTime, QDateTime>> reach;
    for (const Session& session : std::as_const(sessions)) {
        if (!session.folderUuid)
            continue;
        const auto [from, to] = processing::foldWindow(session);
        reach = reach ? std::pair(std::min(reach->first, from), std::max(reach->second, to)) : std::pair(from, to);
    }
    // Looked up per session, the blocks near it cost an index walk over every
    // later block of the period.
    processing::BlockSet blocks(reach ? m_store.blocksMeeting(m_account, reach->first, reach->second)
                                      : QList<ActivityBlock>());
    for (Session& session : sessions) {
        processing::FoldPlan plan;
        if (session.folderUuid) {
            const auto [from, to] = processing::foldWindow(session);
            plan = fold(session, blocks.meeting(from, to));
            blocks.put(plan.changed);
        }
        m_store.update(session, plan.changed, plan.relinked);
    }
}

void Pipeline::saveUnsaved()
{
    try {
        if (!m_unsavedDrops.isEmpty())
            m_store.dropWaitingSessions(m_unsavedDrops);
        m_unsavedDrops.clear();
    } catch (const std::exception& e) {
        failWrite(e);
        return;
    }
    while (!m_unsaved.empty()) {
        try {
            save(m_unsaved.front());
        } catch (const std::exception& e) {
            failWrite(e);
            return;
        }
        m_unsaved.pop_front();
    }
    publish(m_writeProblem, std::optional<QString>(), &Pipeline::writeProblemChanged);
}

void Pipeline::keepUnsaved(Session session)
{
    // A part written again (kept now, or matched again) keeps its place, so
    // that settled parts are folded in the order they were worked.
    const auto queued = std::find_if(m_unsaved.begin(), m_unsaved.end(),
                                     [&](const Session& s) { return s.id == session.id; });
    if (queued != m_unsaved.end()) {
        *queued = std::move(session);
        return;
    }
    m_unsaved.push_back(std::move(session));
    while (m_unsaved.size() > maxUnsaved)
        m_unsaved.pop_front();
}

void Pipeline::purge()
{
    try {
        m_store.purge(addSeconds(m_clock.now(), -Store::retentionSeconds));
    } catch (const std::exception& e) {
        fail(e);
    }
}

void Pipeline::refresh()
{
    const QDateTime now = m_clock.now();
    const std::optional<Session> current = runningSession(now);
    const std::optional<Session> running = current && current->folderUuid ? current : std::nullopt;
    publish(m_runningProject,
            running ? std::optional(summary::projectName(m_matcher.vocabulary(), *running->folderUuid)) : std::nullopt,
            &Pipeline::runningProjectChanged);
    TodaySummary fresh;
    try {
        fresh = summaryReader::today(m_store, m_account, now, current, m_matcher.vocabulary());
    } catch (const std::exception& e) {
        scheduleRefresh(std::nullopt, now);
        fail(e);
        return;
    }
    publish(m_today.byProject, std::move(fresh.byProject), &Pipeline::todayByProjectChanged);
    scheduleRefresh(running, now);
    publish(m_today.unattributedSeconds, fresh.unattributedSeconds, &Pipeline::todayUnattributedSecondsChanged);
    publish(m_today.unattributed, std::move(fresh.unattributed), &Pipeline::unattributedChanged);
    publish(m_today.timeline, std::move(fresh.timeline), &Pipeline::todayTimelineChanged);
}

std::optional<QList<DayHours>> Pipeline::hoursByDay(int count)
{
    const QDateTime now = m_clock.now();
    try {
        return summaryReader::days(m_store, m_account, now, count, runningSession(now), m_matcher.vocabulary());
    } catch (const std::exception& e) {
        fail(e);
        return std::nullopt;
    }
}

void Pipeline::rematchUnattributed()
{
    QList<Session> sessions;
    try {
        sessions = m_store.unattributedSessions(m_account, addSeconds(m_clock.now(), -Store::retentionSeconds));
    } catch (const std::exception& e) {
        fail(e);
        refresh();
        return;
    }
    QList<Session> rematched;
    for (Session& session : sessions) {
        const MatchOutcome outcome = m_matcher.match(processing::matchInput(session));
        if (outcome.kind == MatchOutcome::Kind::Unattributed)
            continue;
        processing::apply(outcome, session);
        rematched.append(std::move(session));
    }
    // One transaction: a commit per session cost more than its work.
    try {
        m_store.inOneTransaction([&] { writeRematched(rematched); });
    } catch (const std::exception& e) {
        fail(e);
    }
    rematchWaiting();
    refresh();
}

std::optional<Session> Pipeline::runningSession(const QDateTime& now) const
{
    std::optional<Session> open = m_builder.preview(now);
    return summaryReader::running(open ? std::move(open) : m_followed, now, m_matcher, m_account);
}

void Pipeline::scheduleRefresh(const std::optional<Session>& running, const QDateTime& now)
{
    if (!m_started)
        return;
    double delay = refreshSeconds;
    if (running) {
        const double length = secondsBetween(running->startedAt, now);
        const auto total = std::find_if(m_today.byProject.begin(), m_today.byProject.end(),
                                        [&](const ProjectTotal& t) { return t.folderUuid == running->folderUuid; });
        if (length < runningCountsAfterSeconds)
            delay = runningCountsAfterSeconds - length;
        else if (total != m_today.byProject.end())
            delay = Format::secondsUntilNextMinute(total->seconds);
    }
    // Only ever sooner: refreshes after sessions that close in quick
    // succession must not keep putting the minute's work off.
    const QDateTime due = addSeconds(now, delay);
    if (m_refreshTimer->isActive() && m_refreshDue && *m_refreshDue <= due)
        return;
    m_refreshDue = due;
    m_refreshTimer->start(delay, false);
}

void Pipeline::recordOpenSession()
{
    const std::optional<Session>& open = m_builder.openSession();
    const std::optional<QString> id = open ? std::optional(open->id) : std::nullopt;
    if (m_recordedOpenId && *m_recordedOpenId == id)
        return;
    try {
        m_store.setValue(openSession::toJson(open), openSession::key);
        m_recordedOpenId = id;
    } catch (const std::exception&) {
        // Readers beside the application miss the running session until
        // the next minute's try.
    }
}

void Pipeline::followApplication()
{
    m_followed.reset();
    try {
        m_followed = openSession::recorded(m_store);
    } catch (const std::exception& e) {
        fail(e);
    }
}

void Pipeline::rematchWaiting()
{
    // Waiting parts are matched again like any other session, and their runs
    // decided again with what they are now.
    const auto rematch = [this](Session& session) {
        if (session.folderUuid || session.ignored)
            return;
        const MatchOutcome outcome = m_matcher.match(processing::matchInput(session));
        if (outcome.kind != MatchOutcome::Kind::Unattributed)
            processing::apply(outcome, session);
    };
    QList<Session> parts = m_runs.waiting();
    std::optional<Session> last = m_runs.lastSettled();
    for (Session& part : parts)
        rematch(part);
    if (last)
        rematch(*last);
    settle(m_runs.restart(last, parts), parts);
}

void Pipeline::rematchSettled()
{
    const QDateTime since = addSeconds(m_clock.now(), -Store::retentionSeconds);
    try {
        // One transaction: the rebuilt blocks and the sessions folded after
        // them are written together or not at all.
        m_store.inOneTransaction([&] {
            // Only settled work of the account shown: waiting parts are
            // matched again with their runs.
            QList<Session> sessions = m_store.sessions(since);
            sessions.removeIf([this](const Session& s) { return s.pending || s.account != m_account; });
            processing::SettledRematch plan = processing::planSettledRematch(
                sessions, m_store.blocksMeeting(m_account, since, m_clock.now()), m_matcher);
            m_store.replaceBlocks(plan.removedBlockIds, plan.blocks, plan.sessions);
            writeRematched(plan.toFold);
        });
    } catch (const std::exception& e) {
        fail(e);
    }
}

std::pair<MatcherRule::Kind, QString> Pipeline::rule(const MatchInput& input)
{
    return summary::ruleFor(input);
}

Vocabulary Pipeline::storedVocabulary(Store& store)
{
    return readCached<Vocabulary>(store, vocabularyKey, &vocabularyFromJson).value_or(Vocabulary());
}

void Pipeline::setMatcher(Matcher matcher)
{
    m_matcher = std::move(matcher);
    Q_EMIT matcherChanged();
    Q_EMIT changed();
}

void Pipeline::fail(const std::exception& error)
{
    setLastError(QString::fromUtf8(error.what()));
}

void Pipeline::failWrite(const std::exception& error)
{
    fail(error);
    publish(m_writeProblem, std::optional(QString::fromUtf8(error.what())), &Pipeline::writeProblemChanged);
}

void Pipeline::setLastError(const QString& text)
{
    m_lastError = text;
    Q_EMIT lastErrorChanged();
    Q_EMIT changed();
}

template<typename T>
void Pipeline::publish(T& field, T value, void (Pipeline::*signal)())
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*signal)();
    Q_EMIT changed();
}

} // namespace daxo
