#include "ui/Formats.h"

#include <QRegularExpression>

namespace daxo::ui {

QString shortTime(const QDateTime& moment, const QLocale& locale)
{
    const QTime time = moment.toLocalTime().time();
    // The C locale's short format carries seconds.
    if (locale.language() == QLocale::C)
        return time.toString(QStringLiteral("HH:mm"));
    return locale.toString(time, QLocale::ShortFormat);
}

QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale)
{
    // The locale's long date, in its own order, without the weekday and with
    // the month's short name: "Dec 13, 2026", "13. Dez. 2026".
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), format.trimmed()) + u' ' + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace daxo::ui
