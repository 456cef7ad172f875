#pragma once

#include <QStringList>

namespace daxo::ui {

// What DAXO collects and never does, as onboarding and the privacy settings
// both say it, in this order.
QStringList privacyLines();

} // namespace daxo::ui
