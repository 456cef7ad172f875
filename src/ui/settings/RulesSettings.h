#pragma once

#include "matching/MatcherRule.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

class QLabel;

namespace daxo {

class Pipeline;
class RulesService;
class SyncService;

namespace ui {

class RowTable;

// The Kind column: the wire word with spaces ("path prefix").
QString ruleKindText(MatcherRule::Kind kind);
// The Project column: "Ignore" without a project, else its name, or "?" when
// the synced projects do not know it.
QString ruleProjectText(const MatcherRule& rule, const QHash<QString, QString>& namesByFolder);
// The Source column: the rule's source, or that the service does not have it yet.
QString ruleSourceText(const MatcherRule& rule, bool pending);

// The rules the pipeline matches with: the service's and those made here that
// wait to be sent; any can be deleted.
class RulesSettings : public QWidget {
    Q_OBJECT
public:
    RulesSettings(RulesService& rules, SyncService& sync, Pipeline& pipeline, QWidget* parent = nullptr);

    RowTable* table() const { return m_table; }

private:
    void refresh();
    void showRules(const QList<MatcherRule>& rules, const QList<MatcherRule>& pending,
                   const QHash<QString, QString>& names);
    QCoro::Task<> syncRules();

    RulesService& m_rules;
    SyncService& m_sync;
    Pipeline& m_pipeline;
    // What the table shows, so that unrelated changes do not rebuild it.
    QList<MatcherRule> m_shownRules;
    QList<MatcherRule> m_shownPending;
    QHash<QString, QString> m_shownNames;
    RowTable* m_table;
    QLabel* m_synced;
};

} // namespace ui
} // namespace daxo
