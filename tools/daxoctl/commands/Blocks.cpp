// daxoctl blocks [--since ISO8601] [--db PATH]: stored activity blocks as JSON lines.
#include "StoreCommand.h"

namespace {

int run(const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const QDateTime since = daxoctl::sinceOption(args.option(QStringLiteral("--since")));
    const auto db = args.option(QStringLiteral("--db"));
    if (!args.positional().isEmpty())
        throw daxoctl::UsageError("takes no arguments");
    const auto store = daxoctl::openStore(db);
    for (const daxo::ActivityBlock& b : daxoctl::query([&] { return store->blocks(since); }))
        daxoctl::printJson(daxoctl::toJson(b));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("blocks"), QStringLiteral("[--since ISO8601] [--db PATH]"), run}};

} // namespace
