// Any document through every reader of the lenient decoder: each one either
// answers or throws DecodingError with a description, never anything else.
#include "FuzzInput.h"

#include "backend/Lenient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace daxo;
using lenient::DecodingError;

namespace {

// Runs one reader and catches only DecodingError. Any other exception leaves
// LLVMFuzzerTestOneInput uncaught, which ends the run as a crash.
template<typename Read>
void attempt(Read read)
{
    try {
        read();
    } catch (const DecodingError& e) {
        // An empty description also counts as a broken property, even though the error type itself
        // was allowed.
        fuzz::require(!e.description().isEmpty(), "a decoding error says what is wrong");
    }
}

// `raw` is the same value as `value`, for the keys an Object does not list.
void walk(const lenient::Value& value, const QJsonValue& raw)
{
    // Every typed reader is tried on every value, whatever its JSON type, so asking for the wrong
    // type must end in an answer or a DecodingError.
    attempt([&] { value.string(); });
    attempt([&] { value.integer(); });
    attempt([&] { value.number(); });
    attempt([&] { value.boolean(); });
    attempt([&] { value.date(); });
    attempt([&] {
        // For a value that is not an array, raw.toArray() is empty, so the size check only holds
        // if elements() throws or returns nothing.
        const QList<lenient::Value> elements = value.elements();
        fuzz::require(elements.size() == raw.toArray().size(), "every element is read");
        // Each element is paired with the raw element at the same index, so nested arrays and
        // objects are walked to any depth.
        for (qsizetype i = 0; i < elements.size(); ++i)
            walk(elements[i], raw.toArray().at(i));
    });
    attempt([&] {
        const lenient::Object object = value.object();
        const QJsonObject rawObject = raw.toObject();
        // Each key is read through every optional reader before its field is walked as a value of
        // its own.
        for (auto it = rawObject.begin(); it != rawObject.end(); ++it) {
            attempt([&] { object.optionalString(it.key()); });
            attempt([&] { object.optionalInteger(it.key()); });
            attempt([&] { object.optionalBool(it.key()); });
            attempt([&] { object.optionalDate(it.key()); });
            attempt([&] { walk(object.field(it.key()), it.value()); });
        }
        // A key that the fuzzed object most likely lacks must still end in an answer or a
        // DecodingError.
        attempt([&] { object.field(QStringLiteral("absent key")); });
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    // The whole input is also read as one date string, and any date it yields must be valid and in
    // UTC.
    if (const auto date = lenient::parseDate(QString::fromUtf8(input)))
        fuzz::require(date->isValid() && date->timeSpec() == Qt::UTC, "a read date is a valid UTC time");
    attempt([&] {
        const lenient::Value document = lenient::Value::document(input);
        const QJsonDocument raw = QJsonDocument::fromJson(input);
        // Qt's parser supplies the reference tree. A top-level array is wrapped as an array, and
        // anything else becomes an object, which is empty when Qt cannot parse the input.
        walk(document, raw.isArray() ? QJsonValue(raw.array()) : QJsonValue(raw.object()));
    });
    return 0;
}
