// daxoctl forget [--db PATH] [--yes]: deletes all local data, as "Delete all
// local data…" in the Privacy settings does, for scripts and for users
// without a tray.
#include "PipelineCommand.h"
#include "ServiceCommand.h"
#include "StoreCommand.h"

#include "storage/SettingsModel.h"

#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// Printed to stderr before the question, so the user sees exactly what will go.
const QString what = QStringLiteral(
    "Removes every session, block, synced project name and rule from this computer, forgets the sign-in, "
    "and resets settings. Nothing already accepted at /time is affected.");

// Asks on the terminal; only "y" or "yes" goes ahead.
bool confirmed()
{
    // The prompt goes to stderr, so stdout carries only the result line.
    std::fputs(what.toUtf8().constData(), stderr);
    std::fputs("\nDelete everything and sign out? [y/N] ", stderr);
    std::fflush(stderr);
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    // Any other answer declines, including an empty line or the end of input.
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    const bool yes = args.flag(QStringLiteral("--yes"));
    args.expectNoMore();
    // Without --yes the question needs a terminal; piped input is refused rather than read as an
    // answer.
    const bool terminal = isatty(STDIN_FILENO);
    if (!yes && !terminal)
        throw daxoctl::UsageError("needs --yes when standard input is not a terminal");

    const QString path = daxoctl::databasePath(db);
    // Taken before asking and held until run returns, through both the prompt and the deletion.
    const daxo::WriterLock lock = daxoctl::writerLock(path, QStringLiteral("forget"));
    if (!yes && !confirmed()) {
        daxoctl::err(QStringLiteral("Nothing was deleted."));
        // Declining exits with 1 and leaves everything as it was.
        return 1;
    }

    const auto store = daxoctl::openStore(path);
    daxo::ManualScheduler scheduler;
    // The pipeline is built with no account and the system clock, only to carry out the deletion.
    const auto pipeline =
        daxoctl::makePipeline(*store, context.settings(), daxo::SystemClock::instance(), scheduler, std::nullopt);
    // Local data goes first, then the stored sign-in, then the settings.
    pipeline->deleteAllLocalData();
    context.keychain().clearAll();
    context.settings().resetAll();
    daxoctl::out(QStringLiteral("Deleted all local data: sessions, blocks, synced projects and rules (%1), "
                                "the sign-in and the settings.")
                     .arg(path));
    return 0;
}

const daxoctl::Registration reg{{QStringLiteral("forget"), QStringLiteral("[--db PATH] [--yes]"), run,
        QStringLiteral("Deletes all local data and signs out, as the Privacy settings do; asks first unless --yes.")}};

} // namespace
