/*
 * Drives the service's HTML "/time" page over plain HTTP the way a browser would. A form asks for
 * an address, a second form posts the code the service sent, and a 303 redirect sets the session
 * cookie that the page then reads. The fixture starts the service from the seed file and turns off
 * redirect following, so each 303 and its Set-Cookie header can be checked. Hours are uploaded
 * through the JSON API with a bearer token and checked as substrings of the returned HTML. The
 * escaping test starts its own service from a temporary seed file instead of using the fixture.
 */
#include "support/ServiceFixture.h"

#include <QTemporaryDir>

#include <fstream>

namespace daxo::test {
namespace {

// Folder uuid of a project in the seed; the page shows the blocks uploaded against it under that
// project's name.
const std::string hartley = "5cf3f3a2-9455-5367-bec8-19eb78e69b0f";

class TimePageTests : public ServiceFixture {
protected:
    void SetUp() override
    {
        // Only the seed is passed, so the fixture's default "--test-controls" argument is not used
        // here.
        startService({"--seed", seedPath});
        // Sign-in and sign-out answer 303, and following the redirect would hide that status and
        // the Set-Cookie header that the tests read.
        http->set_follow_location(false);
    }

    // Signs in through the page's forms and returns the session cookie ("name=value").
    std::string browserSignIn(const std::string& email)
    {
        // Asking for a code answers 200 with the second form, which posts to /time/sign-in; the
        // code itself is read back from the service by waitForOtp.
        const auto form = http->Post("/time/code", httplib::Params{{"email", email}});
        EXPECT_EQ(form->status, 200);
        EXPECT_NE(form->body.find("action=\"/time/sign-in\""), std::string::npos);
        const auto res = http->Post("/time/sign-in",
                                    httplib::Params{{"email", email}, {"otp", service.waitForOtp(email)}});
        EXPECT_EQ(res->status, 303);
        EXPECT_EQ(res->get_header_value("Location"), "/time");
        // The full header, attributes included, is kept for tests that check them; only the text
        // before the first ';' is usable as a Cookie value, e.g. "name=value; HttpOnly" gives
        // "name=value".
        cookieHeader = res->get_header_value("Set-Cookie");
        return cookieHeader.substr(0, cookieHeader.find(';'));
    }

    std::string page(const std::string& cookie)
    {
        // Another cookie is sent ahead of the session, so the service has to pick its own cookie
        // out of a header holding several.
        const auto res = http->Get("/time", {{"Cookie", "theme=dark; " + cookie}});
        EXPECT_EQ(res->status, 200);
        // rfind at position 0 tests only the prefix, so a charset suffix on the Content-Type still
        // passes.
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/html", 0), 0u);
        return res->body;
    }

    void upload(const Json& blocks)
    {
        // Each upload signs in through the JSON API and registers a device again, independent of
        // any browser session; an ASSERT failure here ends only this helper, not the calling test.
        const std::string access = signIn(seedEmail)["access"];
        const std::string device = registerDevice(access);
        const auto res = http->Post("/ledger/activity-blocks/", auth(access),
                                    Json{{"deviceUuid", device}, {"blocks", blocks}}.dump(), "application/json");
        ASSERT_EQ(res->status, 200);
        // The upload counts as good only when no block comes back in the rejected list.
        ASSERT_TRUE(bodyOf(res)["rejected"].empty()) << res->body;
    }

    // Only the id, times and folder vary; the app, category and confidence are the same for every
    // block.
    static Json block(const std::string& id, const std::string& start, const std::string& end, const std::string& folder)
    {
        return Json{{"clientBlockId", id}, {"startedAt", start},    {"endedAt", end},
                    {"appName", "GIMP"},   {"appCategory", "design"}, {"folderUuid", folder},
                    {"confidence", 0.9},   {"matchedTerms", Json::array()}};
    }

    // Set-Cookie header from the last browserSignIn; empty until one has run.
    std::string cookieHeader;
};

// Without a session, or with a forged one, the page shows the address form; a wrong code answers
// 401 with a message and sets no cookie.
TEST_F(TimePageTests, WithoutASessionItAsksForTheAddressThenTheCode)
{
    const auto res = http->Get("/time");
    ASSERT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("action=\"/time/code\""), std::string::npos);
    EXPECT_NE(http->Get("/time", {{"Cookie", "daxo_session=forged"}})->body.find("action=\"/time/code\""),
              std::string::npos);

