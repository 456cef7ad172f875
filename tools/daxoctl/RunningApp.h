#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// The running DAXO Activity, as daxoctl reaches it over the session bus.
namespace daxoctl::runningApp {

inline const QString interfaceName = QStringLiteral("app.daxo.Activity");

// One call to the application's object; its first answer. Throws Failure
// "DAXO Activity is not running" when none runs, or with the bus's error.
QVariant call(const QString& objectInterface, const QString& method, const QVariantList& arguments = {});

// A running application reads the credentials again (after login or logout);
// nothing happens when none runs.
void tellCredentialsChanged();

} // namespace daxoctl::runningApp
