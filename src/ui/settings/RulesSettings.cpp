#include "ui/settings/RulesSettings.h"

#include "pipeline/Pipeline.h"
#include "services/SyncService.h"
#include "ui/Formats.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

enum Column { kind, pattern, project, source, action, columnCount };

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setToolTip(text);
    return item;
}

} // namespace

QString ruleKindText(MatcherRule::Kind kind)
{
    return matcherRuleKindWord(kind).replace(u'_', u' ');
}

QString ruleProjectText(const MatcherRule& rule, const QHash<QString, QString>& namesByFolder)
{
    if (!rule.folderUuid)
        return QStringLiteral("Ignore");
    return namesByFolder.value(*rule.folderUuid, QStringLiteral("?"));
}

RulesSettings::RulesSettings(SyncService& sync, Pipeline& pipeline, QWidget* parent)
    : QWidget(parent), m_sync(sync), m_pipeline(pipeline)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(textLabel(QStringLiteral("Rules are what DAXO learned from your Assign choices and your "
                                               "reviews at /time. They match first, at full confidence."),
                                TextStyle::caption, Tone::secondary, this));
    m_table = new QTableWidget(0, columnCount, this);
    m_table->setAccessibleName(QStringLiteral("Rules"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Pattern"), QStringLiteral("Project"),
                                        QStringLiteral("Source"), QString()});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    auto* header = m_table->horizontalHeader();
    header->setSectionResizeMode(pattern, QHeaderView::Stretch);
    header->setSectionResizeMode(project, QHeaderView::Stretch);
    m_table->setColumnWidth(kind, 90);
    m_table->setColumnWidth(source, 60);
    m_table->setColumnWidth(action, 70);
    column->addWidget(m_table, 1);

    auto* row = new QHBoxLayout;
    m_synced = textLabel(QString(), TextStyle::caption, Tone::tertiary, this);
    auto* refreshButton = pushButton(QStringLiteral("Refresh"), false, this);
    row->addWidget(m_synced);
    row->addStretch(1);
    row->addWidget(refreshButton);
    column->addLayout(row);

    connect(refreshButton, &QPushButton::clicked, this, &RulesSettings::syncRules);
    connect(&m_sync, &SyncService::rulesChanged, this, &RulesSettings::refresh);
    connect(&m_sync, &SyncService::lastSyncAtChanged, this, &RulesSettings::refresh);
    connect(&m_pipeline, &Pipeline::matcherChanged, this, &RulesSettings::refresh);
    refresh();
}

QCoro::Task<> RulesSettings::syncRules()
{
    try {
        co_await m_sync.syncRules();
    } catch (const std::exception&) {
        // The sync service keeps its own error.
    }
}

void RulesSettings::refresh()
{
    const QList<MatcherRule> rules = m_sync.rules();
    const QHash<QString, QString>& names = m_pipeline.matcher().vocabulary().namesByFolder;
    if (rules != m_shownRules || names != m_shownNames)
        showRules(rules, names);
    const auto last = m_sync.lastSyncAt();
    const QString synced = last ? QStringLiteral("Synced ") + shortTime(*last) : QStringLiteral("Not synced yet");
    m_synced->setText(synced);
    m_synced->setAccessibleName(synced);
}

void RulesSettings::showRules(const QList<MatcherRule>& rules, const QHash<QString, QString>& names)
{
    m_shownRules = rules;
    m_shownNames = names;
    m_table->setRowCount(int(rules.size()));
    for (int row = 0; row < rules.size(); ++row) {
        const MatcherRule& rule = rules[row];
        m_table->setItem(row, kind, cell(ruleKindText(rule.kind)));
        m_table->setItem(row, pattern, cell(rule.pattern));
        m_table->setItem(row, project, cell(ruleProjectText(rule, names)));
        m_table->setItem(row, source, cell(rule.source));
        auto* remove = pushButton(QStringLiteral("Delete"));
        remove->setAccessibleDescription(rule.pattern);
        connect(remove, &QPushButton::clicked, this, [this, rule] { m_sync.deleteRule(rule); });
        m_table->setCellWidget(row, action, remove);
    }
}

} // namespace daxo::ui