    http->Post("/time/code", httplib::Params{{"email", seedEmail}});
    const auto wrong = http->Post("/time/sign-in", httplib::Params{{"email", seedEmail}, {"otp", "abcdef"}});
    EXPECT_EQ(wrong->status, 401);
    EXPECT_NE(wrong->body.find("That code is not valid."), std::string::npos);
    EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());
}

TEST_F(TimePageTests, FormsPostedFromAnotherSiteAreRefused)
{
    // Three signs of a request from another site: a foreign Origin, the opaque "null" origin, and
    // a cross-site fetch header. Each is sent on its own.
    const httplib::Headers foreign[] = {{{"Origin", "http://evil.example"}},
                                        {{"Origin", "null"}},
                                        {{"Sec-Fetch-Site", "cross-site"}}};
    const std::string cookie = browserSignIn(seedEmail);
    // browserSignIn used up the first code, so a fresh one is requested; the refused sign-ins
    // below then carry a code that would otherwise be accepted.
    const std::string code = [&] {
        http->Post("/time/code", httplib::Params{{"email", seedEmail}});
        return service.waitForOtp(seedEmail);
    }();
    for (const auto& headers : foreign) {
        // Labels each failure with the header being sent.
        const std::string what = headers.begin()->first + ": " + headers.begin()->second;
        EXPECT_EQ(http->Post("/time/code", headers, httplib::Params{{"email", "victim@example.com"}})->status, 403)
            << what;
        const auto signIn = http->Post("/time/sign-in", headers, httplib::Params{{"email", seedEmail}, {"otp", code}});
        EXPECT_EQ(signIn->status, 403) << what;
        EXPECT_TRUE(signIn->get_header_value("Set-Cookie").empty()) << what;
        httplib::Headers withCookie = headers;
        withCookie.emplace("Cookie", cookie);
        EXPECT_EQ(http->Post("/time/sign-out", withCookie, httplib::Params{})->status, 403) << what;
    }
    // No code went to the other address: waitForOtp gives up after 200 ms and throws, so the
    // refused /time/code request had no effect.
    EXPECT_THROW(service.waitForOtp("victim@example.com", std::chrono::milliseconds(200)), std::runtime_error);
    // The refused sign-out left the session in place.
    EXPECT_NE(page(cookie).find("Accepted hours"), std::string::npos) << "still signed in";

    // The page's own forms, as a browser sends them.
    const httplib::Headers own{{"Origin", service.url()}, {"Sec-Fetch-Site", "same-origin"}};
    // The same code is accepted with same-origin headers, so the 403s above came from the headers
    // and not from the code.
    const auto res = http->Post("/time/sign-in", own, httplib::Params{{"email", seedEmail}, {"otp", code}});
    EXPECT_EQ(res->status, 303);
}

TEST_F(TimePageTests, TheSessionIsAnHttpOnlyCookie)
{
    // The session cookie must be HttpOnly and SameSite=Lax, and without Secure because this
    // service runs on plain HTTP.
    const std::string cookie = browserSignIn(seedEmail);
    EXPECT_NE(cookieHeader.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookieHeader.find("SameSite=Lax"), std::string::npos);
    EXPECT_EQ(cookieHeader.find("Secure"), std::string::npos) << "plain HTTP on loopback";
    EXPECT_NE(page(cookie).find("Signed in as " + seedEmail), std::string::npos);

    // Sign-out with no Origin header is accepted, and afterwards the same cookie value no longer
    // opens the page.
    EXPECT_EQ(http->Post("/time/sign-out", {{"Cookie", cookie}}, "", "application/x-www-form-urlencoded")->status, 303);
    EXPECT_NE(page(cookie).find("action=\"/time/code\""), std::string::npos) << "the session ended";
}

TEST_F(TimePageTests, ShowsAcceptedHoursPerProjectAndDay)
{
    // Hours are summed per project and day. On the first day, 60 minutes from A plus 40 from the
    // resent B give 1h 40m, because the first B's 30 minutes are dropped. C alone gives 0h 45m on
    // the next day.
    upload(Json::array({block("A", "2025-03-04T09:00:00Z", "2025-03-04T10:00:00Z", hartley),
                        block("B", "2025-03-04T13:00:00Z", "2025-03-04T13:30:00Z", hartley),
                        block("C", "2025-03-05T12:00:00Z", "2025-03-05T12:45:00Z", hartley)}));
    // The same block sent again with a new end replaces the first copy.
    upload(Json::array({block("B", "2025-03-04T13:00:00Z", "2025-03-04T13:40:00Z", hartley)}));

    const std::string body = page(browserSignIn(seedEmail));
    const auto day4 = body.find("2025-03-04");
    const auto day5 = body.find("2025-03-05");
    ASSERT_NE(day4, std::string::npos);
    ASSERT_NE(day5, std::string::npos);
    // Positions in the body give the order: the later day must come first.
    EXPECT_LT(day5, day4) << "newest day first";
    EXPECT_NE(body.find("Hartley Residence – 14 Elm Row</td><td class=\"h\">1h 40m"), std::string::npos) << body;
    EXPECT_NE(body.find("0h 45m"), std::string::npos);
}

