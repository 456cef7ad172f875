// daxoctl duration SECONDS: the display text of a duration.
#include "Command.h"

#include "pipeline/Format.h"

#include <cmath>

using namespace daxoctl;

namespace {

int run(const QStringList& arguments)
{
    // positional() already fails on any "--option", so only the count of plain words is checked
    // here.
    const QStringList words = Args(arguments).positional();
    if (words.size() != 1)
        throw UsageError("expects one argument, SECONDS");
    bool ok = false;
    // The word is trimmed before parsing, so " 90 " and "90.5" are both accepted; a value that is
    // not finite is rejected below.
    const double seconds = words.first().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        throw UsageError(QStringLiteral("not a number of seconds: %1").arg(words.first()).toStdString());
    out(daxo::Format::duration(seconds));
    return 0;
}

const Registration reg{{"duration", "SECONDS", run,
        "A number of seconds as the panel shows it (<1m, 45m, 1h 5m)."}};

} // namespace
