/*
 * Replaces each control character except tab and newline with U+FFFD, one UTF-16 unit at a time.
 */
#include "common/ControlCharacters.h"

namespace daxo {

QString replaceControlCharacters(QString text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n')
            c = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace daxo
