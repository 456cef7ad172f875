/*
 * Serves the browser page "/time". A signed-out visitor gets a form for an e-mail address. Posting
 * it asks Auth for a code and shows the code form, and posting the code starts a browser session
 * kept in an HttpOnly cookie scoped to /time. With a valid session, the page lists the user's
 * accepted blocks summed by local day and project. Every page is built from escaped HTML strings
 * inside one layout and sent uncached with a restrictive Content-Security-Policy, and every POST
 * first passes the same-origin check.
 */
#include "TimePage.h"

#include "Auth.h"
#include "Http.h"
#include "Router.h"
#include "Store.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

namespace daxo::devservice {
namespace {

const char* const cookieName = "daxo_session";
constexpr std::size_t maxDaysShown = 31;

// Replaces the five characters that matter in HTML text and in double- or single-quoted
// attributes, so user text such as e-mail addresses and project names cannot open tags.
std::string escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string layout(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + escape(title) + "</title><style>"
           "body{font-family:system-ui,sans-serif;max-width:44rem;margin:2rem auto;padding:0 1rem;color:#222}"
           "table{border-collapse:collapse;width:100%;margin-bottom:1.5rem}"
           "td,th{text-align:left;padding:.3rem .5rem;border-bottom:1px solid #ddd}"
           "td.h,th.h{text-align:right;font-variant-numeric:tabular-nums}"
           "p.error{color:#a00}form.inline{display:inline}"
           "</style></head><body>" + body + "</body></html>\n";
}

void sendPage(httplib::Response& res, const std::string& title, const std::string& body, int status = 200)
{
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // Allows no scripts, images or outside resources. It permits only inline styles and form posts
    // to this origin, and it forbids framing.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
    res.set_content(layout(title, body), "text/html; charset=utf-8");
}

void redirectHome(httplib::Response& res)
{
    // 303 makes the browser follow with a GET, so reloading the page does not repeat the POST.
    res.status = 303;
    res.set_header("Location", "/time");
}

std::string emailForm(const std::string& message = {})
{
    std::string body = "<h1>DAXO Time</h1><p>Sign in with your e-mail address. We send you a one-time code.</p>";
    if (!message.empty())
        body += "<p class=\"error\">" + escape(message) + "</p>";
    return body + "<form method=\"post\" action=\"/time/code\"><label>E-mail "
                  "<input type=\"email\" name=\"email\" required autofocus></label> "
                  "<button type=\"submit\">Send code</button></form>";
}

std::string codeForm(const std::string& email, const std::string& message = {})
{
    std::string body = "<h1>DAXO Time</h1><p>Enter the code sent to " + escape(email) + ".</p>";
    if (!message.empty())
        body += "<p class=\"error\">" + escape(message) + "</p>";
    return body + "<form method=\"post\" action=\"/time/sign-in\">"
                  "<input type=\"hidden\" name=\"email\" value=\"" + escape(email) + "\">"
                  "<label>Code <input name=\"otp\" inputmode=\"numeric\" autocomplete=\"one-time-code\" "
                  "required autofocus></label> <button type=\"submit\">Sign in</button></form>";
}

// Splits the Cookie header at ';', skips leading spaces and returns the value of the first pair
// named exactly daxo_session. For "a=1; daxo_session=xyz" it gives "xyz". Because the key includes
// '=', a cookie named daxo_session2 does not match.
std::optional<std::string> sessionCookie(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Cookie");
    const std::string key = std::string(cookieName) + "=";
    std::size_t pos = 0;
    while (pos < header.size()) {
        std::size_t end = header.find(';', pos);
        if (end == std::string::npos)
            end = header.size();
        std::size_t start = header.find_first_not_of(' ', pos);
        if (start != std::string::npos && start < end && header.compare(start, key.size(), key) == 0)
            return header.substr(start + key.size(), end - start - key.size());
        pos = end + 1;
    }
    return std::nullopt;
}

std::string duration(std::int64_t seconds)
{
    // Rounds to the nearest minute: 89 seconds give 119 / 60 = 1, shown as "0h 01m", and 5430
    // seconds give 91 minutes, shown as "1h 31m".
    const std::int64_t minutes = (seconds + 30) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%lldh %02lldm", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return text;
}

// Days follow this computer's time zone: the service runs beside its user.
std::string localDay(std::int64_t seconds)
{
    // localtime_r is the thread-safe variant, needed because requests run on several threads.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

std::string errorText(const HttpError& e)
{
    // Any other HttpError from sendCode or checkCode is shown as a bad address.
    if (e.status == 429)
        return e.word == "too_many_attempts" ? "Too many wrong codes. Try again later."
                                             : "Too many codes were asked for. Use one already sent or try again later.";
    return "That is not an e-mail address.";
}

} // namespace

TimePage::TimePage(Store& store, Auth& auth, bool secureCookies)
    : store_(store), auth_(auth), secureCookies_(secureCookies)
{
}

void TimePage::requireSameOrigin(const httplib::Request& req) const
{
    // Browsers name the page a form was posted from; one of another site
    // must neither sign in, ask for codes nor sign out here.
    const std::string own = std::string(secureCookies_ ? "https://" : "http://") + req.get_header_value("Host");
    const std::string origin = req.get_header_value("Origin");
    const std::string site = req.get_header_value("Sec-Fetch-Site");
    if ((req.has_header("Origin") && origin != own) || site == "cross-site" || site == "same-site")
        throw HttpError(403, "cross_origin", "forms are accepted from this site's own pages only");
}

std::string TimePage::hoursPage(const User& user)
{
    // day (newest first) → project name → seconds
    std::map<std::string, std::map<std::string, std::int64_t>, std::greater<>> days;
    // Blocks without a matching folder are listed under their folder uuid. Each block adds endedAt
    // - startedAt to the day it started on, even when it runs past midnight.
    for (const SqlRow& row : store_.query(
             "SELECT COALESCE(folders.name, blocks.folderUuid), blocks.startedAt, blocks.endedAt FROM blocks "
             "LEFT JOIN folders ON folders.userId = blocks.userId AND folders.uuid = blocks.folderUuid "
             "WHERE blocks.userId = ?",
             {user.id}))
        days[localDay(row.integer(1))][row.text(0)] += row.integer(2) - row.integer(1);

    std::string body = "<h1>Accepted hours</h1><p>Signed in as " + escape(user.email)
        + ". <form class=\"inline\" method=\"post\" action=\"/time/sign-out\">"
          "<button type=\"submit\">Sign out</button></form></p>";
    if (days.empty())
        body += "<p>No accepted hours yet.</p>";
    std::size_t shown = 0;
    // The greater<> ordering puts ISO dates newest first, and projects within a day sort by name.
    for (const auto& [day, projects] : days) {
        // shown is counted before the test, so at most 31 days appear: the 32nd stops the loop.
        if (shown++ == maxDaysShown)
            break;
        std::int64_t total = 0;
        body += "<h2>" + escape(day) + "</h2><table><tr><th>Project</th><th class=\"h\">Hours</th></tr>";
        for (const auto& [project, seconds] : projects) {
            total += seconds;
            body += "<tr><td>" + escape(project) + "</td><td class=\"h\">" + duration(seconds) + "</td></tr>";
        }
        body += "<tr><th>Total</th><th class=\"h\">" + duration(total) + "</th></tr></table>";
    }
    return body;
}

void TimePage::addRoutes(Router& router)
{
    router.get("/time/?", [this](const httplib::Request& req, httplib::Response& res) {
        const auto token = sessionCookie(req);
        // A missing or unknown session shows the sign-in form with status 200.
        const auto user = token ? auth_.browserUser(*token) : std::nullopt;
        if (!user)
            return sendPage(res, "DAXO Time: sign in", emailForm());
        sendPage(res, "DAXO Time", hoursPage(*user));
    });

    router.post("/time/code", [this](const httplib::Request& req, httplib::Response& res) {
        requireSameOrigin(req);
        const std::string email = req.get_param_value("email");
        try {
            // On success, the code form carries the normalized address forward in a hidden field.
            auth_.sendCode(email, req.remote_addr);
        } catch (const HttpError& e) {
            return sendPage(res, "DAXO Time: sign in", emailForm(errorText(e)), e.status);
        }
        sendPage(res, "DAXO Time: code", codeForm(Auth::normalizeEmail(email)));
    });

    router.post("/time/sign-in", [this](const httplib::Request& req, httplib::Response& res) {
        requireSameOrigin(req);
        const std::string email = req.get_param_value("email");
        std::optional<User> user;
        try {
            // A thrown HttpError, such as a rate limit or a bad address, returns to the e-mail
            // form. A null result means a wrong code and shows the code form again with 401.
            user = auth_.checkCode(email, req.get_param_value("otp"));
        } catch (const HttpError& e) {
            return sendPage(res, "DAXO Time: sign in", emailForm(errorText(e)), e.status);
        }
        if (!user)
            return sendPage(res, "DAXO Time: code", codeForm(Auth::normalizeEmail(email), "That code is not valid."),
                            401);
        const std::string session = auth_.startBrowserSession(*user);
        // Lax keeps the cookie off cross-site POSTs, Path confines it to the page's routes, and
        // Secure is added only when secureCookies_ is set.
        res.set_header("Set-Cookie", std::string(cookieName) + "=" + session + "; Path=/time; HttpOnly; SameSite=Lax"
                                         + (secureCookies_ ? "; Secure" : ""));
        redirectHome(res);
    });

    router.post("/time/sign-out", [this](const httplib::Request& req, httplib::Response& res) {
        requireSameOrigin(req);
        if (const auto token = sessionCookie(req))
            auth_.endBrowserSession(*token);
        // The cookie is cleared with Max-Age=0 whether or not a session was found, using the same
        // attributes it was set with.
        res.set_header("Set-Cookie", std::string(cookieName) + "=; Path=/time; HttpOnly; SameSite=Lax; Max-Age=0"
                                         + (secureCookies_ ? "; Secure" : ""));
        redirectHome(res);
    });
}

} // namespace daxo::devservice
