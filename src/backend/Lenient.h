#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// The decoder of every service response. Unknown keys are ignored, optional
// fields may be missing or null, required ones must be there with the right
// type. Dates are read in either internet date-time form, with or without
// fractional seconds, and always with a zone.
namespace daxo::lenient {

// Why a document did not decode, and where. description() is the problem
// alone ("bad date 2025-03-04 09:15:00"); what() adds the location.
class DecodingError : public std::runtime_error {
public:
    DecodingError(const QString& description, const QString& path);
    const QString& description() const { return m_description; }
    const QString& path() const { return m_path; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    QString m_description;
    QString m_path;
};

// Both internet date-time forms, converted to UTC; absent for anything else.
std::optional<QDateTime> parseDate(const QString& text);

class Object;

// One JSON value and its place in the document, for error texts.
class Value {
public:
    Value(QJsonValue value, QString path) : m_value(std::move(value)), m_path(std::move(path)) {}
    // Throws DecodingError when the bytes are not a JSON object or array.
    static Value document(const QByteArray& bytes);

    const QString& path() const { return m_path; }

    QString string() const;
    qint64 integer() const;
    double number() const;
    bool boolean() const;
    QDateTime date() const;
    Object object() const;
    QList<Value> elements() const;

private:
    [[noreturn]] void mismatch(const char* wanted) const;

    QJsonValue m_value;
    QString m_path;
};

// A JSON object being read field by field.
class Object {
public:
    Object(QJsonObject object, QString path) : m_object(std::move(object)), m_path(std::move(path)) {}

    // Required: missing or null fails.
    Value field(const QString& key) const;
    // Optional: absent when missing or null.
    std::optional<Value> optionalField(const QString& key) const;

    QString string(const QString& key) const { return field(key).string(); }
    qint64 integer(const QString& key) const { return field(key).integer(); }
    double number(const QString& key) const { return field(key).number(); }
    QDateTime date(const QString& key) const { return field(key).date(); }
    std::optional<QString> optionalString(const QString& key) const;
    std::optional<qint64> optionalInteger(const QString& key) const;
    std::optional<bool> optionalBool(const QString& key) const;
    std::optional<QDateTime> optionalDate(const QString& key) const;

private:
    QJsonObject m_object;
    QString m_path;
};

// A JSON array whose elements are all read by `read`; one bad element fails it.
template <typename T>
QList<T> arrayOf(const Value& value, const std::function<T(const Value&)>& read)
{
    QList<T> result;
    for (const Value& element : value.elements())
        result.append(read(element));
    return result;
}

} // namespace daxo::lenient
