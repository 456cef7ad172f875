#pragma once

#include "sessions/ActivityBlock.h"

#include <QGroupBox>
#include <QHash>
#include <QList>

class QLabel;
class QPushButton;

namespace daxo {

class AppState;
class Pipeline;
class RulesService;
class SyncService;
class Uploader;

namespace ui {

class Confirmation;
class RowTable;

// Whom the status asks, and whom its buttons tell.
struct StatusSources {
    AppState& state;
    const Pipeline& pipeline;
    Uploader& uploader;
    SyncService& sync;
    const RulesService& rules;
};

// What the application is doing now, with manual sync and upload, and the
// blocks the service refused.
class StatusSection : public QGroupBox {
    Q_OBJECT
public:
    // `notices` explains what to turn on where the desktop has no settings
    // panel to open.
    StatusSection(const StatusSources& sources, Confirmation& notices, QWidget* parent = nullptr);

protected:
    // What waits for the ledger is read from the database each time it shows.
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showRefused(const QList<ActivityBlock>& blocks, const QHash<QString, QString>& names);

    StatusSources m_sources;
    Confirmation& m_notices;
    QLabel* m_tracking;
    QLabel* m_accessibility;
    QPushButton* m_openAccessibility;
    QLabel* m_projects;
    QLabel* m_lastUpload;
    QLabel* m_pending;
    QLabel* m_heldBack;
    QLabel* m_refusedCount;
    RowTable* m_refused;
    QLabel* m_error;
    QList<ActivityBlock> m_shownRefused;
    QHash<QString, QString> m_shownNames;
};

} // namespace ui
} // namespace daxo