TEST_F(TimePageTests, OtherAccountsSeeNoneOfIt)
{
    upload(Json::array({block("A", "2025-03-04T09:00:00Z", "2025-03-04T10:00:00Z", hartley)}));
    // Another seeded account signs in on the page and sees an empty list.
    const std::string body = page(browserSignIn("jonas@holmgrenstudio.example"));
    EXPECT_EQ(body.find("Hartley"), std::string::npos);
    EXPECT_NE(body.find("No accepted hours yet."), std::string::npos);
}

TEST(TimePageEscaping, NamesAndAddressesAreEscaped)
{
    // Needs its own seed, with an apostrophe in the address and markup in a project name, so the
    // fixture is not used.
    QTemporaryDir dir;
    const std::string seedFile = dir.filePath("seed.json").toStdString();
    // One user with one folder F1; the block uploaded below points at F1, so that folder's name
    // appears on the page.
    std::ofstream(seedFile) << Json{{"users", Json::array({Json{
                                                 {"email", "o'neil@example.com"},
                                                 {"folders", Json::array({Json{{"uuid", "F1"},
                                                                               {"name", "<script>alert(1)</script> & Co"}}})}}})}}
                                   .dump();
    DevServiceProcess service;
    service.start({"--seed", seedFile});
    httplib::Client http(service.url());

    const auto form = http.Post("/time/code", httplib::Params{{"email", "o'neil@example.com"}});
    // The address is echoed into the code form's value attribute with the apostrophe written as a
    // character reference.
    EXPECT_NE(form->body.find("value=\"o&#39;neil@example.com\""), std::string::npos);
    // An address containing markup is refused with 400, and the markup is not echoed in the error
    // body.
    const auto refused = http.Post("/time/code", httplib::Params{{"email", "\"><b>@example.com"}});
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(refused->body.find("<b>"), std::string::npos);

    const auto signedIn = http.Post("/time/sign-in", httplib::Params{{"email", "o'neil@example.com"},
                                                                     {"otp", service.waitForOtp("o'neil@example.com")}});
    const std::string setCookie = signedIn->get_header_value("Set-Cookie");

    // Sign in on the API too, to record a block for the odd project.
    http.Post("/auth/generate-otp", R"({"email":"o'neil@example.com"})", "application/json");
    // The token pair from verify-otp supplies the bearer token that the device registration and
    // the upload need.
    const Json pair = bodyOf(http.Post("/auth/verify-otp", {{"X-Daxo-Client", "native-linux/0.1.0"}},
                                       Json{{"email", "o'neil@example.com"},
                                            {"otp", service.waitForOtp("o'neil@example.com")}}
                                           .dump(),
                                       "application/json"));
    const httplib::Headers bearer{{"Authorization", "Bearer " + pair["access"].get<std::string>()}};
    const Json device = bodyOf(http.Post("/ledger/devices/register", bearer,
                                         R"({"platform":"linux","name":"n","appVersion":"1","deviceKey":"k"})",
                                         "application/json"));
    http.Post("/ledger/activity-blocks/", bearer,
              Json{{"deviceUuid", device["uuid"]},
                   {"blocks", Json::array({Json{{"clientBlockId", "b"}, {"startedAt", "2025-03-04T09:00:00Z"},
                                                {"endedAt", "2025-03-04T10:00:00Z"}, {"appName", "a"},
                                                {"appCategory", "design"}, {"folderUuid", "F1"},
                                                {"confidence", 1}, {"matchedTerms", Json::array()}}})}}
                  .dump(),
              "application/json");

    // Only the name=value part of the Set-Cookie header is sent back.
    const auto page = http.Get("/time", {{"Cookie", setCookie.substr(0, setCookie.find(';'))}});
    EXPECT_EQ(page->body.find("<script>alert"), std::string::npos);
    // The project name appears with <, > and & escaped.
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co"), std::string::npos);
    EXPECT_NE(page->body.find("o&#39;neil@example.com"), std::string::npos);
}

} // namespace
} // namespace daxo::test
