/*
 * Cuts text at grapheme boundaries, walking a boundary finder until it reaches the count-th
 * boundary.
 */
#include "backend/Graphemes.h"

#include <QTextBoundaryFinder>

namespace daxo {

QString firstGraphemes(const QString& text, int count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count)
            return text.left(finder.position());
    }
    // Fewer clusters than `count` keeps the whole text.
    return text;
}

} // namespace daxo
