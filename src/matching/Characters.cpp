#include "matching/Characters.h"

#include <unicode/uchar.h>

namespace daxo::characters {

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

qsizetype count(QStringView text)
{
    if (isAscii(text) && !text.contains(u'\r'))
        return text.size();
    qsizetype n = 0;
    forEach(text, [&](const Character&) { ++n; });
    return n;
}

QString left(const QString& text, qsizetype n)
{
    if (text.size() <= n && isAscii(text) && !text.contains(u'\r'))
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
    if (isAscii(text))
        return text;
    return text.normalized(QString::NormalizationForm_C);
}

QString lowered(QStringView text) { return text.toString().toLower(); }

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
