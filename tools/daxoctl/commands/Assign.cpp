// daxoctl assign KEY (--project UUID | --ignore) [--db PATH] [--now ISO8601]
// [--account EMAIL]: settles one of today's unattributed groups of the
// signed-in account (or --account) with a rule, as the assign sheet does.
#include "PipelineCommand.h"
#include "ServiceCommand.h"
#include "StoreCommand.h"

#include "matching/MatcherRule.h"
#include "services/RulesService.h"

using namespace daxoctl;
using namespace daxo;

namespace {

// One JSON line with its members in a fixed order; folderUuid is written as JSON null when the
// rule has none.
QString ruleLine(const MatcherRule& rule)
{
    return jsonObjectText({{"uuid", jsonText(rule.uuid)},
                           {"kind", jsonText(matcherRuleKindWord(rule.kind))},
                           {"pattern", jsonText(rule.pattern)},
                           {"folderUuid", rule.folderUuid ? jsonText(*rule.folderUuid) : QStringLiteral("null")},
                           {"source", jsonText(rule.source)}});
}

int run(daxoctl::Context& context, const QStringList& arguments)
{
    Args args(arguments);
    const auto db = args.option(QStringLiteral("--db"));
    const auto project = args.option(QStringLiteral("--project"));
    const bool ignore = args.flag(QStringLiteral("--ignore"));
    const auto accountText = args.option(QStringLiteral("--account"));
    const QDateTime now = nowOption(args.option(QStringLiteral("--now")));
    // All options were taken above, so only the KEY should remain here.
    const QStringList keys = args.positional();
    if (keys.size() != 1)
        throw UsageError("needs exactly one KEY, as today --json lists it");
    // Equal only when both are given or neither is, which rejects both cases at once.
    if (project.has_value() == ignore)
        throw UsageError("needs either --project UUID or --ignore");

    const QString path = databasePath(db);
    // Taken before the store is opened and held until run returns, across the refresh and the
    // assignment.
    const WriterLock lock = writerLock(path, QStringLiteral("assign"));
    const Account account = accountOption(context, accountText);
    const auto store = openStore(path, account);
    const auto client = makeClient(context);
    // A fixed clock at the --now time, so "today" in the pipeline means that moment's day.
    const ManualClock clock(now);
    ManualScheduler scheduler;
    const auto pipeline = makePipeline(*store, context.settings(), clock, scheduler, account);
    RulesService rules(*store, *client, *pipeline);
    // Refreshes first, so unattributed() lists the groups computed from the stored data.
    pipeline->refresh();
    const QList<UnattributedGroup> groups = pipeline->unattributed();
    // The key must match exactly one of today's listed keys; keys from other days are not found.
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const UnattributedGroup& g) { return g.key == keys.first(); });
    if (group == groups.end())
        throw UsageError(QStringLiteral("no unattributed work today under the key %1").arg(keys.first()).toStdString());

    // waitForTask blocks until the assignment finishes. An error the service recorded goes to
    // stderr, yet the rule is still printed and the exit code stays 0.
    const MatcherRule rule = waitForTask(rules.assign(*group, project));
    if (const auto error = rules.lastError())
        err(*error);
    outJson(ruleLine(rule));
    return 0;
}

const Registration reg{{QStringLiteral("assign"),
                        QStringLiteral("KEY (--project UUID | --ignore) [--db PATH] [--now ISO8601] [--account EMAIL]"), run,
                        QStringLiteral("Settles one of today's unattributed groups with a rule, as the panel does.")}};

} // namespace
