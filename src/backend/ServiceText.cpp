/*
 * Cleans service text for display. A tab or newline between words becomes a space, while other
 * control characters are dropped. The cut to 200 graphemes happens after cleaning, so removed
 * characters do not use up the limit.
 */
#include "backend/ServiceText.h"

#include "backend/Graphemes.h"

namespace daxo {

namespace {

const int maxShownCharacters = 200;

} // namespace

QString serviceText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            clean.append(c);
        else if (c.isSpace())
            clean.append(QLatin1Char(' '));
    }
    return firstGraphemes(clean, maxShownCharacters);
}

} // namespace daxo
