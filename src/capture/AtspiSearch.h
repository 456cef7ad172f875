#pragma once

#include "capture/AtspiReader.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The bounded breadth-first search of a window's accessibility tree for its
// page address and document, apart from how elements are read, so that the
// same search runs over the bus and over trees built in memory.
namespace daxo::atspi {

// The roles the search tells apart; everything else is Other.
enum class Role { Other, WebDocument, Document, TextField };

struct Labels {
    QString description;
    QString name;
    QString id;
};

// Reads one thing of one element; every read may fail (absent). After a read
// the application left unanswered, stalled() is true and the search ends.
class TreeReader {
public:
    virtual ~TreeReader() = default;
    virtual Role role(const AtspiElement& e) = 0;
    virtual Labels labels(const AtspiElement& e) = 0;
    virtual std::optional<QString> text(const AtspiElement& e) = 0;
    virtual std::optional<QMap<QString, QString>> documentAttributes(const AtspiElement& e) = 0;
    virtual std::optional<QList<AtspiElement>> children(const AtspiElement& e) = 0;
    virtual bool stalled() const = 0;
};

constexpr int maxElements = 400;
// The window is level 0; children are read down to this level, so elements
// down to the next level are examined.
constexpr int deepestExpandedLevel = 9;

struct Found {
    std::optional<QString> url;
    std::optional<QString> documentPath;

    bool operator==(const Found&) const = default;
};

// With wantsURL the search looks for the page address (and notes a local
// document on the way); without it, only for the first document element.
Found search(TreeReader& reader, const AtspiElement& window, bool wantsURL);

// The address a document element names: Firefox's "DocURL", else
// Chromium's "URI"; absent when neither is set.
std::optional<QString> documentAddress(const QMap<QString, QString>& attributes);
// A file: address as a path with escapes decoded; absent for other
// addresses and for escapes that do not decode.
std::optional<QString> documentPathFromAddress(const QString& address);
// Whether the joined labels name an address bar.
bool looksLikeAddressField(const Labels& labels);
// The candidate value of an address field as an address, if it is one.
std::optional<QString> addressFromFieldValue(const QString& value);

} // namespace daxo::atspi
