#include "backend/RetryAfter.h"

#include <algorithm>

namespace daxo {

std::optional<double> retryAfterSeconds(const QByteArray& value, const QDateTime& now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    double seconds = 0;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // So many digits are far past the cap; they need not be read.
        seconds = text.size() > 9 ? maxRetryAfterSeconds : text.toDouble();
    } else {
        // The date form senders use, "Sun, 06 Nov 1994 08:49:37 GMT", is
        // RFC 2822's with the zone as a name, which Qt reads only as an offset.
        QByteArray date = text;
        if (date.endsWith(" GMT"))
            date.replace(date.size() - 3, 3, "+0000");
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(date), Qt::RFC2822Date);
        if (!at.isValid())
            return std::nullopt;
        seconds = std::max<double>(0, now.secsTo(at));
    }
    return std::min(seconds, maxRetryAfterSeconds);
}

} // namespace daxo
