#pragma once

#include "matching/MatcherRule.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

class QLabel;

namespace daxo {

class Pipeline;
class SyncService;

namespace ui {

class RowTable;

// The Kind column: the wire word with spaces ("path prefix").
QString ruleKindText(MatcherRule::Kind kind);
// The Project column: "Ignore" without a project, else its name, or "?" when
// the synced projects do not know it.
QString ruleProjectText(const MatcherRule& rule, const QHash<QString, QString>& namesByFolder);

// The rules the service holds for the user; any can be deleted.
class RulesSettings : public QWidget {
    Q_OBJECT
public:
    RulesSettings(SyncService& sync, Pipeline& pipeline, QWidget* parent = nullptr);

    RowTable* table() const { return m_table; }

private:
    void refresh();
    void showRules(const QList<MatcherRule>& rules, const QHash<QString, QString>& names);
    QCoro::Task<> syncRules();

    SyncService& m_sync;
    Pipeline& m_pipeline;
    // What the table shows, so that unrelated changes do not rebuild it.
    QList<MatcherRule> m_shownRules;
    QHash<QString, QString> m_shownNames;
    RowTable* m_table;
    QLabel* m_synced;
};

} // namespace ui
} // namespace daxo
