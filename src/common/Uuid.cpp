#include "common/Uuid.h"

#include <QUuid>

namespace daxo {

// Turns Qt's random UUID into text without braces and with upper-case hex digits.
QString newUuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace daxo
