#pragma once

#include "backend/Wire.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;

namespace daxo {

class APIClient;
class Keychain;

namespace ui {

class RowTable;

// The devices of the account, this computer marked; any can be revoked.
class DevicesSettings : public QWidget {
    Q_OBJECT
public:
    DevicesSettings(APIClient& api, Keychain& keychain, QWidget* parent = nullptr);

    RowTable* table() const { return m_table; }
    const QList<wire::DeviceOut>& devices() const { return m_devices; }
    QString error() const;

    // Reads the list again; a failure keeps the rows and shows its text.
    QCoro::Task<> load();

Q_SIGNALS:
    // A load has finished and its answer is shown.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<> revoke(QString uuid);
    void showDevices();

    APIClient& m_api;
    Keychain& m_keychain;
    QList<wire::DeviceOut> m_devices;
    // Loads started before the tab was last hidden are dropped when they end.
    int m_generation = 0;
    RowTable* m_table;
    QLabel* m_error;
};

} // namespace ui
} // namespace daxo
