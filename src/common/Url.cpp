#include "common/Url.h"

#include <QStringDecoder>

namespace daxo::url {

std::optional<QUrl> parse(const QString& text)
{
    QUrl u(text, QUrl::StrictMode);
    if (!u.isValid())
        return std::nullopt;
    return u;
}

std::optional<QString> host(const QString& text)
{
    const auto u = parse(text);
    if (!u)
        return std::nullopt;
    const QString h = u->host(QUrl::FullyDecoded);
    if (h.isEmpty())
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
        bytes.append(QStringView(text).mid(runStart, i - runStart).toUtf8());
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(char(hi * 16 + lo));
        i += 2;
        runStart = i + 1;
    }
    bytes.append(QStringView(text).mid(runStart).toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

} // namespace daxo::url
