/*
 * Lists the account's devices in a RowTable, with a revoke button for each device not yet revoked,
 * and marks the one whose uuid matches the keychain's device uuid. Each show starts load, which
 * awaits the API list. Each hide bumps m_generation, so a load still running when it resumes is
 * dropped. revoke awaits the API call and then reloads, so the table shows the server's answer
 * whether the call failed or not. showDevices rebuilds every row from m_devices, which only a
 * successful load replaces.
 */
#include "ui/settings/DevicesSettings.h"

#include "backend/APIClient.h"
#include "ui/Formats.h"
#include "ui/Widgets.h"
#include "ui/settings/RowTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace daxo::ui {

DevicesSettings::DevicesSettings(APIClient& api, Keychain& keychain, QWidget* parent)
    : QWidget(parent), m_api(api), m_keychain(keychain)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(textLabel(tr("Devices that can send activity blocks to your DAXO account. "
                                   "Revoking one stops its uploads immediately."),
                                TextStyle::caption, Tone::secondary, this));
    // Name and last seen share the spare width; platform, version and the unheaded action column
    // keep fixed minimums.
    m_table = new RowTable(tr("Devices"),
                           {{tr("Name"), 0, 1},
                            {tr("Platform"), 60},
                            {tr("Version"), 60},
                            {tr("Last seen"), 0, 1},
                            {QString(), 70}},
                           this);
    column->addWidget(m_table, 1);
    m_error = textLabel(QString(), TextStyle::caption, Tone::error, this);
    m_error->hide();
    column->addWidget(m_error);
    auto* row = new QHBoxLayout;
    auto* refresh = pushButton(tr("Refresh"), false, this);
    row->addStretch(1);
    row->addWidget(refresh);
    column->addLayout(row);
    // The refresh button starts a load like the one a show starts, subject to the same generation
    // check.
    connect(refresh, &QPushButton::clicked, this, &DevicesSettings::load);
}

QString DevicesSettings::error() const
{
    return m_error->text();
}

void DevicesSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loading on every show keeps the list current each time the tab is opened.
    load();
}

void DevicesSettings::hideEvent(QHideEvent* event)
{
    // Bumped before hiding, so any load started earlier finds a different generation when it
    // resumes.
    ++m_generation;
    QWidget::hideEvent(event);
}

QCoro::Task<> DevicesSettings::load()
{
    // The widget may be destroyed while the request is awaited; the guard notices that before any
    // member is touched.
    QPointer<DevicesSettings> self(this);
    const int generation = m_generation;
    std::optional<QList<wire::DeviceOut>> devices;
    QString failure;
    try {
        devices = co_await m_api.listDevices();
    } catch (const APIError& error) {
        failure = error.text();
    }
    // After a hide and show, the older load is dropped here and the one the show started fills the
    // table.
    if (!self || generation != m_generation)
        co_return;
    // On failure m_devices is left as it was, so the previous rows stay on screen.
    if (devices)
        m_devices = *devices;
    // The failure text, empty after a success, goes to the error label.
    showText(m_error, failure);
    showDevices();
    Q_EMIT loaded();
}

// The uuid is taken by value, because the button that started this is deleted when the reload
// rebuilds the rows.
QCoro::Task<> DevicesSettings::revoke(QString uuid)
{
    QPointer<DevicesSettings> self(this);
    try {
        co_await m_api.revokeDevice(uuid);
    } catch (const APIError&) {
        // The reloaded list shows whether it took effect.
    }
    // Reloads only while the widget still exists, which also brings the table in line after a
    // failed revoke.
    if (self)
        co_await load();
}

void DevicesSettings::showDevices()
{
    // With no device uuid stored, no row is marked as this computer.
    const std::optional<QString> thisDevice = m_keychain.get(Keychain::Key::deviceUuid);
    QList<QList<QWidget*>> rows;
    for (const wire::DeviceOut& device : m_devices) {
        auto* nameCell = new QWidget;
        auto* nameRow = new QHBoxLayout(nameCell);
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->addWidget(RowTable::textCell(device.name, nameCell));
        if (thisDevice && device.uuid == *thisDevice) {
            QLabel* mark = textLabel(tr("this computer"), TextStyle::smallCaption, Tone::secondary, nameCell);
            mark->setWordWrap(false);
            nameRow->addWidget(mark);
        }
        nameRow->addStretch(1);
        QWidget* action = nullptr;
        // A revoked device gets a plain label, so no row offers to revoke twice.
        if (device.revokedAt) {
            action = textLabel(tr("Revoked"), TextStyle::body, Tone::secondary);
        } else {
            auto* button = pushButton(tr("Revoke"));
            button->setAccessibleDescription(plainText(device.name));
            // The lambda copies the uuid, since `device` lives in m_devices, which a later load
            // replaces.
            connect(button, &QPushButton::clicked, this, [this, uuid = device.uuid] { revoke(uuid); });
            action = button;
        }
        // A missing app version or last-seen time leaves that cell empty.
        rows.append({nameCell, RowTable::textCell(device.platform),
                     RowTable::textCell(device.appVersion.value_or(QString())),
                     RowTable::textCell(device.lastSeenAt ? abbreviatedDateTime(*device.lastSeenAt) : QString()),
                     action});
    }
    m_table->setRows(rows);
}

} // namespace daxo::ui
