/*
 * Compares version strings in two stages. components turns the core before the first dash into
 * integers, and preRelease splits what follows the dash into parts. isNewer compares the integers
 * position by position, padding with zeros, and only when all are equal lets comparePreReleases
 * rank the parts through comparePart, compareWords and compareDigits.
 */
#include "services/Version.h"

#include <algorithm>
#include <compare>

namespace daxo::version {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qint64 leadingNumber(QStringView piece)
{
    // Numeric in the Unicode sense, whole code points (some lie beyond 16 bits).
    qsizetype length = 0;
    // Walks whole code points, so a numeric character beyond 16 bits adds two UTF-16 units and the
    // run never ends inside a character. "12abc" gives 12 and "abc" gives 0. "1½" also gives 0,
    // because ½ extends the run but is not an ASCII digit. A run too long for 64 bits fails to
    // parse and counts as 0 as well.
    for (const char32_t c : piece.toUcs4()) {
        if (!QChar::isNumber(c))
            break;
        length += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    const QStringView run = piece.first(length);
    // Only ASCII digits parse; other numerals (Arabic-Indic, fractions...) count as 0.
    if (run.isEmpty() || !std::all_of(run.begin(), run.end(), isAsciiDigit))
        return 0;
    bool ok = false;
    const qint64 value = run.toLongLong(&ok);
    return ok ? value : 0;
}

QStringView core(const QString& version)
{
    const qsizetype dash = version.indexOf(u'-');
    return dash < 0 ? QStringView(version) : QStringView(version).first(dash);
}

// Digit runs by their value, whatever their length or leading zeros.
std::strong_ordering compareDigits(QStringView a, QStringView b)
{
    // Leading zeros are dropped, but one character always stays, so "000" becomes "0". The longer
    // run is then the larger, and runs of equal length compare character by character, which puts
    // "007" before "10".
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

// Runs of digits compare as numbers, everything else character by character.
std::strong_ordering compareWords(QStringView a, QStringView b)
{
    while (!a.isEmpty() && !b.isEmpty()) {
        // Both sides must be in the same kind of run. Where one has a digit and the other does
        // not, the digit side is the smaller, so "1a" comes before "a".
        const bool digits = isAsciiDigit(a.front());
        if (digits != isAsciiDigit(b.front()))
            return digits ? std::strong_ordering::less : std::strong_ordering::greater;
        const auto runOf = [digits](QStringView s) {
            qsizetype n = 0;
            while (n < s.size() && isAsciiDigit(s[n]) == digits)
                ++n;
            return n;
        };
        const qsizetype m = runOf(a);
        const qsizetype n = runOf(b);
        const std::strong_ordering order =
            digits ? compareDigits(a.first(m), b.first(n)) : a.first(m).compare(b.first(n)) <=> 0;
        if (order != 0)
            return order;
        a = a.sliced(m);
        b = b.sliced(n);
    }
    return a.size() <=> b.size();
}

std::strong_ordering comparePart(const QString& a, const QString& b)
{
    const bool numberA = !a.isEmpty() && std::all_of(a.begin(), a.end(), isAsciiDigit);
    const bool numberB = !b.isEmpty() && std::all_of(b.begin(), b.end(), isAsciiDigit);
    if (numberA != numberB)
        return numberA ? std::strong_ordering::less : std::strong_ordering::greater;
    return numberA ? compareDigits(a, b) : compareWords(a, b);
}

std::strong_ordering comparePreReleases(const QStringList& a, const QStringList& b)
{
    // A release (no parts) comes after every pre-release of its core.
    if (a.isEmpty() || b.isEmpty())
        return b.size() <=> a.size();
    // Parts compare in pairs up to the shorter list. If all of them match, the list with fewer
    // parts is older, so "rc.1" comes before "rc.1.1".
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (const auto order = comparePart(a[i], b[i]); order != 0)
            return order;
    return a.size() <=> b.size();
}

} // namespace

QList<qint64> components(const QString& version)
{
    QList<qint64> numbers;
    for (QStringView piece : core(version).split(u'.', Qt::SkipEmptyParts))
        numbers.append(leadingNumber(piece));
    return numbers;
}

QStringList preRelease(const QString& version)
{
    const qsizetype dash = version.indexOf(u'-');
    if (dash < 0)
        return {};
    return version.sliced(dash + 1).split(u'.', Qt::SkipEmptyParts);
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
    // The pre-release decides only when the cores are equal. "1.2" against "1.2.0-rc1" has equal
    // cores, and the candidate has no parts, so it is newer. Two equal versions give false.
    return comparePreReleases(preRelease(candidate), preRelease(reference)) > 0;
}

} // namespace daxo::version
