/*
 * Converts cached values to and from compact JSON text by wrapping them in a one-element array, so
 * scalars and null pass through QJsonDocument, which takes only arrays and objects. Both
 * directions throw ValueCodingError for values that JSON cannot hold.
 */
#include "storage/CachedValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace daxo::cachedValue {

namespace {

// Walks arrays and objects recursively, so a NaN nested at any depth is refused before anything is
// encoded.
void checkEncodable(const QJsonValue& value)
{
    if (value.isUndefined())
        throw ValueCodingError("an undefined value cannot be encoded as JSON");
    if (value.isDouble() && !std::isfinite(value.toDouble()))
        throw ValueCodingError("a non-finite number cannot be encoded as JSON");
    if (value.isArray())
        for (const QJsonValue& v : value.toArray())
            checkEncodable(v);
    if (value.isObject())
        for (const QJsonValue& v : value.toObject())
            checkEncodable(v);
}

} // namespace

// QJsonDocument holds only arrays and objects; wrapping in a one-element
// array lets any JSON value through.
QByteArray encode(const QJsonValue& value)
{
    checkEncodable(value);
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Strips the wrapping brackets: the value 5 encodes to "[5]", and mid(1, 1) leaves "5".
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue decode(const QByteArray& bytes, const QString& key)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    // Empty bytes give "[]" and "1,2" gives two elements, so both fail the size check.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw ValueCodingError(QStringLiteral("the cached value \"%1\" is not valid JSON").arg(key).toStdString());
    return doc.array().first();
}

} // namespace daxo::cachedValue
