#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace daxo::devservice {

using Json = nlohmann::json;

// Thrown by a handler to answer with a JSON error body {"error": word, "detail": text}.
struct HttpError : std::runtime_error {
    HttpError(int status, std::string word, const std::string& detail);
    int status;
    std::string word;
};

[[noreturn]] void badRequest(const std::string& detail);

void sendJson(httplib::Response& res, const Json& body, int status = 200);
void sendError(httplib::Response& res, int status, const std::string& word, const std::string& detail);
void sendNoContent(httplib::Response& res);

// The request body as a JSON object; 400 when it is anything else.
Json parseObject(const httplib::Request& req);

// Field readers for request objects. `where` prefixes the field name in the
// error text ("blocks[2].endedAt: expected a string").
std::string requireString(const Json& object, const char* key, const std::string& where = {});
std::optional<std::string> optionalString(const Json& object, const char* key, const std::string& where = {});
double requireNumber(const Json& object, const char* key, const std::string& where = {});
const Json& requireArray(const Json& object, const char* key, const std::string& where = {});
std::int64_t requireDate(const Json& object, const char* key, const std::string& where = {});

// Query parameter "limit" (and "offset"): absent gives the default; anything but
// a whole number in range is a bad request.
int queryNumber(const httplib::Request& req, const char* name, int fallback, int min, int max);

// Dates on the wire: ISO 8601 with a zone ("Z" or ±hh:mm), optional fractions.
std::optional<std::int64_t> parseIso(const std::string& text);
std::string formatIso(std::int64_t seconds);

std::int64_t nowSeconds();
// Microseconds since the epoch, strictly increasing within the process, so
// that two events handled one after the other are never taken as simultaneous.
std::int64_t orderedMicros();

} // namespace daxo::devservice
