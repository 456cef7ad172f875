#include "matching/Paths.h"

#include "common/Url.h"

#include <algorithm>

namespace daxo::paths {

QStringList components(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

QString lastComponent(const QString& path)
{
    const QStringList parts = components(path);
    if (!parts.isEmpty())
        return parts.last();
    return path.contains(u'/') ? QStringLiteral("/") : QString();
}

QString withoutExtension(const QString& name)
{
    constexpr qsizetype longestExtension = 10;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name;
    const QStringView extension = QStringView(name).mid(dot + 1);
    const bool plausible = !extension.isEmpty() && extension.size() <= longestExtension
        && std::none_of(extension.begin(), extension.end(), [](QChar c) { return c.isSpace(); });
    return plausible ? name.left(dot) : name;
}

QString normalizedDocumentPath(const QString& path)
{
    QString decoded = url::percentDecode(path).value_or(path);
    return decoded.remove(QStringLiteral("file://"));
}

} // namespace daxo::paths
