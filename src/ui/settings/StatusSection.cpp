/*
 * Shows the application's status as form rows, with Sync now and Upload now buttons, a table of
 * the blocks the service refused, and one line for the first error found. refresh runs once in the
 * constructor and again on each AppState::changed, and rewrites every value. The refused table is
 * rebuilt only when the uploader's refused list or the folder names differ from the copies last
 * shown. Rows with nothing to say are hidden through QFormLayout::setRowVisible, so they leave no
 * gap. Each time the group is shown, the uploader is asked to read its backlog.
 */
#include "ui/settings/StatusSection.h"

#include "app/AppState.h"
#include "pipeline/Format.h"
#include "pipeline/Pipeline.h"
#include "services/RulesService.h"
#include "services/SyncService.h"
#include "services/Uploader.h"
#include "ui/AccessibilityHelp.h"
#include "ui/Formats.h"
#include "ui/Widgets.h"
#include "ui/settings/FormRows.h"
#include "ui/settings/RowTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace daxo::ui {

namespace {

// When, how long, which project, and why.
QStringList refusedBlockCells(const ActivityBlock& block, const QHash<QString, QString>& namesByFolder)
{
    // For a block from 09:00 to 10:30 the Hours cell gets Format::duration of 5400 seconds; a
    // folder missing from the names reads "?", and a block with no rejectedReason gets an empty
    // Reason cell.
    return {abbreviatedDateTime(block.startedAt) + QStringLiteral("–") + shortTime(block.endedAt),
            Format::duration(double(block.startedAt.secsTo(block.endedAt))),
            namesByFolder.value(block.folderUuid, QStringLiteral("?")), block.rejectedReason.value_or(QString())};
}

} // namespace

StatusSection::StatusSection(const StatusSources& sources, Confirmation& notices, QWidget* parent)
    : QGroupBox(tr("Status"), parent), m_sources(sources), m_notices(notices)
{
    // title() is the group box's own title, "Status".
    setAccessibleName(title());
    auto* rows = new QFormLayout(this);
    m_tracking = addValueRow(rows, tr("Tracking"));
    m_accessibility = addValueRow(rows, tr("Accessibility"));
    m_openAccessibility = pushButton(tr("Open accessibility settings"), false, this);
    // A fixed size policy keeps the button at its natural width instead of stretching it across
    // the field column.
    m_openAccessibility->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rows->addRow(QString(), m_openAccessibility);
    m_projects = addValueRow(rows, tr("Projects synced"));
    m_lastUpload = addValueRow(rows, tr("Last upload"));
    m_pending = addValueRow(rows, tr("Pending blocks"));
    // Shown only when there is any.
    m_heldBack = addValueRow(rows, tr("Stays on this computer"));
    // Hours the ledger did not take: shown, with the service's reason, only
    // when there are any.
    m_refusedCount = addValueRow(rows, tr("Refused blocks"));
    m_refused = new RowTable(tr("Refused blocks"),
                             {{tr("When"), 0, 3},
                              {tr("Hours"), 50},
                              {tr("Project"), 0, 2},
                              {tr("Reason"), 0, 2}},
                             this);
    m_refused->setMaximumHeight(120);
    rows->addRow(m_refused);
    // Starting from empty lists hides both refused rows; when the uploader has no refused blocks
    // either, the refresh below finds nothing changed and leaves them hidden.
    showRefused({}, {});

    auto* buttons = new QHBoxLayout;
    auto* syncNow = pushButton(tr("Sync now"), false, this);
    auto* uploadNow = pushButton(tr("Upload now"), false, this);
    buttons->addWidget(syncNow);
    buttons->addWidget(uploadNow);
    buttons->addStretch(1);
    rows->addRow(buttons);
    m_error = textLabel(QString(), TextStyle::caption, Tone::secondary, this);
    rows->addRow(m_error);

    connect(m_openAccessibility, &QPushButton::clicked, this, [this] { openAccessibilitySettings(window(), m_notices); });
    connect(syncNow, &QPushButton::clicked, this, [this] { m_sources.sync.syncAll(); });
    connect(uploadNow, &QPushButton::clicked, this,
            [this] { m_sources.uploader.flush(QStringLiteral("manual"), Uploader::Flush::forced); });
    // AppState::changed is the only signal that triggers a refresh here, so the uploader, sync and
    // rules values are reread only when the state signals.
    connect(&m_sources.state, &AppState::changed, this, &StatusSection::refresh);
    refresh();
}

void StatusSection::refresh()
{
    const Pipeline& pipeline = m_sources.pipeline;
    const Uploader& uploader = m_sources.uploader;
    setValue(m_tracking, m_sources.state.statusLine());
    const bool granted = pipeline.accessibilityGranted();
    setValue(m_accessibility, granted ? tr("Granted") : tr("Not granted"));
    // The whole row, so that no gap stays where the button was.
    qobject_cast<QFormLayout*>(layout())->setRowVisible(m_openAccessibility, !granted);
    // The count is the number of projects in the matcher's current vocabulary.
    setValue(m_projects, QString::number(pipeline.matcher().vocabulary().projects.size()));
    const auto lastUpload = uploader.lastUploadAt();
    setValue(m_lastUpload, lastUpload ? shortTime(*lastUpload) : tr("never"));
    setValue(m_pending, QString::number(uploader.pendingCount()));
    const double heldBack = uploader.heldBackSeconds();
    // The text is set even when nothing is held back; the visibility call below is what hides it.
    setValue(m_heldBack,
             tr("%1 of work under 5 minutes or below the confidence to send").arg(Format::duration(heldBack)));
    // Zero or negative held-back time hides the whole row.
    qobject_cast<QFormLayout*>(layout())->setRowVisible(m_heldBack, heldBack > 0);
    const QList<ActivityBlock> refused = uploader.refusedBlocks();
    const QHash<QString, QString>& names = pipeline.matcher().vocabulary().namesByFolder;
    // Comparing with the copies last shown avoids rebuilding the table's cells on each state
    // change when the refused blocks are the same.
    if (refused != m_shownRefused || names != m_shownNames)
        showRefused(refused, names);
    // The first failure that is there: sync, upload, rules, then the pipeline.
    const QString error = m_sources.sync.lastError().value_or(uploader.lastError().value_or(
        m_sources.rules.lastError().value_or(pipeline.lastError().value_or(QString()))));
    showText(m_error, error);
}

void StatusSection::showEvent(QShowEvent* event)
{
    // The backlog read is asked for on every show, before the base class handles the event.
    m_sources.uploader.readBacklog();
    QGroupBox::showEvent(event);
}

void StatusSection::showRefused(const QList<ActivityBlock>& blocks, const QHash<QString, QString>& names)
{
    // The copies are taken first, so refresh compares against exactly what is now displayed.
    m_shownRefused = blocks;
    m_shownNames = names;
    QList<QList<QWidget*>> rows;
    for (const ActivityBlock& block : blocks) {
        QList<QWidget*> row;
        for (const QString& text : refusedBlockCells(block, names))
            row.append(RowTable::textCell(text));
        rows.append(row);
    }
    m_refused->setRows(rows);
    // The count row and the table are shown or hidden together, depending only on whether any
    // block was refused.
    setValue(m_refusedCount, QString::number(blocks.size()));
    auto* form = qobject_cast<QFormLayout*>(layout());
    form->setRowVisible(m_refusedCount, !blocks.isEmpty());
    form->setRowVisible(m_refused, !blocks.isEmpty());
}

} // namespace daxo::ui
