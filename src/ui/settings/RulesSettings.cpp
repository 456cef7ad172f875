/*
 * Shows the matcher rules in a table with a Delete button on each row, plus a caption with the
 * last sync time and a Refresh button that asks the rules service to sync. The constructor
 * connects the rules, sync and pipeline change signals to refresh. refresh compares the service's
 * rules, its pending list and the matcher's folder names with the copies kept from the last build,
 * and calls showRules only when one of the three differs. The sync caption is rewritten on every
 * refresh. A Delete click goes straight to the rules service, and any change the service then
 * signals reaches the table through refresh.
 */
#include "ui/settings/RulesSettings.h"

#include "pipeline/Pipeline.h"
#include "services/RulesService.h"
#include "services/SyncService.h"
#include "ui/Formats.h"
#include "ui/Widgets.h"
#include "ui/settings/RowTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

QString ruleKindText(MatcherRule::Kind kind)
{
    // Kind::App, and any value outside the listed cases, leaves the switch and gets "app", so the
    // function always returns a text.
    switch (kind) {
    case MatcherRule::Kind::Document:
        return RulesSettings::tr("document");
    case MatcherRule::Kind::Domain:
        return RulesSettings::tr("domain");
    case MatcherRule::Kind::PathPrefix:
        return RulesSettings::tr("path prefix");
    case MatcherRule::Kind::App:
        break;
    }
    return RulesSettings::tr("app");
}

QString ruleProjectText(const MatcherRule& rule, const QHash<QString, QString>& namesByFolder)
{
    // An empty folderUuid reads as Ignore; a uuid that namesByFolder lacks reads as "?" rather
    // than as an empty cell.
    if (!rule.folderUuid)
        return RulesSettings::tr("Ignore");
    return namesByFolder.value(*rule.folderUuid, QStringLiteral("?"));
}

QString ruleSourceText(const MatcherRule& rule, bool pending)
{
    // A pending rule shows the not-synced text even when its source field is filled.
    return pending ? RulesSettings::tr("Not yet synced") : rule.source;
}

RulesSettings::RulesSettings(RulesService& rules, SyncService& sync, Pipeline& pipeline, QWidget* parent)
    : QWidget(parent), m_rules(rules), m_sync(sync), m_pipeline(pipeline)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(textLabel(tr("Rules are what DAXO learned from your Assign choices and your "
                                   "reviews at /time. They match first, at full confidence."),
                                TextStyle::caption, Tone::secondary, this));
    column->addWidget(textLabel(tr("Deleting a rule matches the work of the last 14 days that it settled "
                                   "again. Hours already sent stay on your ledger; correct them at /time."),
                                TextStyle::caption, Tone::secondary, this));
    // The untitled last column holds each row's Delete button.
    m_table = new RowTable(tr("Rules"),
                           {{tr("Kind"), 80},
                            {tr("Pattern"), 0, 3},
                            {tr("Project"), 0, 2},
                            {tr("Source"), 90},
                            {QString(), 60}},
                           this);
    column->addWidget(m_table, 1);

    auto* row = new QHBoxLayout;
    m_synced = textLabel(QString(), TextStyle::caption, Tone::tertiary, this);
    // One line beside the button, also where the words are longer than English.
    m_synced->setWordWrap(false);
    auto* refreshButton = pushButton(tr("Refresh"), false, this);
    row->addWidget(m_synced);
    row->addStretch(1);
    row->addWidget(refreshButton);
    column->addLayout(row);

    // Each click starts a new syncRules coroutine, and nothing here waits for it to finish.
    connect(refreshButton, &QPushButton::clicked, this, &RulesSettings::syncRules);
    connect(&m_rules, &RulesService::rulesChanged, this, &RulesSettings::refresh);
    connect(&m_rules, &RulesService::pendingChanged, this, &RulesSettings::refresh);
    connect(&m_sync, &SyncService::lastSyncAtChanged, this, &RulesSettings::refresh);
    connect(&m_pipeline, &Pipeline::matcherChanged, this, &RulesSettings::refresh);
    // The shown copies start empty, so when the service has no rules, no pending rules and no
    // names yet, this first call leaves the table as constructed.
    refresh();
}

QCoro::Task<> RulesSettings::syncRules()
{
    // Any std::exception from the sync stops here, so a failed sync never escapes the coroutine;
    // StatusSection shows the rules service's lastError instead.
    try {
        co_await m_rules.sync();
    } catch (const std::exception&) {
        // The rules service keeps its own error.
    }
}

void RulesSettings::refresh()
{
    const QList<MatcherRule> rules = m_rules.rules();
    const QList<MatcherRule> pending = m_rules.pending();
    const QHash<QString, QString>& names = m_pipeline.matcher().vocabulary().namesByFolder;
    // For example, a lastSyncAtChanged on its own leaves all three equal, so only the caption
    // below changes and the rows and their buttons are not recreated.
    if (rules != m_shownRules || pending != m_shownPending || names != m_shownNames)
        showRules(rules, pending, names);
    const auto last = m_sync.lastSyncAt();
    // With no lastSyncAt the caption reads that nothing has been synced yet.
    showText(m_synced, last ? tr("Synced %1").arg(shortTime(*last)) : tr("Not synced yet"));
}

void RulesSettings::showRules(const QList<MatcherRule>& rules, const QList<MatcherRule>& pending,
                              const QHash<QString, QString>& names)
{
    // The copies are stored before the rows are built, so the next refresh compares against
    // exactly what this build shows.
    m_shownRules = rules;
    m_shownPending = pending;
    m_shownNames = names;
    QList<QList<QWidget*>> rows;
    // Rows come only from `rules`; the pending list serves only the change check, and each row's
    // pending state comes from isPending.
    for (const MatcherRule& rule : rules) {
        auto* remove = pushButton(tr("Delete"));
        // Every row has the same Delete label, so the pattern in the accessible description is
        // what tells the buttons apart.
        remove->setAccessibleDescription(plainText(rule.pattern));
        // The rule is captured by value, so a click deletes the rule as it was when the row was
        // built, even if the lists change later.
        connect(remove, &QPushButton::clicked, this, [this, rule] { m_rules.deleteRule(rule); });
        rows.append({RowTable::textCell(ruleKindText(rule.kind)), RowTable::textCell(rule.pattern),
                     RowTable::textCell(ruleProjectText(rule, names)),
                     RowTable::textCell(ruleSourceText(rule, m_rules.isPending(rule))), remove});
    }
    // setRows replaces every row, so old Delete buttons do not linger beside new ones.
    m_table->setRows(rows);
}

} // namespace daxo::ui
