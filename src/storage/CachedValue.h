#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <stdexcept>

namespace daxo {

// A cached value that cannot be written as JSON, or bytes that do not read as JSON.
class ValueCodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored form of the database's cached values: compact JSON text of any
// JSON value, not only objects and arrays.
namespace cachedValue {

// Throws ValueCodingError for an undefined value or a non-finite number.
QByteArray encode(const QJsonValue& value);
// Throws ValueCodingError naming the key when the bytes are not one JSON value.
QJsonValue decode(const QByteArray& bytes, const QString& key);

} // namespace cachedValue
} // namespace daxo
