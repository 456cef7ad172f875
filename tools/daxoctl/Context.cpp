/*
 * Builds each of the three long-lived objects on first request and returns that same object for
 * the rest of the run.
 */
#include "Context.h"

#include "backend/Keychain.h"
#include "storage/SettingsModel.h"

#include <QNetworkAccessManager>

namespace daxoctl {

// Defined here, where Keychain and SettingsModel are complete types, so the unique_ptr members can
// be destroyed.
Context::Context() = default;
Context::~Context() = default;

daxo::Keychain& Context::keychain()
{
    if (!m_keychain)
        m_keychain = std::make_unique<daxo::Keychain>(daxo::Keychain::defaultBackend());
    return *m_keychain;
}

daxo::SettingsModel& Context::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<daxo::SettingsModel>();
    return *m_settings;
}

QNetworkAccessManager& Context::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

} // namespace daxoctl
