#include "matching/Paths.h"

#include "common/Url.h"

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
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString normalizedDocumentPath(const QString& path)
{
    QString decoded = url::percentDecode(path).value_or(path);
    return decoded.remove(QStringLiteral("file://"));
}

} // namespace daxo::paths
