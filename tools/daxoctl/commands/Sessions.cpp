// daxoctl sessions [--since ISO8601] [--db PATH]: stored sessions as JSON lines.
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
    for (const daxo::Session& s : daxoctl::query([&] { return store->sessions(since); }))
        daxoctl::printJson(daxoctl::toJson(s));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("sessions"), QStringLiteral("[--since ISO8601] [--db PATH]"), run}};

} // namespace
