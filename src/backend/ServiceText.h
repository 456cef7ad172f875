#pragma once

#include <QString>

namespace daxo {

// Text that came from the network, made fit to show, log or store: control
// characters go (whitespace ones become a space, so words stay apart) and at
// most the first 200 user-perceived characters remain. A hostile or broken
// service can then neither flood the screen nor drive the terminal.
QString serviceText(const QString& text);

} // namespace daxo
