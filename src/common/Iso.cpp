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
    QDateTime t = QDateTime::fromString(text.chopped(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!t.isValid())
        return std::nullopt;
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace daxo::iso
