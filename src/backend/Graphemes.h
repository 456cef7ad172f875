#pragma once

#include <QString>

namespace daxo {

// The first `count` user-perceived characters (grapheme clusters) of `text`,
// so that a cut never splits an accented letter, an emoji or a surrogate pair.
QString firstGraphemes(const QString& text, int count);

} // namespace daxo
