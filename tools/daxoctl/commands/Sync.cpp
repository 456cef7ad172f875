// daxoctl sync [--db PATH]: one full sync as the application runs it: the
// projects, contacts and companies go through the pipeline into the database's
// cache, the rules made here are sent and the service's fetched, and the
// unmatched work of the last 14 days is matched again.
// While the application runs on that database, it is asked to sync instead.
#include "PipelineCommand.h"
#include "RunningApp.h"
#include "ServiceCommand.h"
#include "StoreCommand.h"

#include "common/Scheduler.h"
#include "services/RulesService.h"
#include "services/SyncService.h"

namespace {

int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    args.expectNoMore();
    const QString path = daxoctl::databasePath(db);
    const auto lock = daxoctl::writerLockUnlessRunning(path, QStringLiteral("sync"));
    if (!lock) {
        daxoctl::runningApp::ask(QStringLiteral("SyncNow"), QStringLiteral("Sync now in its Settings › General"));
        // The application syncs for other programs at most once a minute.
        daxoctl::out(QStringLiteral("Asked DAXO Activity to sync now (it does so at most once a minute, and not "
                                    "while a sync runs); Settings › General shows how it went."));
        return 0;
    }
    daxo::Keychain& keychain = daxoctl::signedInKeychain(context);

    const daxo::Account account = daxoctl::accountOption(context, std::nullopt);
    const auto store = daxoctl::openStore(path, account);
    const auto client = daxoctl::makeClient(context);
    daxo::SystemScheduler scheduler;
    const auto pipeline =
        daxoctl::makePipeline(*store, context.settings(), daxo::SystemClock::instance(), scheduler, account);
    daxo::RulesService rules(*store, *client, *pipeline);
    daxo::SyncService sync(*client, *pipeline, rules, keychain, scheduler);
    daxo::waitForTask(sync.syncAll());
    if (const auto error = sync.lastError())
        throw daxoctl::Failure(error->toStdString());

    const daxo::Matcher& matcher = pipeline->matcher();
    daxoctl::out(QStringLiteral("projects %1").arg(matcher.vocabulary().projects.size()));
    daxoctl::out(QStringLiteral("contacts %1").arg(matcher.vocabulary().contacts.size()));
    daxoctl::out(QStringLiteral("companies %1").arg(matcher.vocabulary().companies.size()));
    daxoctl::out(QStringLiteral("rules %1").arg(matcher.rules().size()));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("sync"), QStringLiteral("[--db PATH]"), run,
        QStringLiteral("Fetches projects, contacts, companies and rules into the local database and matches the "
                       "unmatched work of the last 14 days again; while DAXO Activity runs, asks it to.")}};

} // namespace
