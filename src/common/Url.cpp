/*
 * Reads window addresses as a browser would. parse() trims and strips the text, then runs a
 * tolerant QUrl parse. host(), site() and withoutCredentialsQueryFragment() each narrow its
 * result, while percentDecode() works on raw text alone.
 */
#include "common/Url.h"

#include <QStringDecoder>

namespace daxo::url {

namespace {

// Code units up to U+0020 cover the C0 controls and the space.
bool isControlOrSpace(QChar c) { return c.unicode() <= 0x20; }

// What a browser drops before parsing: C0 controls and spaces at either end,
// tabs and line breaks anywhere.
QString trimmedAsBrowsersDo(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isControlOrSpace(text[begin]))
        ++begin;
    while (end > begin && isControlOrSpace(text[end - 1]))
        --end;
    QString out = text.mid(begin, end - begin);
    out.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    return out;
}

} // namespace

std::optional<QUrl> parse(const QString& text)
{
    // Tolerant mode percent-encodes what a strict parse refuses in the path,
    // query and fragment; a host or port it cannot read still fails.
    QUrl u(trimmedAsBrowsersDo(text), QUrl::TolerantMode);
    // Text without a scheme, such as "example.com/x", parses only as a relative path, so it is
    // rejected here.
    if (!u.isValid() || u.scheme().isEmpty())
        return std::nullopt;
    return u;
}

std::optional<QString> host(const QString& text)
{
    const auto u = parse(text);
    if (!u)
        return std::nullopt;
    const QString h = u->host(QUrl::FullyDecoded).toLower();
    if (h.isEmpty())
        return std::nullopt;
    return h;
}

std::optional<QString> site(const QString& text)
{
    auto h = host(text);
    if (h && h->startsWith(QLatin1String("www.")))
        h->remove(0, 4);
    if (h && h->isEmpty())
        return std::nullopt;
    return h;
}

std::optional<QString> withoutCredentialsQueryFragment(const QString& text)
{
    auto u = parse(text);
    if (!u)
        return std::nullopt;
    const QUrl cleaned = u->adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return cleaned.toString(QUrl::FullyEncoded);
}

static int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::optional<QString> percentDecode(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        // Literal text between escapes is turned into UTF-8 so it joins the escaped bytes in one
        // byte stream.
        bytes.append(QStringView(text).mid(runStart, i - runStart).toUtf8());
        // An escape needs two characters after the %, so a trailing "%" or "%4" fails.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // Bytes gather before decoding because one character may span several escapes: "%C3%A9"
        // becomes the two bytes of "é".
        bytes.append(char(hi * 16 + lo));
        i += 2;
        runStart = i + 1;
    }
    bytes.append(QStringView(text).mid(runStart).toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder(bytes);
    // Bytes that are never valid UTF-8, such as a lone %FF, set hasError().
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

} // namespace daxo::url
