/*
 * Holds the helpers that request handlers share: JSON body and field checks, query numbers with
 * ranges, JSON answers, conversion between ISO 8601 text and epoch seconds, and the clocks.
 * Handlers call parseObject and then the require and optional readers. These throw HttpError 400
 * through badRequest rather than return on bad input, so a handler only ever sees validated
 * values.
 */
#include "Http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>

namespace daxo::devservice {
namespace {

std::string name(const char* key, const std::string& where)
{
    // where is prepended as is, so the caller supplies any separator: where "owner." with key
    // "email" reports "owner.email".
    return where + key;
}

const Json& requireField(const Json& object, const char* key, const std::string& where)
{
    const auto it = object.find(key);
    // A JSON null counts as missing, so {"name": null} fails just like an absent name.
    if (it == object.end() || it->is_null())
        badRequest(name(key, where) + ": missing");
    return *it;
}

bool readDigits(const std::string& text, std::size_t pos, std::size_t count, int& out)
{
    // Checks the length before reading, then accepts exactly count ASCII digits with no sign.
    if (pos + count > text.size())
        return false;
    out = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

// detail becomes what(), and word is the short error code that sendError sends beside it.
HttpError::HttpError(int status, std::string word, const std::string& detail)
    : std::runtime_error(detail), status(status), word(std::move(word))
{
}

void badRequest(const std::string& detail)
{
    throw HttpError(400, "bad_request", detail);
}

void sendJson(httplib::Response& res, const Json& body, int status)
{
    res.status = status;
    // Writes compact output with non-ASCII kept as UTF-8, and replaces invalid UTF-8 with U+FFFD
    // instead of throwing in the middle of an answer.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& word, const std::string& detail)
{
    sendJson(res, Json{{"error", word}, {"detail", detail}}, status);
}

void sendNoContent(httplib::Response& res)
{
    res.status = 204;
    // A 204 carries no body, so any content already set is dropped.
    res.body.clear();
}

Json parseObject(const httplib::Request& req)
{
    // Parsing without exceptions yields a discarded value for malformed input, which is turned
    // into a 400 here.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded())
        badRequest("body is not valid JSON");
    if (!body.is_object())
        badRequest("body must be a JSON object");
    return body;
}

std::string requireString(const Json& object, const char* key, const std::string& where)
{
    const Json& value = requireField(object, key, where);
    if (!value.is_string())
        badRequest(name(key, where) + ": expected a string");
    return value.get<std::string>();
}

std::optional<std::string> optionalString(const Json& object, const char* key, const std::string& where)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        badRequest(name(key, where) + ": expected a string");
    return it->get<std::string>();
}

double requireNumber(const Json& object, const char* key, const std::string& where)
{
    const Json& value = requireField(object, key, where);
    if (!value.is_number())
        badRequest(name(key, where) + ": expected a number");
    // Integer JSON values are converted to double as well.
    return value.get<double>();
}

const Json& requireArray(const Json& object, const char* key, const std::string& where)
{
    const Json& value = requireField(object, key, where);
    if (!value.is_array())
        badRequest(name(key, where) + ": expected an array");
    return value;
}

std::int64_t requireDate(const Json& object, const char* key, const std::string& where)
{
    const std::string text = requireString(object, key, where);
    const auto seconds = parseIso(text);
    if (!seconds)
        badRequest(name(key, where) + ": expected an ISO 8601 date with a time zone");
    return *seconds;
}

int queryNumber(const httplib::Request& req, const char* key, int fallback, int min, int max)
{
    // An absent parameter returns fallback without a range check; a present one must lie in
    // min..max.
    if (!req.has_param(key))
        return fallback;
    const std::string text = req.get_param_value(key);
    int value = 0;
    // from_chars accepts no leading spaces or plus sign, and the end check rejects trailing text,
    // so "20x" or " 5" answers 400.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        badRequest(std::string(key) + ": expected a whole number from " + std::to_string(min) + " to "
                   + std::to_string(max));
    return value;
}

std::optional<std::int64_t> parseIso(const std::string& text)
{
    // yyyy-mm-ddThh:mm:ss[.fff…](Z|±hh:mm)
    int year, month, day, hour, minute, second;
    // The size check after the year guarantees that text[19] exists; the shortest valid form,
    // whole seconds followed by Z, is exactly 20 characters.
    if (!readDigits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !readDigits(text, 5, 2, month)
        || text[7] != '-' || !readDigits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't')
        || !readDigits(text, 11, 2, hour) || text[13] != ':' || !readDigits(text, 14, 2, minute)
        || text[16] != ':' || !readDigits(text, 17, 2, second))
        return std::nullopt;
    std::size_t pos = 19;
    // Fraction digits are required after a dot but then dropped, so results are whole seconds
    // truncated toward the earlier instant.
    if (text[pos] == '.') {
        ++pos;
        const std::size_t first = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos == first)
            return std::nullopt;
    }
    int offset = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int oh, om;
        // These bounds checks keep every index inside text; the offset must be two digits, a colon
        // and two more digits.
        if (!readDigits(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text[pos + 3] != ':'
            || !readDigits(text, pos + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // The offset is subtracted later, so 12:00:00+02:00 gives the same instant as 10:00:00Z.
        offset = (oh * 3600 + om * 60) * (text[pos] == '+' ? 1 : -1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    // February is given 29 days here; date.ok() below rejects the 29th in years that are not leap
    // years.
    static constexpr int daysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (pos != text.size() || month < 1 || month > 12 || day < 1 || day > daysIn[month - 1] || hour > 23
        || minute > 59 || second > 60)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    if (!date.ok())
        return std::nullopt;
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    // days counts from the Unix epoch, so the result is Unix seconds in UTC.
    return std::int64_t(days) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

std::string formatIso(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Always formats in UTC with no fraction, so formatting parseIso's result gives back the same
    // instant in Z form.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::int64_t nowSeconds()
{
    // Wall-clock time, which can jump when the system clock is changed.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t orderedMicros()
{
    static std::atomic<std::int64_t> last{0};
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::int64_t previous = last.load();
    std::int64_t next;
    // Returns a value above every earlier result in the process, even when two calls fall in the
    // same microsecond or the clock steps back. If last is 1000 and now is 1000, the result is
    // 1001. A failed exchange reloads previous and tries again.
    do
        next = std::max(now, previous + 1);
    while (!last.compare_exchange_weak(previous, next));
    return next;
}

} // namespace daxo::devservice
