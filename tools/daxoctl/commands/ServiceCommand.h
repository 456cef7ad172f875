#pragma once

#include "Command.h"
#include "Context.h"
#include "backend/APIClient.h"
#include "backend/WaitFor.h"

#include <memory>

// What the commands that talk to the service (login, logout, sync) share.
namespace daxoctl {

// A client for the service named by DAXO_API_URL / DAXO_WEB_URL (else the
// built-in addresses), keeping its credentials in the desktop's keychain.
std::unique_ptr<daxo::APIClient> makeClient(Context& context);

// The desktop's keychain, when it holds a sign-in; else exit 1 "Not signed in".
daxo::Keychain& signedInKeychain(Context& context);

// Runs one client call to its end; a service error becomes exit 1 with its text.
template <typename T>
T call(QCoro::Task<T> task)
{
    try {
        return daxo::waitForTask(std::move(task));
    } catch (const daxo::APIError& e) {
        throw Failure(e.what());
    }
}

} // namespace daxoctl
