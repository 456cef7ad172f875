#include "ui/settings/DevicesSettings.h"

#include "backend/APIClient.h"
#include "ui/Formats.h"
#include "ui/Widgets.h"
#include "ui/Words.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace daxo::ui {

namespace {

enum Column { name, platform, version, lastSeen, action, columnCount };

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

DevicesSettings::DevicesSettings(APIClient& api, Keychain& keychain, QWidget* parent)
    : QWidget(parent), m_api(api), m_keychain(keychain)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(textLabel(QStringLiteral("Devices that can send activity blocks to your DAXO account. "
                                               "Revoking one stops its uploads immediately."),
                                TextStyle::caption, Tone::secondary, this));
    m_table = new QTableWidget(0, columnCount, this);
    m_table->setAccessibleName(QStringLiteral("Devices"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Platform"),
                                        QStringLiteral("Version"), QStringLiteral("Last seen"), QString()});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    auto* header = m_table->horizontalHeader();
    header->setSectionResizeMode(name, QHeaderView::Stretch);
    header->setSectionResizeMode(lastSeen, QHeaderView::Stretch);
    m_table->setColumnWidth(platform, 70);
    m_table->setColumnWidth(version, 70);
    m_table->setColumnWidth(action, 80);
    column->addWidget(m_table, 1);
    m_error = textLabel(QString(), TextStyle::caption, Tone::error, this);
    m_error->hide();
    column->addWidget(m_error);
    auto* row = new QHBoxLayout;
    auto* refresh = pushButton(QStringLiteral("Refresh"), false, this);
    row->addStretch(1);
    row->addWidget(refresh);
    column->addLayout(row);
    connect(refresh, &QPushButton::clicked, this, &DevicesSettings::load);
}

QString DevicesSettings::error() const
{
    return m_error->text();
}

void DevicesSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

void DevicesSettings::hideEvent(QHideEvent* event)
{
    ++m_generation;
    QWidget::hideEvent(event);
}

QCoro::Task<> DevicesSettings::load()
{
    QPointer<DevicesSettings> self(this);
    const int generation = m_generation;
    std::optional<QList<wire::DeviceOut>> devices;
    QString failure;
    try {
        devices = co_await m_api.listDevices();
    } catch (const APIError& error) {
        failure = error.text();
    }
    if (!self || generation != m_generation)
        co_return;
    if (devices) {
        m_devices = *devices;
        m_error->clear();
    } else {
        m_error->setText(failure);
    }
    m_error->setAccessibleName(m_error->text());
    m_error->setVisible(!m_error->text().isEmpty());
    showDevices();
    Q_EMIT loaded();
}

QCoro::Task<> DevicesSettings::revoke(QString uuid)
{
    QPointer<DevicesSettings> self(this);
    try {
        co_await m_api.revokeDevice(uuid);
    } catch (const APIError&) {
        // The reloaded list shows whether it took effect.
    }
    if (self)
        co_await load();
}

void DevicesSettings::showDevices()
{
    const std::optional<QString> thisDevice = m_keychain.get(Keychain::Key::deviceUuid);
    m_table->setRowCount(int(m_devices.size()));
    for (int row = 0; row < m_devices.size(); ++row) {
        const wire::DeviceOut& device = m_devices[row];
        const bool isThis = thisDevice && device.uuid == *thisDevice;
        auto* nameCell = new QWidget;
        auto* nameRow = new QHBoxLayout(nameCell);
        nameRow->setContentsMargins(6, 0, 6, 0);
        nameRow->addWidget(textLabel(device.name, TextStyle::body, Tone::normal, nameCell));
        auto* nameItem = cell(device.name);
        if (isThis) {
            const QString mark = said(QStringLiteral("this Mac"));
            nameRow->addWidget(textLabel(mark, TextStyle::smallCaption, Tone::secondary, nameCell));
            // Screen readers read the cell, not the widget drawn over it.
            nameItem->setData(Qt::AccessibleTextRole, device.name + QStringLiteral(", ") + mark);
        }
        nameRow->addStretch(1);
        m_table->setItem(row, name, nameItem);
        m_table->setCellWidget(row, name, nameCell);
        m_table->setItem(row, platform, cell(device.platform));
        m_table->setItem(row, version, cell(device.appVersion.value_or(QString())));
        m_table->setItem(row, lastSeen,
                         cell(device.lastSeenAt ? abbreviatedDateTime(*device.lastSeenAt) : QString()));
        if (device.revokedAt) {
            auto* revoked = textLabel(QStringLiteral("Revoked"), TextStyle::body, Tone::secondary);
            m_table->setCellWidget(row, action, revoked);
        } else {
            auto* button = pushButton(QStringLiteral("Revoke"));
            button->setAccessibleDescription(device.name);
            connect(button, &QPushButton::clicked, this, [this, uuid = device.uuid] { revoke(uuid); });
            m_table->setCellWidget(row, action, button);
        }
    }
}

} // namespace daxo::ui
