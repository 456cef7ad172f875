#pragma once

#include "common/ActivityBusName.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// The running DAXO Activity, as daxoctl reaches it over the session bus.
namespace daxoctl::runningApp {

using daxo::activityBus::interfaceName;

// One call to the application's object; its first answer. Throws Failure
// "DAXO Activity is not running" when none runs, naming the program when the
// application's name is held by one that is not DAXO Activity, or with the
// bus's error.
QVariant call(const QString& objectInterface, const QString& method, const QVariantList& arguments = {});

// Asks the running application, which holds the database, to run `method`
// (one without arguments). When it cannot be reached over the bus, exit 1
// pointing to `byHand`, where the user can do the same in its windows.
void ask(const QString& method, const QString& byHand);

// A running application reads the credentials again (after login or logout);
// nothing happens when none runs.
void tellCredentialsChanged();

} // namespace daxoctl::runningApp
