/*
 * Builds addresses into the web application and formats addresses the way a user would type them.
 */
#include "ui/WebPages.h"

namespace daxo::ui::webPages {

QUrl time(const QUrl& web)
{
    QUrl url = web;
    QString path = url.path();
    // A path of "/app" or "/app/" gives "/app/time", and an empty path gives "/time".
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("time"));
    return url;
}

QString typed(const QUrl& url)
{
    const QString text = url.adjusted(QUrl::RemoveScheme | QUrl::RemoveUserInfo).toDisplayString();
    return text.startsWith(QStringLiteral("//")) ? text.mid(2) : text;
}

} // namespace daxo::ui::webPages
