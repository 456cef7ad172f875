/*
 * Shows what is collected, the local counts and database path, and the signed-in email, and offers
 * export, sign-out and deletion of all local data. Counts are read from the Store each time the
 * widget is shown, and the email follows AppState::changed. Export asks ExportLocation for a
 * format and path, writes with dataexport::write, and reports the outcome in one label whose tone
 * it switches. Sign-out and delete-all each call into AppState and then close settings and open
 * onboarding.
 */
#include "ui/settings/PrivacySettings.h"

#include "app/AppState.h"
#include "storage/Store.h"
#include "ui/Confirmation.h"
#include "ui/ExportLocation.h"
#include "ui/PrivacyLines.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"
#include "ui/settings/FormRows.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

// The English names one of each apart; a translation gives its own forms
// of the plural.
QString sessionsText(qsizetype n)
{
    // A count of exactly 1 uses its own string; every other count, 0 included, goes through the %n
    // form.
    return n == 1 ? PrivacySettings::tr("1 session") : PrivacySettings::tr("%n sessions", nullptr, int(n));
}

QString blocksText(qsizetype n)
{
    return n == 1 ? PrivacySettings::tr("1 block") : PrivacySettings::tr("%n blocks", nullptr, int(n));
}

} // namespace

PrivacySettings::PrivacySettings(AppState& state, Store& store, WindowManager& windows, Confirmation& confirmation,
                                 ExportLocation& exportLocation, QWidget* parent)
    : QWidget(parent), m_state(state), m_store(store), m_windows(windows), m_confirmation(confirmation),
      m_exportLocation(exportLocation)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    auto* collects = new QGroupBox(tr("What DAXO collects"), this);
    collects->setAccessibleName(collects->title());
    auto* lines = new QVBoxLayout(collects);
    for (const QString& line : privacyLines())
        lines->addWidget(textLabel(QStringLiteral("• ") + line, TextStyle::callout, Tone::normal, collects));
    column->addWidget(collects);

    auto* local = new QGroupBox(tr("On this computer"), this);
    local->setAccessibleName(local->title());
    auto* localRows = new QFormLayout(local);
    m_sessions = addValueRow(localRows, tr("Local sessions (14-day retention)"));
    m_blocks = addValueRow(localRows, tr("Matched blocks"));
    QLabel* path = addValueRow(localRows, tr("Database"));
    setTextStyle(path, TextStyle::caption);
    // The path is set once here, not on each show like the counts.
    setValue(path, m_store.path());
    auto* exportButton = pushButton(tr("Export my data…"), false, local);
    auto* exportRow = new QHBoxLayout;
    exportRow->addWidget(exportButton);
    exportRow->addStretch(1);
    localRows->addRow(exportRow);
    m_exportResult = textLabel(QString(), TextStyle::caption, Tone::secondary, local);
    // Selectable so the exported file names can be copied.
    m_exportResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    localRows->addRow(m_exportResult);
    // The result label starts empty until an export runs.
    showText(m_exportResult, QString());
    column->addWidget(local);

    auto* account = new QGroupBox(tr("Account"), this);
    account->setAccessibleName(account->title());
    auto* accountRows = new QFormLayout(account);
    m_email = addValueRow(accountRows, tr("Signed in as"));
    auto* buttons = new QHBoxLayout;
    auto* signOut = pushButton(tr("Sign out"), false, account);
    auto* deleteAll = pushButton(tr("Delete all local data…"), false, account);
    setTone(deleteAll, Tone::error);
    buttons->addWidget(signOut);
    buttons->addWidget(deleteAll);
    buttons->addStretch(1);
    accountRows->addRow(buttons);
    column->addWidget(account);
    column->addStretch(1);

    connect(signOut, &QPushButton::clicked, this, &PrivacySettings::signOut);
    connect(deleteAll, &QPushButton::clicked, this, &PrivacySettings::deleteAll);
    connect(exportButton, &QPushButton::clicked, this, &PrivacySettings::exportData);
    connect(&m_state, &AppState::changed, this, &PrivacySettings::showAccount);
    // Fills the email now; later changes arrive through AppState::changed.
    showAccount();
}

void PrivacySettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Counts are reread on each show, so sessions recorded or deleted in the meantime appear.
    showCounts();
}

void PrivacySettings::showCounts()
{
    // Default-constructed counts are what gets shown if the Store throws.
    StoreCounts counts;
    try {
        counts = m_store.counts();
    } catch (const std::exception&) {
        // Shown as nothing stored.
    }
    setValue(m_sessions, QString::number(counts.sessions));
    setValue(m_blocks, QString::number(counts.blocks));
}

void PrivacySettings::showAccount()
{
    // With no email, the row shows an em dash instead of an empty value.
    setValue(m_email, m_state.email().value_or(QStringLiteral("—")));
}

void PrivacySettings::exportData()
{
    const auto target = m_exportLocation.chooseExport(this);
    // A cancelled choice returns here and leaves any earlier result text in place.
    if (!target)
        return;
    try {
        const auto exported = dataexport::write(m_store, target->format, target->path);
        // The tone is reset because an earlier failed export may have left it in the error tone.
        setTone(m_exportResult, Tone::secondary);
        // For example, "Exported 1 session and 12 blocks to " followed by the written files,
        // joined by commas.
        showText(m_exportResult, tr("Exported %1 and %2 to %3")
                                     .arg(sessionsText(exported.sessions), blocksText(exported.blocks),
                                          exported.files.join(QStringLiteral(", "))));
    } catch (const dataexport::ExportError& e) {
        setTone(m_exportResult, Tone::error);
        showText(m_exportResult, tr("Nothing was exported. %1").arg(e.message()));
    }
}

void PrivacySettings::signOut()
{
    // The account state changes before the windows switch, so onboarding opens on the signed-out
    // state.
    m_state.signOut();
    backToOnboarding();
}

void PrivacySettings::deleteAll()
{
    const bool confirmed = m_confirmation.confirmDestructive(
        this, tr("Delete all local data?"),
        tr("Removes every session, block, synced project name and rule from this computer, forgets the "
           "sign-in, and resets settings. Nothing already accepted at /time is affected."),
        tr("Delete everything and sign out"));
    // Declining the confirmation leaves all data and both windows as they are.
    if (!confirmed)
        return;
    m_state.deleteAllLocalData();
    backToOnboarding();
}

void PrivacySettings::backToOnboarding()
{
    // Settings is closed before onboarding is shown; this widget lives in the settings window.
    m_windows.close(WindowManager::settings);
    m_windows.show(WindowManager::onboarding);
}

} // namespace daxo::ui
