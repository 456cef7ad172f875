// daxoctl blocks [--since ISO8601] [--db PATH]: stored activity blocks as JSON lines.
#include "StoreCommand.h"

namespace {

int run(const QStringList& arguments)
{
    return daxoctl::listRecords(arguments, [](daxo::Store& store, const QDateTime& since) { return store.blocks(since); });
}

const daxoctl::Registration reg{{QStringLiteral("blocks"), QStringLiteral("[--since ISO8601] [--db PATH]"), run,
        QStringLiteral("Activity blocks in the local database, one JSON object a line.")}};

} // namespace
