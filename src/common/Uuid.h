#pragma once

#include <QString>

namespace daxo {

// A random (version 4) UUID in canonical upper-case text form, 36 characters.
QString newUuidText();

} // namespace daxo
