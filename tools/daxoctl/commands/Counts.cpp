// daxoctl counts [--db PATH]: the number of stored sessions and blocks.
#include "StoreCommand.h"

namespace {

// Takes --db before expectNoMore(), opens the store and prints the two counts on separate lines,
// such as "sessions 12" and then "blocks 340".
int run(const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    args.expectNoMore();
    const auto store = daxoctl::openStore(db);
    const daxo::StoreCounts counts = daxoctl::query([&] { return store->counts(); });
    daxoctl::out(QStringLiteral("sessions %1").arg(counts.sessions));
    daxoctl::out(QStringLiteral("blocks %1").arg(counts.blocks));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("counts"), QStringLiteral("[--db PATH]"), run,
        QStringLiteral("How many sessions and blocks the local database holds.")}};

} // namespace
