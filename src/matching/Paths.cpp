/*
 * Splits and normalises document paths and chooses which of their components contribute words for
 * matching. normalizedDocumentPath decodes the path and strips the file URL scheme; wordParts then
 * splits it with components, skips a home-directory prefix and takes the file name and a bounded
 * number of enclosing directories. Returned views point into the caller's string, which must
 * outlive them.
 */
#include "matching/Paths.h"

#include "common/Url.h"

#include <algorithm>

namespace daxo::paths {

// Because empty parts are skipped, "/a//b/" gives a and b, and a leading slash gives no root
// component.
QList<QStringView> components(QStringView path) { return path.split(u'/', Qt::SkipEmptyParts); }

QString lastComponent(const QString& path)
{
    qsizetype end = path.size();
    // Trailing slashes are stripped first: "/a/b/" gives "b", and "///" strips to nothing and
    // gives "/".
    while (end > 0 && path[end - 1] == u'/')
        --end;
    if (end == 0)
        return path.isEmpty() ? QString() : QStringLiteral("/");
    // When there is no slash, lastIndexOf returns -1, so begin is 0 and the whole name is kept.
    const qsizetype begin = path.lastIndexOf(u'/', end - 1) + 1;
    return path.mid(begin, end - begin);
}

QStringView withoutExtension(QStringView name)
{
    constexpr qsizetype longestExtension = 10;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 or no dot leaves the name unchanged: ".bashrc" stays ".bashrc".
    // "a.tar.gz" gives "a.tar"; "report." has an empty extension and stays whole.
    if (dot <= 0)
        return name;
    const QStringView extension = name.mid(dot + 1);
    const bool plausible = !extension.isEmpty() && extension.size() <= longestExtension
        && std::none_of(extension.begin(), extension.end(), [](QChar c) { return c.isSpace(); });
    return plausible ? name.left(dot) : name;
}

QString normalizedDocumentPath(const QString& path)
{
    QString decoded = url::percentDecode(path).value_or(path);
    return decoded.remove(QStringLiteral("file://"));
}

namespace {

constexpr int maxPathDirectories = 5;

// How many leading components of the path belong to a home directory.
qsizetype homeLength(const QList<QStringView>& parts, QStringView homeDirectory)
{
    if (!homeDirectory.isEmpty()) {
        const QList<QStringView> home = components(homeDirectory);
        // The comparison is component by component, so home /Users/u matches /Users/u/x but not
        // /Users/uv/x.
        if (!home.isEmpty() && parts.size() >= home.size() && std::equal(home.cbegin(), home.cend(), parts.cbegin()))
            return home.size();
    }
    if (parts.size() >= 2 && parts.first() == u"home")
        return 2;
    return 0;
}

} // namespace

QList<QStringView> wordParts(QStringView normalizedPath, QStringView homeDirectory)
{
    const QList<QStringView> parts = components(normalizedPath);
    const qsizetype first = homeLength(parts, homeDirectory);
    // A path that is empty or is the home directory itself gives no parts.
    if (parts.size() <= first)
        return {};
    QList<QStringView> result{withoutExtension(parts.last())};
    int taken = 0;
    // With home /Users/u, the path /Users/u/A/B/f.txt gives [f, B, A]; skipped "Users" and
    // "Volumes" do not count toward the five.
    for (qsizetype i = parts.size() - 2; i >= first && taken < maxPathDirectories; --i) {
        if (parts[i] == u"Users" || parts[i] == u"Volumes")
            continue;
        result.append(parts[i]);
        ++taken;
    }
    return result;
}

} // namespace daxo::paths
