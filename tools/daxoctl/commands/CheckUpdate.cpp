// daxoctl check-update: reads the update feed as "Check for Updates…" does
// and prints the offer instead of showing it.
#include "ServiceCommand.h"

#include "common/Scheduler.h"
#include "services/UpdateChecker.h"

namespace {

// Answers every offer with "Later": the address is printed for the user.
class ConsolePrompts final : public daxo::UpdatePrompts {
public:
    Answer offerUpdate(const daxo::UpdateAlert& alert, const daxo::wire::AppcastEntry& entry) override
    {
        daxoctl::out(alert.message);
        daxoctl::out(alert.informativeText);
        if (alert.offersDownload)
            daxoctl::out(entry.url);
        return Answer::later;
    }
    // Never called: the command's check is one the user asked for.
    void announceUpdate(const daxo::UpdateAlert&) override {}
    void reportUpToDate(const daxo::UpdateAlert& alert) override
    {
        daxoctl::out(alert.message + QStringLiteral(": ") + alert.informativeText);
    }
    void reportCheckFailed(const daxo::UpdateAlert& alert) override
    {
        daxoctl::err(alert.message + QStringLiteral(": ") + alert.informativeText);
    }
};

int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args(arguments).expectNoMore();
    const auto client = daxoctl::makeClient(context);
    daxo::SystemScheduler scheduler;
    ConsolePrompts prompts;
    daxo::UpdateChecker checker(*client, scheduler, &prompts);
    daxo::waitForTask(checker.check(daxo::UpdateChecker::Check::asked));
    return checker.lastError() ? 1 : 0;
}

const daxoctl::Registration reg{{QStringLiteral("check-update"), QString(), run,
        QStringLiteral("Reads the update feed and says whether a newer version is available, and where.")}};

} // namespace
