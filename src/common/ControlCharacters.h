#pragma once

#include <QString>

namespace daxo {

// Text from the service or from a window as it is shown to people: every
// control character but tab and newline (C0, DEL, C1) becomes U+FFFD, so
// that none of them can steer a terminal or how a widget lays text out.
QString replaceControlCharacters(QString text);

} // namespace daxo
