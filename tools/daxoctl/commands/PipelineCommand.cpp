/*
 * Shared helpers for the daxoctl commands that drive or read the application's pipeline.
 * writerLock and writerLockUnlessRunning settle who is the database's single writer, daxoctl or
 * the running application; makePipeline and accountOption set up a pipeline for a chosen account.
 * SummarySource reads totals from the store, adding the application's open session when the
 * application holds the lock, and todayJson and todayText render a TodaySummary. Store and lock
 * errors surface as Failure, so the command exits 1.
 */
#include "PipelineCommand.h"

#include "Context.h"
#include "StoreCommand.h"
#include "backend/Keychain.h"
#include "pipeline/Format.h"
#include "pipeline/OpenSession.h"
#include "services/RulesService.h"
#include "storage/SettingsModel.h"

#include <QDir>
#include <QJsonArray>

namespace daxoctl {

namespace {

QString json(const QJsonValue& value) { return jsonText(value); }

// Absent becomes the literal null, so the key stays in the object.
QString json(const std::optional<QString>& value) { return value ? json(QJsonValue(*value)) : QStringLiteral("null"); }

// The items are already JSON text, so they are joined as they are.
QString jsonList(const QStringList& items) { return u'[' + items.join(u',') + u']'; }

// "Name – address" when the project has an address.
QString projectLabel(const daxo::Vocabulary& vocabulary, const daxo::ProjectTotal& total)
{
    // Searches the vocabulary for the total's folder; a project missing from it, or with no
    // address or an empty one, gives the bare name.
    for (const daxo::VocabProject& project : vocabulary.projects)
        if (project.uuid == total.folderUuid && project.propertyAddress && !project.propertyAddress->isEmpty())
            return total.name + QStringLiteral(" – ") + *project.propertyAddress;
    return total.name;
}

} // namespace

// Tries to take the lock under the name "daxoctl <command>". On failure, an open error is fatal; a
// holder whose name starts with "daxoctl" is another daxoctl run and is fatal too; any other
// holder is taken to be the application, and the result is absent.
std::optional<daxo::WriterLock> writerLockUnlessRunning(const QString& databasePath, const QString& command)
{
    QString heldBy, openError;
    if (auto lock = daxo::WriterLock::tryAcquire(databasePath, QStringLiteral("daxoctl ") + command, &heldBy, &openError))
        return lock;
    if (!openError.isEmpty())
        throw Failure(QStringLiteral("cannot open %1: %2")
                          .arg(daxo::WriterLock::lockPath(databasePath), openError)
                          .toStdString());
    if (heldBy.startsWith(QStringLiteral("daxoctl")))
        throw Failure(QStringLiteral("another %1 is writing to this database; wait until it ends").arg(heldBy).toStdString());
    return std::nullopt;
}

daxo::WriterLock writerLock(const QString& databasePath, const QString& command)
{
    // Absent here means the application holds the lock, which this variant does not work around.
    if (auto lock = writerLockUnlessRunning(databasePath, command))
        return std::move(*lock);
    throw Failure("DAXO Activity is running; quit it or use its panel");
}

std::unique_ptr<daxo::Pipeline> makePipeline(daxo::Store& store, daxo::SettingsModel& settings, const daxo::Clock& clock,
                                             daxo::Scheduler& scheduler,
                                             const daxo::Account& account)
{
    // Windows are matched as the application on this computer would.
    daxo::PipelinePlatform platform = daxo::PipelinePlatform::inert();
    platform.homeDirectory = QDir::homePath();
    auto pipeline = std::make_unique<daxo::Pipeline>(store, settings, true, std::move(platform),
                                                     clock, scheduler);
    // The account is set right after construction, before the caller hands the pipeline any input.
    pipeline->setAccount(account);
    return pipeline;
}

daxo::Account accountOption(Context& context, const std::optional<QString>& option)
{
    // An explicit --account wins even when nobody is signed in.
    if (option)
        return daxo::accountOf(option);
    daxo::Keychain& keychain = context.keychain();
    // Without a refresh token the desktop counts as signed out, whatever e-mail is still kept, so
    // no account is used.
    if (!keychain.get(daxo::Keychain::Key::refresh))
        return std::nullopt;
    return daxo::accountOf(keychain.get(daxo::Keychain::Key::email));
}

// Members are initialised in declaration order, and m_matcher reads the stored vocabulary and
// rules through m_store, which is declared before it; reordering the fields in the header would
// make it read an unset store.
SummarySource::SummarySource(const QString& databasePath, const daxo::Clock& clock, const daxo::Account& account)
    : m_store(openStore(databasePath, account))
    , m_clock(clock)
    , m_account(account)
    // Windows are matched as the application on this computer would.
    , m_matcher(daxo::Pipeline::storedVocabulary(*m_store), daxo::RulesService::storedRules(*m_store), QDir::homePath())
{
    // Only when the application holds the writer lock is there an open session to count; otherwise
    // m_open stays empty and summaries come from stored sessions alone.
    if (daxo::WriterLock::holder(databasePath) != daxo::WriterLock::applicationHolder)
        return;
    try {
        m_open = daxo::openSession::recorded(*m_store);
    } catch (const std::exception& e) {
        throw Failure(e.what());
    }
}

daxo::TodaySummary SummarySource::today()
{
    // Each query takes the clock's present moment at the call, and the open session as of that
    // same moment.
    try {
        return daxo::summaryReader::today(*m_store, m_account, m_clock.now(), running(), vocabulary());
    } catch (const std::exception& e) {
        throw Failure(e.what());
    }
}

QList<daxo::DayHours> SummarySource::days(int count)
{
    try {
        return daxo::summaryReader::days(*m_store, m_account, m_clock.now(), count, running(), vocabulary());
    } catch (const std::exception& e) {
        throw Failure(e.what());
    }
}

std::optional<daxo::Session> SummarySource::running() const
{
    // Derives the running session from the recorded open one up to now, matched with the same
    // matcher as the summaries use; absent when there is no open session.
    return daxo::summaryReader::running(m_open, m_clock.now(), m_matcher, m_account);
}

QDateTime nowOption(const std::optional<QString>& text)
{
    // An invalid --now is reported by dateTimeOption under that option's name.
    return text ? dateTimeOption(QStringLiteral("--now"), *text) : daxo::SystemClock::instance().now();
}

QString todayJson(const daxo::TodaySummary& today, const QDateTime& now)
{
    QStringList projects;
    for (const daxo::ProjectTotal& t : today.byProject)
        projects.append(jsonObjectText({{"folderUuid", json(QJsonValue(t.folderUuid))},
                                        {"name", json(QJsonValue(t.name))},
                                        {"seconds", json(QJsonValue(t.seconds))},
                                        {"apps", json(QJsonArray::fromStringList(t.apps))}}));
    QStringList groups;
    for (const daxo::UnattributedGroup& g : today.unattributed)
        groups.append(jsonObjectText({{"key", json(QJsonValue(g.key))},
                                      {"appName", json(QJsonValue(g.appName))},
                                      {"bundleId", json(g.bundleId)},
                                      {"detail", json(g.detail)},
                                      {"seconds", json(QJsonValue(g.seconds))},
                                      {"sessionIds", json(QJsonArray::fromStringList(g.sessionIds))}}));
    // The day is the local calendar date of now, not its UTC date.
    return jsonObjectText({{"day", json(QJsonValue(now.toLocalTime().date().toString(Qt::ISODate)))},
                           {"projects", jsonList(projects)},
                           {"unattributed", jsonList(groups)},
                           {"unattributedSeconds", json(QJsonValue(today.unattributedSeconds))}});
}

// Pads labels and durations to the widest entry and keeps the headings at least 40 wide. Example:
// labels of 12 and 20 characters give labelWidth 20 and a heading width of 40, since 40 exceeds 20
// + 2; a 45-character label widens the headings to 47.
QStringList todayText(const daxo::TodaySummary& today, const daxo::Vocabulary& vocabulary)
{
    const QList<daxo::ProjectTotal>& totals = today.byProject;
    QStringList labels, durations;
    double todaySeconds = 0;
    qsizetype labelWidth = 0, durationWidth = 0;
    // One pass fills labels and durations in step with totals, so index i below means the same
    // project in all three lists; todaySeconds sums project time only, without the unattributed
    // seconds.
    for (const daxo::ProjectTotal& t : totals) {
        labels.append(projectLabel(vocabulary, t));
        durations.append(daxo::Format::duration(t.seconds));
        labelWidth = std::max(labelWidth, labels.last().size());
        durationWidth = std::max(durationWidth, durations.last().size());
        todaySeconds += t.seconds;
    }
    const qsizetype headingWidth = std::max<qsizetype>(40, labelWidth + 2);
    QStringList lines{QStringLiteral("Today").leftJustified(headingWidth) + u' ' + daxo::Format::duration(todaySeconds)};
    for (qsizetype i = 0; i < totals.size(); ++i)
        lines.append(QStringLiteral("  ") + labels[i].leftJustified(labelWidth) + QStringLiteral("   ")
                     + durations[i].leftJustified(durationWidth) + QStringLiteral("   ") + totals[i].apps.join(u", "));
    lines.append(QStringLiteral("Unattributed").leftJustified(headingWidth) + u' '
                 + daxo::Format::duration(today.unattributedSeconds));
    // Each unattributed group shows its duration and application, plus its detail after a
    // separator when it has one.
    for (const daxo::UnattributedGroup& g : today.unattributed)
        lines.append(QStringLiteral("  ") + daxo::Format::duration(g.seconds) + QStringLiteral(" in ") + g.appName
                     + (g.detail ? QStringLiteral("  ·  ") + *g.detail : QString()));
    return lines;
}

} // namespace daxoctl
