/*
 * Decodes JSON from the service into typed values, carrying a path to each value so that every
 * DecodingError says where decoding failed. Value::document parses the bytes; object(), elements()
 * and Object's fields step down, extending the path. The typed accessors throw on a type mismatch
 * instead of converting. parseDate accepts only one strict timestamp form and returns UTC.
 */
#include "backend/Lenient.h"

#include "common/Iso.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>

namespace daxo::lenient {

namespace {

QString describe(const QString& description, const QString& path)
{
    // Example: "expected string, found null (at items[2].name)"; at the root, where the path is
    // empty, only the description is given.
    return path.isEmpty() ? description : QStringLiteral("%1 (at %2)").arg(description, path);
}

QString keyPath(const QString& path, const QString& key)
{
    // At the root the key stands alone; below it "a" and "b" give "a.b".
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

const char* typeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "boolean";
    case QJsonValue::Double: return "number";
    case QJsonValue::String: return "string";
    case QJsonValue::Array: return "array";
    case QJsonValue::Object: return "object";
    case QJsonValue::Undefined: break;
    }
    // Undefined, the value of a key that is not there, reads as "nothing".
    return "nothing";
}

} // namespace

DecodingError::DecodingError(const QString& description, const QString& path)
    : std::runtime_error(describe(description, path).toStdString())
    , m_description(description)
    , m_path(path)
{
}

std::optional<QDateTime> parseDate(const QString& text)
{
    // Four-digit year, seconds required, an optional fraction of any length, and a zone of Z or
    // ±hh:mm; the case-insensitive option also lets "t" and "z" match.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The fraction is cut or padded to milliseconds: ".5" gives 500, ".123456" gives 123, and no
    // fraction gives 0.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt());
    // Rejects dates and times that the pattern lets through, such as month 13, February 30 or hour
    // 24.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    int offsetSeconds = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        // The pattern allows any two digits, so this check is what limits the offset, for example
        // rejecting "+24:00" or "+05:60".
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "+02:30" gives 9000 seconds and "-05:00" gives -18000.
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QDateTime utc = QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
    // An offset can carry the time past year 9999 or before year 1, where
    // the client could not write it back.
    if (!iso::isWritable(utc))
        return std::nullopt;
    return utc;
}

Value Value::document(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(QStringLiteral("not valid JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset),
                            QString());
    // A document that is not an array is read as an object.
    if (doc.isArray())
        return Value(doc.array(), QString());
    return Value(doc.object(), QString());
}

// Always throws; each accessor goes on past its call only when the type matched.
void Value::mismatch(const char* wanted) const
{
    if (m_value.isNull())
        throw DecodingError(QStringLiteral("expected %1, found null").arg(QLatin1String(wanted)), m_path);
    throw DecodingError(QStringLiteral("expected %1, found %2").arg(QLatin1String(wanted), QLatin1String(typeName(m_value))),
                        m_path);
}

QString Value::string() const
{
    if (!m_value.isString())
        mismatch("string");
    return m_value.toString();
}

qint64 Value::integer() const
{
    // Accepts only whole, finite numbers no larger than 2^53 in magnitude: 3.0 gives 3, while 3.5
    // and 1e300 fail.
    const double d = m_value.toDouble();
    // Beyond 2^53 a double no longer holds every integer.
    if (!m_value.isDouble() || !std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9007199254740992.0)
        mismatch("integer");
    return static_cast<qint64>(d);
}

double Value::number() const
{
    if (!m_value.isDouble())
        mismatch("number");
    return m_value.toDouble();
}

bool Value::boolean() const
{
    if (!m_value.isBool())
        mismatch("boolean");
    return m_value.toBool();
}

QDateTime Value::date() const
{
    // A date must first be a string, so a number fails as "expected string".
    const QString text = string();
    const auto parsed = parseDate(text);
    if (!parsed)
        throw DecodingError(QStringLiteral("bad date ") + text, m_path);
    return *parsed;
}

Object Value::object() const
{
    if (!m_value.isObject())
        mismatch("object");
    return Object(m_value.toObject(), m_path);
}

QList<Value> Value::elements() const
{
    if (!m_value.isArray())
        mismatch("array");
    QList<Value> result;
    const QJsonArray array = m_value.toArray();
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        result.append(Value(array.at(i), QStringLiteral("%1[%2]").arg(m_path).arg(i)));
    return result;
}

Value Object::field(const QString& key) const
{
    const QString path = keyPath(m_path, key);
    // A required field that is missing and one that is null fail with different messages; both
    // name the enclosing object's path, since the field has no value to point at.
    if (!m_object.contains(key))
        throw DecodingError(QStringLiteral("missing key \"%1\"").arg(key), m_path);
    const QJsonValue v = m_object.value(key);
    if (v.isNull())
        throw DecodingError(QStringLiteral("null value for required key \"%1\"").arg(key), m_path);
    return Value(v, path);
}

std::optional<Value> Object::optionalField(const QString& key) const
{
    // Missing and null both count as absent here.
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return Value(v, keyPath(m_path, key));
}

std::optional<QString> Object::optionalString(const QString& key) const
{
    const auto v = optionalField(key);
    // An absent value gives none, but a present value of the wrong type still throws.
    return v ? std::optional(v->string()) : std::nullopt;
}

std::optional<qint64> Object::optionalInteger(const QString& key) const
{
    const auto v = optionalField(key);
    return v ? std::optional(v->integer()) : std::nullopt;
}

std::optional<bool> Object::optionalBool(const QString& key) const
{
    const auto v = optionalField(key);
    return v ? std::optional(v->boolean()) : std::nullopt;
}

std::optional<QDateTime> Object::optionalDate(const QString& key) const
{
    const auto v = optionalField(key);
    return v ? std::optional(v->date()) : std::nullopt;
}

} // namespace daxo::lenient
