// daxoctl today [--db PATH] [--now ISO8601] [--account EMAIL] [--json]: today's
// summary of an account's work as the application computes it, from the
// database (where the running application also records its open session).
#include "PipelineCommand.h"
#include "StoreCommand.h"

namespace {

int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    const daxo::ManualClock clock(daxoctl::nowOption(args.option(QStringLiteral("--now"))));
    const bool json = args.flag(QStringLiteral("--json"));
    const auto accountText = args.option(QStringLiteral("--account"));
    args.expectNoMore();

    daxoctl::SummarySource source(daxoctl::databasePath(db), clock, daxoctl::accountOption(context, accountText));
    const daxo::TodaySummary today = source.today();
    if (json)
        daxoctl::outJson(daxoctl::todayJson(today, clock.now()));
    else
        for (const QString& line : daxoctl::todayText(today, source.vocabulary()))
            daxoctl::out(line);
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("today"), QStringLiteral("[--db PATH] [--now ISO8601] [--account EMAIL] [--json]"), run,
        QStringLiteral("Today's time per project and the unattributed work of the signed-in account (or --account), "
                       "from the local database.")}};

} // namespace
