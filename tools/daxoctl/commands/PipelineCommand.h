#pragma once

#include "Command.h"
#include "backend/APIClient.h"
#include "backend/Keychain.h"
#include "pipeline/Pipeline.h"
#include "services/RulesService.h"
#include "storage/WriterLock.h"

#include <QDateTime>
#include <memory>

// What the commands that run the application's pipeline (today, replay,
// assign) share.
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

// The application's pipeline reading the database at a path for `account`,
// as its panel counts: while the application runs, its open session counts too.
class PipelineReader {
public:
    PipelineReader(Context& context, const QString& databasePath, const daxo::Clock& clock,
                   const daxo::Account& account);
    daxo::Pipeline& pipeline() { return *m_pipeline; }

private:
    std::unique_ptr<daxo::Store> m_store;
    daxo::Keychain m_keychain;
    daxo::APIClient m_api;
    daxo::ManualScheduler m_scheduler;
    std::unique_ptr<daxo::Pipeline> m_pipeline;
    // The rules as the application has them, for the running session's match.
    std::unique_ptr<daxo::RulesService> m_rules;
};

// --now, else the present moment.
QDateTime nowOption(const std::optional<QString>& text);

// The published summary: one JSON object, or aligned text as the panel says it.
QString todayJson(const daxo::Pipeline& pipeline, const QDateTime& now);
QStringList todayText(const daxo::Pipeline& pipeline);

} // namespace daxoctl
