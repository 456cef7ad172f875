#include "services/Version.h"

#include <algorithm>

namespace daxo::version {

namespace {

qint64 leadingNumber(QStringView piece)
{
    // Numeric in the Unicode sense, whole code points (some lie beyond 16 bits).
    qsizetype length = 0;
    for (const char32_t c : piece.toUcs4()) {
        if (!QChar::isNumber(c))
            break;
        length += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    const QStringView run = piece.first(length);
    // Only ASCII digits parse; other numerals (Arabic-Indic, fractions...) count as 0.
    if (run.isEmpty() || !std::all_of(run.begin(), run.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const qint64 value = run.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QList<qint64> components(const QString& version)
{
    QList<qint64> numbers;
    for (QStringView piece : QStringView(version).split(u'.', Qt::SkipEmptyParts))
        numbers.append(leadingNumber(piece));
    return numbers;
}

bool isNewer(const QString& candidate, const QString& reference)
{
    const QList<qint64> a = components(candidate);
    const QList<qint64> b = components(reference);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = a.value(i, 0);
        const qint64 y = b.value(i, 0);
        if (x != y)
            return x > y;
    }
    return false;
}

} // namespace daxo::version
