#pragma once

#include "Command.h"
#include "pipeline/Pipeline.h"
#include "pipeline/SummaryReader.h"
#include "storage/WriterLock.h"

#include <QDateTime>
#include <memory>

// What the commands that run the application's pipeline (replay, assign) or
// read what it shows (today, report) share.
namespace daxoctl {

// The one writer of the database at `databasePath`, taken for `command`; exit 1
// naming the holder when the application or another daxoctl has it.
daxo::WriterLock writerLock(const QString& databasePath, const QString& command);
// The same, but absent when the running application holds it: the command
// then asks the application to do the work instead.
std::optional<daxo::WriterLock> writerLockUnlessRunning(const QString& databasePath, const QString& command);

// The application's pipeline over the database, on a desktop that reports
// nothing by itself: samples, statuses and events are handed in by the caller.
// It records and shows the work of `account`.
std::unique_ptr<daxo::Pipeline> makePipeline(daxo::Store& store, daxo::SettingsModel& settings, const daxo::Clock& clock,
                                             daxo::Scheduler& scheduler,
                                             const daxo::Account& account);

// The account whose work a command records and shows: --account EMAIL, else
// the one signed in on this desktop (none while signed out).
daxo::Account accountOption(Context& context, const std::optional<QString>& option);

// What the application shows of `account`'s work in the database at a path,
// read from the store alone, as its panel and week view count: while the
// application runs, its open session counts too, matched with the
// vocabulary and rules it has cached. Failures exit 1 with the store's text.
class SummarySource {
public:
    SummarySource(const QString& databasePath, const daxo::Clock& clock, const daxo::Account& account);

    daxo::TodaySummary today();
    QList<daxo::DayHours> days(int count);
    const daxo::Vocabulary& vocabulary() const { return m_matcher.vocabulary(); }

private:
    std::optional<daxo::Session> running() const;

    std::unique_ptr<daxo::Store> m_store;
    const daxo::Clock& m_clock;
    daxo::Account m_account;
    daxo::Matcher m_matcher;
    // The application's open session, while it runs.
    std::optional<daxo::Session> m_open;
};

// --now, else the present moment.
QDateTime nowOption(const std::optional<QString>& text);

// Today's summary: one JSON object, or aligned text as the panel says it
// (with the addresses the vocabulary gives the projects).
QString todayJson(const daxo::TodaySummary& today, const QDateTime& now);
QStringList todayText(const daxo::TodaySummary& today, const daxo::Vocabulary& vocabulary);

} // namespace daxoctl
