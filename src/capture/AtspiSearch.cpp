#include "capture/AtspiSearch.h"

#include "common/Url.h"

#include <QQueue>

namespace daxo::atspi {

std::optional<QString> documentAddress(const QMap<QString, QString>& attributes)
{
    for (const char* key : {"DocURL", "URI"}) {
        const QString value = attributes.value(QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<QString> documentPathFromAddress(const QString& address)
{
    // Read strictly, unlike page addresses: a malformed escape names no file.
    if (const QUrl u(address, QUrl::StrictMode); u.isValid() && u.isLocalFile())
        return url::percentDecode(u.path(QUrl::FullyEncoded));
    if (address.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return url::percentDecode(address.mid(7));
    return std::nullopt;
}

bool looksLikeAddressField(const Labels& labels)
{
    const QString joined = (labels.description + u' ' + labels.name + u' ' + labels.id).toLower();
    for (const char* word : {"address", "url", "location", "omnibox"}) {
        if (joined.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

std::optional<QString> addressFromFieldValue(const QString& value)
{
    if (value.contains(QLatin1String("://")))
        return value;
    const bool hasSpace = std::any_of(value.begin(), value.end(), [](QChar c) { return c.isSpace(); });
    if (value.contains(u'.') && !hasSpace)
        return QStringLiteral("https://") + value;
    return std::nullopt;
}

Found search(TreeReader& reader, const AtspiElement& window, bool wantsURL)
{
    struct Queued {
        AtspiElement element;
        int level;
    };
    QQueue<Queued> queue;
    queue.enqueue({window, 0});
    Found found;
    std::optional<QString> candidate;
    int examined = 0;

    while (!queue.isEmpty() && examined < maxElements && !reader.stalled()) {
        const Queued current = queue.dequeue();
        ++examined;
        const Role role = reader.role(current.element);

        if (role == Role::WebDocument || role == Role::Document) {
            const auto attributes = reader.documentAttributes(current.element);
            const auto address = attributes ? documentAddress(*attributes) : std::nullopt;
            if (address) {
                if (!found.documentPath)
                    found.documentPath = documentPathFromAddress(*address);
                if (wantsURL && role == Role::WebDocument) {
                    found.url = address;
                    return found;
                }
                if (!wantsURL)
                    return found;
            }
        } else if (wantsURL && role == Role::TextField && !candidate
                   && looksLikeAddressField(reader.labels(current.element))) {
            // Only an address field's text is ever read.
            const auto value = reader.text(current.element);
            if (value && !value->isEmpty())
                candidate = value;
        }

        if (current.level <= deepestExpandedLevel) {
            if (const auto children = reader.children(current.element)) {
                for (const AtspiElement& child : *children)
                    queue.enqueue({child, current.level + 1});
            }
        }
    }
    if (candidate)
        found.url = addressFromFieldValue(*candidate);
    return found;
}

} // namespace daxo::atspi
