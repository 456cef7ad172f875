#pragma once

#include "capture/SamplerStatus.h"
#include "common/Clock.h"
#include "common/Scheduler.h"
#include "matching/Matcher.h"
#include "pipeline/DailyHours.h"
#include "pipeline/Timeline.h"
#include "pipeline/PipelinePlatform.h"
#include "pipeline/Processing.h"
#include "pipeline/Runs.h"
#include "pipeline/Summary.h"
#include "pipeline/SummaryReader.h"
#include "sessions/SessionBuilder.h"

#include <QObject>
#include <deque>
#include <memory>
#include <optional>

namespace daxo {

class SettingsModel;
class Store;

// Carries every closed session from the sampler through matching into the
// database and the activity blocks, and publishes the tracking status, today's
// totals and the unmatched work. Main thread only.
class Pipeline : public QObject {
    Q_OBJECT
    Q_PROPERTY(daxo::Matcher matcher READ matcher NOTIFY matcherChanged)
    Q_PROPERTY(daxo::SamplerStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(QList<daxo::ProjectTotal> todayByProject READ todayByProject NOTIFY todayByProjectChanged)
    Q_PROPERTY(QList<daxo::UnattributedGroup> unattributed READ unattributed NOTIFY unattributedChanged)
    Q_PROPERTY(double todayUnattributedSeconds READ todayUnattributedSeconds NOTIFY todayUnattributedSecondsChanged)
    Q_PROPERTY(QList<daxo::TimelineStretch> todayTimeline READ todayTimeline NOTIFY todayTimelineChanged)
    Q_PROPERTY(std::optional<QString> runningProject READ runningProject NOTIFY runningProjectChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(std::optional<QString> writeProblem READ writeProblem NOTIFY writeProblemChanged)
public:
    // The summary is recomputed at least this often, and when the running
    // session's project shows its next minute.
    static constexpr double refreshSeconds = 60;
    // A running matched session counts in today's totals from this length on.
    static constexpr double runningCountsAfterSeconds = summaryReader::runningCountsAfterSeconds;
    // The shortest run of work that counts.
    static constexpr double minimumRunSeconds = 90;
    // Sessions whose write failed, kept to be written before the next one.
    static constexpr std::size_t maxUnsaved = 1000;

    // `signedIn`: whether the credential store holds a refresh token; the
    // sampler samples only then. Nothing starts until start().
    Pipeline(Store& store, SettingsModel& settings, bool signedIn, PipelinePlatform platform,
             const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~Pipeline() override;

    const Matcher& matcher() const { return m_matcher; }
    SamplerStatus status() const { return m_status; }
    // Today's summary as last refreshed; each of its parts is a property.
    const TodaySummary& today() const { return m_today; }
    QList<ProjectTotal> todayByProject() const { return m_today.byProject; }
    QList<UnattributedGroup> unattributed() const { return m_today.unattributed; }
    double todayUnattributedSeconds() const { return m_today.unattributedSeconds; }
    // Today's work from its first to its last activity, the running session included.
    QList<TimelineStretch> todayTimeline() const { return m_today.timeline; }
    // The name of the project the running session counts to, if any.
    std::optional<QString> runningProject() const { return m_runningProject; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    // The last failure's text; never cleared, replaced by the next failure.
    std::optional<QString> lastError() const { return m_lastError; }

    bool isStarted() const { return m_started; }
    // Whose work is recorded and shown: the signed-in account.
    const Account& account() const { return m_account; }
    // Sessions waiting to be written again after a failed write.
    std::size_t unsavedCount() const { return m_unsaved.size(); }
    // While sessions wait to be written: the text of the last failed write.
    std::optional<QString> writeProblem() const { return m_writeProblem; }
    Sampler& sampler() { return *m_sampler; }
    AccessibilitySupport& accessibility() { return *m_accessibility; }
    BrowserSetup& browsers() const { return *m_browsers; }

    // Purges old data, starts events, sampler and the minute's refresh.
    void start();
    // Closes and processes the open session, then stops everything.
    void stop();
    // Drops the open session, empties the database, forgets vocabulary and
    // rules; sampling goes on.
    void deleteAllLocalData();
    void update(const Vocabulary& vocabulary);
    // Matches with these rules from now on; nothing is matched again.
    void setRules(const QList<MatcherRule>& rules);
    // Matches with these rules and matches the recent unmatched sessions
    // again with them; when a rule went, or now settles its work otherwise,
    // also the recent sessions that rules settled (see rematchSettled).
    void update(const QList<MatcherRule>& rules);
    // Work from now on is the account of this e-mail address, and only its
    // work is shown. The open session ends as the previous account's; that
    // account's waiting parts stay stored for when it is back.
    void setAccount(const Account& email);
    // Whether a refresh token is held now: told on every sign-in and sign-out.
    void setSignedIn(bool signedIn);

    // What the sampler and the desktop report; called by them while started,
    // or directly by a replay.
    void handle(const Sample& sample);
    void handle(const SamplerStatus& status);
    void handle(SystemEvent event);

    // Recomputes today's totals (up to now) and unmatched groups.
    void refresh();
    // For a reader beside the running application: counts the session open
    // there, as the application last recorded it, to now, as it does.
    void followApplication();
    // Matches the unmatched, not ignored sessions of the last 14 days again.
    void rematchUnattributed();
    // Hours per project and unattributed of the last `count` days, today's
    // as the summary counts them (the running session included). Absent when
    // the database cannot be read; lastError says why.
    std::optional<QList<DayHours>> hoursByDay(int count);
    // Matches the sessions of the last 14 days that rules settled (ignored,
    // or matched by a rule) again. Blocks that lose sessions are rebuilt from
    // the rest; uploaded blocks keep theirs, as the ledger has their hours.
    void rematchSettled();

    // The rule that assigning work with this evidence makes.
    static std::pair<MatcherRule::Kind, QString> rule(const MatchInput& input);
    // The vocabulary as last cached in the store (empty when none is): what
    // a reader beside the application matches with.
    static Vocabulary storedVocabulary(Store& store);

Q_SIGNALS:
    void matcherChanged();
    void statusChanged();
    void todayByProjectChanged();
    void unattributedChanged();
    void todayUnattributedSecondsChanged();
    void todayTimelineChanged();
    void runningProjectChanged();
    void accessibilityGrantedChanged();
    void lastErrorChanged();
    void writeProblemChanged();
    // Any of the above.
    void changed();
    // A closed session was written to the database.
    void sessionStored(const QString& id);
    // The open session was closed for sleep, lock or log-out and processed:
    // the time to flush uploads.
    void sleepFlushRequested();

private:
    // Tells the sampler what the settings and the sign-in allow now.
    void pushPolicy();
    void process(Session session);
    // Writes what a run decided: the parts it keeps, settled and folded; the
    // parts it drops; and `waiting`, written as parts that still wait unless
    // kept or dropped. True when some work was settled.
    bool settle(const Runs::Verdict& verdict, const QList<Session>& waiting);
    // The current account's waiting parts, from the database.
    void restoreRuns();
    void rematchWaiting();
    // Writes the session, with its block when settled; throws, leaving nothing written.
    void save(Session& session);
    // Plans the matched session's block from the blocks around it (those of
    // its fold window) and sets its block id; gives what to write with it.
    processing::FoldPlan fold(Session& session, const QList<ActivityBlock>& around);
    // Writes the sessions matched again, earliest first, the matched ones each
    // folded into the blocks as those before it left them. The account's;
    // inside a transaction.
    void writeRematched(QList<Session>& sessions);
    // The running session to now with its match: the builder's open one,
    // else the one followed.
    std::optional<Session> runningSession(const QDateTime& now) const;
    // Arms the refresh for when the running session's project shows its next
    // minute, or a minute from now.
    void scheduleRefresh(const std::optional<Session>& running, const QDateTime& now);
    // Writes the open session for readers beside the application when it
    // changed; timer work, never a tick's.
    void recordOpenSession();
    void saveUnsaved();
    void keepUnsaved(Session session);
    void closeOpenSession();
    void purge();
    void setMatcher(Matcher matcher);
    void fail(const std::exception& error);
    // A session could not be written: lastError and writeProblem say why.
    void failWrite(const std::exception& error);
    void setLastError(const QString& text);
    template<typename T>
    void publish(T& field, T value, void (Pipeline::*signal)());

    Store& m_store;
    SettingsModel& m_settings;
    bool m_signedIn;
    const Clock& m_clock;
    SessionBuilder m_builder;
    std::shared_ptr<SystemEventSource> m_events;
    std::shared_ptr<AccessibilitySupport> m_accessibility;
    std::shared_ptr<BrowserSetup> m_browsers;
    std::unique_ptr<Sampler> m_sampler;
    std::unique_ptr<Timer> m_refreshTimer;
    std::optional<QDateTime> m_refreshDue;
    Runs m_runs;
    std::deque<Session> m_unsaved;
    // Waiting parts to delete, held like unsaved sessions while writes fail.
    QStringList m_unsavedDrops;
    Account m_account;
    bool m_started = false;
    // The open session as last written for readers beside the application.
    std::optional<std::optional<QString>> m_recordedOpenId;
    // The application's open session, for a reader beside it.
    std::optional<Session> m_followed;

    Matcher m_matcher;
    SamplerStatus m_status = SamplerStatus::stopped();
    TodaySummary m_today;
    std::optional<QString> m_runningProject;
    bool m_accessibilityGranted = false;
    std::optional<QString> m_lastError;
    std::optional<QString> m_writeProblem;
};

} // namespace daxo
