#pragma once

#include <QString>
#include <QStringView>
#include <QTextBoundaryFinder>

// Text as users perceive it: characters are grapheme clusters, and a
// character's properties are those of its first code point.
namespace daxo::characters {

struct Character {
    qsizetype begin = 0;   // span in UTF-16 units
    qsizetype end = 0;
    char32_t first = 0;    // first code point
};

// Every code unit is a character of its own and already composed: ASCII,
// the Latin letters up to U+02FF and the general punctuation (dashes, quotes,
// bullets) that window titles are mostly written in. Such text needs neither
// a boundary finder nor normalisation.
bool isSimple(QStringView text);

// Calls f(Character) for each character of text, in order.
template <typename F>
void forEach(QStringView text, F&& f)
{
    if (isSimple(text)) {
        // Single units, except CR LF.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char32_t c = text[i].unicode();
            const qsizetype end = (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? i + 2 : i + 1;
            f(Character{i, end, c});
            i = end - 1;
        }
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype begin = 0;
    while (begin < text.size()) {
        const qsizetype end = finder.toNextBoundary();
        if (end <= begin)
            break;
        char32_t first = text[begin].unicode();
        if (text[begin].isHighSurrogate() && begin + 1 < end && text[begin + 1].isLowSurrogate())
            first = QChar::surrogateToUcs4(text[begin], text[begin + 1]);
        f(Character{begin, end, first});
        begin = end;
    }
}

qsizetype count(QStringView text);
// The first n characters of text (all of it when shorter).
QString left(const QString& text, qsizetype n);

// Canonically composed (NFC): a letter written as letter plus combining mark
// becomes the one precomposed letter, as most keyboards type it.
QString composed(const QString& text);

// The full lower-case mapping of every code point ("İ" becomes "i̇").
QString lowered(QStringView text);

// General categories Letter and Number; binary properties Lowercase and
// Uppercase (which, unlike the Ll/Lu categories, include ª, ⓐ, Ⅻ and kin).
bool isLetter(char32_t c);
bool isNumber(char32_t c);
bool isLowercase(char32_t c);
bool isUppercase(char32_t c);

bool containsLetter(QStringView text);

// Ascending code-point order (UTF-16 order differs above U+D7FF).
bool codePointLess(QStringView a, QStringView b);

} // namespace daxo::characters
