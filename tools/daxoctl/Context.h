#pragma once

#include <QString>
#include <memory>

class QNetworkAccessManager;

namespace daxo {
class Keychain;
class SettingsModel;
} // namespace daxo

namespace daxoctl {

// The long-lived objects of one daxoctl run, made by main() and handed to the
// command. Each is made when a command first asks, so commands that need no
// keyring or settings never touch them.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The desktop's keyring, shared with the application.
    daxo::Keychain& keychain();
    // The application's settings file.
    daxo::SettingsModel& settings();
    QNetworkAccessManager& network();

private:
    std::unique_ptr<daxo::Keychain> m_keychain;
    std::unique_ptr<daxo::SettingsModel> m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace daxoctl
