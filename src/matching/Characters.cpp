#include "matching/Characters.h"

#include <unicode/uchar.h>

namespace daxo::characters {

namespace {

// A code unit that is a grapheme cluster of its own (unless CR before LF),
// composes with nothing and is its own canonical form. Below U+0300 there
// are no combining marks and no singleton decompositions; U+00AD is a
// format control. U+2010..U+2027 and U+2030..U+205E are punctuation and
// symbols, past the format controls and the two quads that decompose.
bool isSimpleUnit(char16_t u)
{
    if (u < 0x300)
        return u != 0xAD;
    return (u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E);
}

} // namespace

bool isSimple(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && !isSimpleUnit(c.unicode()))
            return false;
    return true;
}

qsizetype count(QStringView text)
{
    if (isSimple(text) && !text.contains(u'\r'))
        return text.size();
    qsizetype n = 0;
    forEach(text, [&](const Character&) { ++n; });
    return n;
}

QString left(const QString& text, qsizetype n)
{
    if (text.size() <= n && isSimple(text) && !text.contains(u'\r'))
        return text;
    qsizetype seen = 0;
    qsizetype end = 0;
    forEach(text, [&](const Character& c) {
        if (seen++ < n)
            end = c.end;
    });
    return text.left(end);
}

QString composed(const QString& text)
{
    if (isSimple(text))
        return text;
    return text.normalized(QString::NormalizationForm_C);
}

QString lowered(QStringView text)
{
    QString result = text.toString();
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return std::move(result).toLower();
        if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u | 0x20));
    }
    return result;
}

bool isLetter(char32_t c)
{
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return QChar::isLetter(c);
}

bool isNumber(char32_t c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return QChar::isNumber(c);
}

bool isLowercase(char32_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z';
    return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE);
}

bool isUppercase(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE);
}

bool containsLetter(QStringView text)
{
    bool found = false;
    forEach(text, [&](const Character& c) { found = found || isLetter(c.first); });
    return found;
}

// Moves surrogates above U+E000..U+FFFF so that UTF-16 units sort by code point.
static char16_t codePointRank(char16_t u)
{
    if (u >= 0xE000)
        return char16_t(u - 0x800);
    if (u >= 0xD800)
        return char16_t(u + 0x2000);
    return u;
}

bool codePointLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return codePointRank(a[i].unicode()) < codePointRank(b[i].unicode());
    }
    return a.size() < b.size();
}

} // namespace daxo::characters
