#pragma once

#include <QString>
#include <QUrl>

// The pages of the DAXO web application that the windows send the user to.
namespace daxo::ui::webPages {

// Where the user reviews and accepts hours: "time" under the web address.
QUrl time(const QUrl& web);

// An address as the user would type it: no scheme, no user, the port kept.
QString typed(const QUrl& url);

} // namespace daxo::ui::webPages
