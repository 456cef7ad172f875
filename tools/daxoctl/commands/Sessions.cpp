// daxoctl sessions [--since ISO8601] [--db PATH]: stored sessions as JSON lines.
#include "StoreCommand.h"

namespace {

int run(const QStringList& arguments)
{
    return daxoctl::listRecords(arguments, [](daxo::Store& store, const QDateTime& since) { return store.sessions(since); });
}

const daxoctl::Registration reg{{QStringLiteral("sessions"), QStringLiteral("[--since ISO8601] [--db PATH]"), run,
        QStringLiteral("Sessions in the local database, one JSON object a line.")}};

} // namespace
