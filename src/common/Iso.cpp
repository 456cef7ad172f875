#include "common/Iso.h"

#include <QRegularExpression>

namespace daxo::iso {

QString format(const QDateTime& t)
{
    const qint64 secs = t.toMSecsSinceEpoch() >= 0 ? t.toMSecsSinceEpoch() / 1000
                                                   : -((-t.toMSecsSinceEpoch() + 999) / 1000);
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

std::optional<QDateTime> parse(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Read as UTC from the start: read as local time, an hour that a
    // daylight-saving change skips would not exist.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

bool isWritable(const QDateTime& t)
{
    if (!t.isValid())
        return false;
    const int year = t.toUTC().date().year();
    return year >= 1 && year <= 9999;
}

} // namespace daxo::iso
