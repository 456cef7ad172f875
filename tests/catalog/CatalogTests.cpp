/*
 * Tests the app catalog and window-title helpers: category words, the JSON form of a tracked app,
 * the known-app table and its default-on and Linux subsets, and lookups by bundle id, name and
 * window title. Each test runs a table of cases through static AppCatalog functions and streams
 * the failing input after each expectation. Inputs pass through opt, so a null C string stands for
 * an absent id, name or title, and an empty string stays present but empty. The cases also pin the
 * matching rules: case folding, exact ids winning over prefixes, and bare words not matching
 * longer words.
 */
#include "catalog/AppCatalog.h"
#include "catalog/WindowTitles.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace daxo;
using std::nullopt;
using std::optional;

namespace {

// Maps nullptr to nullopt and any other text, even "", to a present QString, so cases can tell
// "not given" apart from "given but empty".
std::optional<QString> opt(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

TEST(AppCategory, WordsRoundTripAndUnknownWordsAreNothing)
{
    // Compared as a list below, so this order must equal the order allAppCategories yields, not
    // just the same set.
    const QStringList words = {"design", "office", "email", "browser",
                               "meeting", "ai", "site_visit", "other"};
    QStringList listed;
    for (AppCategory c : allAppCategories()) {
        listed << appCategoryWord(c);
        EXPECT_EQ(appCategoryFromWord(appCategoryWord(c)), c);
    }
    EXPECT_EQ(listed, words);
    // Parsing is exact and case-sensitive: a capitalised word, camel or dashed spellings of
    // site_visit, an empty string and unknown words all give nullopt.
    for (const char* bad : {"", "Design", "siteVisit", "site-visit", "games"})
        EXPECT_EQ(appCategoryFromWord(QString::fromUtf8(bad)), nullopt) << bad;
}

TEST(TrackedApp, JsonRoundTripAndRejectsIncompleteObjects)
{
    const TrackedApp app{"Vectorworks", {"net.nemetschek.vectorworks"}, AppCategory::Design, true};
    const QJsonObject json = trackedAppToJson(app);
    // QJsonObject keeps its keys sorted, so the compact text is stable and pins each key name and
    // value form, such as the category word "design" and a real JSON boolean.
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact),
              R"({"bundlePrefixes":["net.nemetschek.vectorworks"],"category":"design","defaultOn":true,"name":"Vectorworks"})");
    EXPECT_EQ(trackedAppFromJson(json), app);

    // Both helpers copy the valid object, so each bad case differs from a good one in exactly one
    // key.
    const auto without = [&](const char* key) {
        QJsonObject o = json;
        o.remove(QString::fromUtf8(key));
        return o;
    };
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject o = json;
        o.insert(QString::fromUtf8(key), value);
        return o;
    };
    // Parsing does not coerce types: a missing key, the string "true" for a bool, a number for the
    // name, an array of numbers or a bare string for the prefixes, or an unknown category all give
    // nullopt.
    for (const QJsonObject& bad :
         {without("name"), without("bundlePrefixes"), without("category"), without("defaultOn"),
          with("category", "games"), with("defaultOn", "true"), with("name", 3),
          with("bundlePrefixes", QJsonArray{1}), with("bundlePrefixes", "a.b")})
        EXPECT_EQ(trackedAppFromJson(bad), nullopt) << QJsonDocument(bad).toJson().constData();
}

TEST(AppCatalog, TableStartsWithTheThirtyNineRowsInOrder)
{
    const QStringList first = {
        "SketchUp", "AutoCAD", "Revit", "Rhinoceros", "Chief Architect", "Adobe Photoshop",
        "Adobe Illustrator", "Adobe InDesign", "Adobe Acrobat", "Affinity", "Canva", "Finder",
        "Preview", "Pages", "Numbers", "Keynote", "Microsoft Word", "Microsoft Excel",
        "Microsoft PowerPoint", "Notes", "Microsoft Outlook", "Mail", "zoom.us", "FaceTime",
        "Google Meet", "Microsoft Teams", "Google Chrome", "Safari", "Arc", "Microsoft Edge",
        "Brave Browser", "Claude", "ChatGPT", "Cursor", "Slack", "Messages", "Notion", "Figma",
        "Pinterest"};
    const auto& rows = AppCatalog::known();
    // Strictly greater, because rows for other platforms follow the first 39 fixed rows.
    ASSERT_GT(rows.size(), first.size());
    QSet<QString> names;
    for (int i = 0; i < rows.size(); ++i) {
        if (i < first.size()) {
            EXPECT_EQ(rows[i].name, first[i]) << i;
        }
        // Every row, not only the first 39, must have a unique name.
        EXPECT_FALSE(names.contains(rows[i].name)) << "duplicate " << rows[i].name.toStdString();
        names.insert(rows[i].name);
        EXPECT_FALSE(rows[i].bundlePrefixes.isEmpty());
        for (const QString& prefix : rows[i].bundlePrefixes)
            EXPECT_EQ(prefix, prefix.toLower()) << prefix.toStdString();
        EXPECT_NE(rows[i].category, AppCategory::SiteVisit);
    }
    // Row 8 is Adobe Acrobat; its first two prefixes are why com.adobe.reader resolves to Acrobat
    // in the lookup test.
    EXPECT_EQ(rows[8].bundlePrefixes.mid(0, 2),
              (QStringList{"com.adobe.acrobat", "com.adobe.reader"}));
    // Row 24 is Google Meet. Its first prefix starts with Chrome's own id, so the lookup must
    // prefer this longer exact id over Chrome's prefix.
    EXPECT_EQ(rows[24].bundlePrefixes.first(),
              "com.google.chrome.app.kjgfgldnnfoeklkmfkjfagphfepbbdan");
}

TEST(AppCatalog, DefaultOnNamesLeaveOutTheOptInApplications)
{
    const QSet<QString> names = AppCatalog::defaultOnNames();
    int macDefaults = 0;
    // Counts only the first 39 rows: 39 minus the six opt-in names checked below gives 33. Rows
    // after them, such as Firefox and the editors, are also default-on.
    for (int i = 0; i < 39; ++i)
        macDefaults += names.contains(AppCatalog::known()[i].name);
    EXPECT_EQ(macDefaults, 33);
    for (const char* off : {"Microsoft Teams", "Slack", "Messages", "Notion", "Figma", "Pinterest"})
        EXPECT_FALSE(names.contains(QString::fromUtf8(off))) << off;
    EXPECT_TRUE(names.contains("Firefox"));
    for (const char* editor : {"gedit", "GNOME Text Editor", "Kate", "Mousepad", "Xed"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(editor))) << editor;
}

TEST(AppCatalog, LinuxRowsAreMarkedAndListedApart)
{
    QStringList linux;
    // The Linux list shares some names with the fixed rows (Google Chrome, zoom.us, Slack, Edge,
    // Brave) and must leave out applications found only on the Mac.
    for (const TrackedApp& row : AppCatalog::knownOnLinux())
        linux << row.name;
    for (const char* name :
         {"Firefox", "Chromium", "LibreOffice Writer", "LibreOffice Calc", "LibreOffice Impress",
          "LibreOffice Draw", "GIMP", "Inkscape", "Krita", "Blender", "FreeCAD", "LibreCAD",
          "Scribus", "Thunderbird", "Evolution", "Files", "Dolphin", "Document Viewer", "Okular",
          "Google Chrome", "zoom.us", "Slack", "Microsoft Edge", "Brave Browser", "gedit",
          "GNOME Text Editor", "Kate", "Mousepad", "Xed"})
        EXPECT_TRUE(linux.contains(QString::fromUtf8(name))) << name;
    for (const char* name : {"Finder", "Safari", "Adobe Photoshop", "FaceTime", "Messages"})
        EXPECT_FALSE(linux.contains(QString::fromUtf8(name))) << name;
}

TEST(AppCatalog, AppLookupPrefersExactIdsThenPrefixesThenNames)
{
    struct Case {
        const char* bundleId;
        const char* name;
        const char* expected; // nullptr: nothing
    };
    const Case cases[] = {
        {"com.sketchup.SketchUp.2024", nullptr, "SketchUp"},
        {"com.adobe.reader", nullptr, "Adobe Acrobat"},
        {"COM.APPLE.FINDER", nullptr, "Finder"},
        {"com.example.unknown", "pages", "Pages"},
        {nullptr, "PAGES", "Pages"},
        {nullptr, nullptr, nullptr},
        {"com.example.unknown", "Unknown", nullptr},
        {"com.microsoft.teams2", nullptr, "Microsoft Teams"},
        // A Chrome web application is found by its own exact id, not as Chrome.
        {"com.google.chrome.app.kjgfgldnnfoeklkmfkjfagphfepbbdan", nullptr, "Google Meet"},
        {"com.google.chrome.app.other", nullptr, "Google Chrome"},
        // Linux desktop-entry ids, Flatpak ids and WM_CLASS instances.
        {"firefox-esr", "Firefox ESR", "Firefox"},
        {"org.mozilla.firefox", nullptr, "Firefox"},
        {"Navigator", nullptr, "Firefox"},
        {"chromium", nullptr, "Chromium"},
        {"google-chrome", nullptr, "Google Chrome"},
        {"com.google.Chrome", nullptr, "Google Chrome"},
        {"libreoffice-calc", nullptr, "LibreOffice Calc"},
        {"org.libreoffice.LibreOffice.impress", nullptr, "LibreOffice Impress"},
        {"libreoffice", nullptr, "LibreOffice"},
        {"org.libreoffice.libreoffice.base", nullptr, "LibreOffice"},
        {"org.gnome.Nautilus", nullptr, "Files"},
        {"org.gnome.Evince", nullptr, "Document Viewer"},
        {"org.kde.okular", nullptr, "Okular"},
        {"gimp-2.10", nullptr, "GIMP"},
        {"org.inkscape.Inkscape", nullptr, "Inkscape"},
        {"us.zoom.Zoom", nullptr, "zoom.us"},
        {"chrome-kjgfgldnnfoeklkmfkjfagphfepbbdan-default", nullptr, "Google Meet"},
        {"teams-for-linux", nullptr, "Microsoft Teams"},
        {"teamspeak", nullptr, nullptr},
        {"libreoffice-base", nullptr, "LibreOffice"},
        {"chromium-browser", nullptr, "Chromium"},
        {"google-chrome-beta", nullptr, "Google Chrome"},
        // A bare word names one identifier (or it followed by "."), not every
        // longer word that begins with it.
        {"zoomtext", nullptr, nullptr},
        {"dolphin-emu", nullptr, nullptr},
        {"cursorcerer", nullptr, nullptr},
        {"slackware-installer", nullptr, nullptr},
        {"zoom", nullptr, "zoom.us"},
        {"dolphin", nullptr, "Dolphin"},
        {"slack", nullptr, "Slack"},
        {"cursor.appimage", nullptr, "Cursor"},
        // Text editors.
        {"org.gnome.gedit", nullptr, "gedit"},
        {"gnome-text-editor", nullptr, "GNOME Text Editor"},
        {"org.gnome.TextEditor", nullptr, "GNOME Text Editor"},
        {"org.kde.kate", nullptr, "Kate"},
        {"kate", nullptr, "Kate"},
        {"org.xfce.mousepad", nullptr, "Mousepad"},
        {"xed", nullptr, "Xed"},
        {"katepart-viewer", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto found = AppCatalog::app(opt(c.bundleId), opt(c.name));
        const auto expected = opt(c.expected);
        // Only the found row's name is compared, so cases check which row wins, not the row's
        // other fields.
        EXPECT_EQ(found ? optional<QString>(found->name) : nullopt, expected)
            << (c.bundleId ? c.bundleId : "-") << " / " << (c.name ? c.name : "-");
    }
}

TEST(AppCatalog, CategoryFallsBackOnMeetingWordsInTheName)
{
    struct Case {
        const char* bundleId;
        const char* name;
        AppCategory expected;
    };
    const Case cases[] = {
        {nullptr, "Cisco Webex Meetings", AppCategory::Meeting},
        {"com.cisco.webex", "Calculator", AppCategory::Other},
        {nullptr, "Calculator", AppCategory::Other},
        {nullptr, nullptr, AppCategory::Other},
        {"com.microsoft.teams2", nullptr, AppCategory::Meeting},
        {"com.adobe.photoshop", "Zoom Tool", AppCategory::Design},
        {"org.gnome.Evolution", nullptr, AppCategory::Email},
        {"firefox", nullptr, AppCategory::Browser},
        {"zoomtext", nullptr, AppCategory::Other},
        {"dolphin-emu", "Dolphin", AppCategory::Office},   // by its name, as any unknown id
        {"dolphin-emu", "Dolphin Emulator", AppCategory::Other},
        {"org.gnome.texteditor", nullptr, AppCategory::Office},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCatalog::category(opt(c.bundleId), opt(c.name)), c.expected)
            << (c.bundleId ? c.bundleId : "-") << " / " << (c.name ? c.name : "-");
}

TEST(AppCatalog, BrowsersExcludeInstalledWebApplications)
{
    struct Case {
        const char* bundleId;
        bool browser;
    };
    const Case cases[] = {
        {"COM.APPLE.Safari", true},         {"com.google.chrome", true},
        {"com.google.chrome.beta", true},   {"com.google.chrome.app.abc", false},
        {"company.thebrowser.browser", true}, {"com.microsoft.edgemac.dev", true},
        {"firefox", true},                  {"firefox-esr", true},
        {"org.mozilla.firefox", true},      {"chromium", true},
        {"navigator", true},                {"chromium-browser", true},
        {"chromiumoid", false},             {"firefoxy", false},
        {"google-chrome", true},            {"microsoft-edge-beta", true},
        {"brave-browser", true},            {"crx_kjgfgldnnfoeklkmfkjfagphfepbbdan", false},
        {"chrome-abcdefg-default", false},  {"org.gnome.nautilus", false},
        {"", false},                        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCatalog::isBrowser(opt(c.bundleId)), c.browser) << (c.bundleId ? c.bundleId : "-");
}

TEST(AppCatalog, PrivateWindowsByTheirTitleMarkers)
{
    struct Case {
        const char* title;
        bool isPrivate;
    };
    const Case cases[] = {
        {"New Tab - Google Chrome (Incognito)", true},
        {"Site plan — Mozilla Firefox PRIVATE BROWSING", true},
        {"Start Page (Private)", true},
        {"Bing - InPrivate - Microsoft Edge", true},
        {"Private road planning - Safari", false},
        {"Private", false},
        {"(Private) notes", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCatalog::isPrivateWindow(QString::fromUtf8(c.title)), c.isPrivate) << c.title;
}

TEST(AppCatalog, IgnoredSitesHaveTheirKindsAndCoverSubdomainsOnly)
{
    const QStringList& sites = AppCatalog::ignoredSites();
    // Checks both the count and that the 61 entries are distinct, and that each listed site is
    // ignored by itself.
    EXPECT_EQ(sites.size(), 61);
    EXPECT_EQ(QSet<QString>(sites.begin(), sites.end()).size(), 61);
    for (const QString& site : sites) {
        EXPECT_EQ(site, site.toLower());
        EXPECT_TRUE(AppCatalog::isIgnoredDomain(site)) << site.toStdString();
    }
    ASSERT_FALSE(AppCatalog::patientPortalLabels().isEmpty());

    struct Case {
        const char* host;
        bool ignored;
    };
    const Case cases[] = {
        {"chase.com", true},
        {"secure.chase.com", true},
        {"WWW.Chase.COM", true},
        {"www.chase.com.", true},
        {"purchase.com", false},
        {"chase.com.example.org", false},
        {"irs.gov", true},
        {"mychart.example-hospital.org", true},
        {"MyChart.Example.org", true},
        {"mychartexample.org", false},
        {"portal.mychart.example.org", false},
        {"example.com", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCatalog::isIgnoredDomain(opt(c.host)), c.ignored) << (c.host ? c.host : "-");
}

TEST(AppCatalog, MeetingsByApplicationWebAppTitleOrName)
{
    struct Case {
        const char* bundleId;
        const char* name;
        const char* title;
        bool meeting;
    };
    const Case cases[] = {
        {"us.zoom.xos", "zoom.us", "", true},
        {"com.apple.FaceTime", nullptr, nullptr, true},
        {"com.microsoft.teams2", nullptr, nullptr, true},
        {"com.google.chrome.app.abc", "Some App", "Weekly MEET-up", true},
        {"com.google.chrome.app.abc", "Google Meet", nullptr, true},
        {"com.google.chrome.app.abc", "Sheets", "Budget", false},
        {nullptr, "google meet", nullptr, true},
        {"com.google.chrome", "Google Chrome", "Meet - abc-defg-hij", false},
        {nullptr, nullptr, nullptr, false},
        // Linux identifiers.
        {"zoom", "Zoom", "Zoom Meeting", true},
        {"us.zoom.Zoom", nullptr, nullptr, true},
        {"teams-for-linux", nullptr, nullptr, true},
        {"chrome-kjgfgldnnfoeklkmfkjfagphfepbbdan-default", "Google Meet", "Meet", true},
        {"crx_abcdef", "Docs", "Meeting notes", true},
        {"crx_abcdef", "Docs", "Budget", false},
        {"zoomtext", "ZoomText", "Magnifier", false},
        {"zoom.real", nullptr, nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCatalog::isMeeting(opt(c.bundleId), opt(c.name), opt(c.title)), c.meeting)
            << (c.bundleId ? c.bundleId : "-") << " / " << (c.name ? c.name : "-") << " / "
            << (c.title ? c.title : "-");
}

TEST(WindowTitles, MarksAndVolatilePartsGoAndDocumentApplicationsNameTheirDocument)
{
    struct Case {
        const char* bundleId;
        const char* appName;
        const char* shown;
        const char* meant;
        const char* document;   // nullptr: none
    };
    // Each case gives the raw title, the cleaned title and the document named in the cleaned one.
    // Marks of unsaved edits, GIMP's import note and image details, and Krita's file size are
    // removed.
    const Case cases[] = {
        {"org.inkscape.inkscape", "Inkscape", "*Okafor plan.svg - Inkscape", "Okafor plan.svg - Inkscape", "Okafor plan.svg"},
        {"org.inkscape.inkscape", "Inkscape", "New document 1 - Inkscape", "New document 1 - Inkscape", nullptr},
        // Mousepad shows the whole path of files outside the home folder.
        {"org.xfce.mousepad", "Mousepad", "*/srv/a/notes.txt - Mousepad", "/srv/a/notes.txt - Mousepad", "notes.txt"},
        {"org.xfce.mousepad", "Mousepad", "notes.txt [read-only] - Mousepad", "notes.txt [read-only] - Mousepad", "notes.txt"},
        {"org.xfce.mousepad", "Mousepad", "*Untitled 2 - Mousepad", "Untitled 2 - Mousepad", nullptr},
        {"org.gnome.gedit", "gedit", "*brief.md (~/Okafor) - gedit", "brief.md (~/Okafor) - gedit", "brief.md"},
        {"org.gnome.gedit", "gedit", "• brief.md (~/Okafor) - gedit", "brief.md (~/Okafor) - gedit", "brief.md"},
        {"org.kde.kate", "Kate", "brief.md * — Kate", "brief.md — Kate", "brief.md"},
        {"gimp", "GIMP",
         "*[loft] (imported)-1.0 (RGB color 8-bit gamma integer, GIMP built-in sRGB, 2 layers) 800x600 – GIMP",
         "[loft]-1.0 – GIMP", "loft"},
        {"gimp", "GIMP", "loft.xcf-3.0 (RGB color 8-bit gamma integer, GIMP built-in sRGB, 1 layer) 1024x768 – GIMP",
         "loft.xcf-3.0 – GIMP", "loft.xcf"},
        {"gimp", "GIMP", "[Untitled]-1.0 (RGB color 8-bit gamma integer, GIMP built-in sRGB, 1 layer) 1920x1080 – GIMP",
         "[Untitled]-1.0 – GIMP", nullptr},
        {"org.kde.krita", "Krita", "loft.kra (12.3 MiB) * — Krita", "loft.kra — Krita", "loft.kra"},
        {"org.kde.krita", "Krita", "loft.kra (980 B) — Krita", "loft.kra — Krita", "loft.kra"},
        {"libreoffice-writer", "LibreOffice Writer", "Report - Q3.odt - LibreOffice Writer",
         "Report - Q3.odt - LibreOffice Writer", "Report - Q3.odt"},
        {"org.gnome.evince", "Document Viewer", "Okafor site.pdf", "Okafor site.pdf", "Okafor site.pdf"},
        {"org.gnome.evince", "Document Viewer", "Document Viewer", "Document Viewer", nullptr},
        {"org.gnome.evince", "Document Viewer", "Recent Documents", "Recent Documents", nullptr},
        // Applications whose habits are not known keep their titles, and
        // name no document.
        {"xterm", "XTerm", "*plan.svg - Inkscape", "*plan.svg - Inkscape", nullptr},
        {"firefox", "Firefox", "*Inbox (3) — Mozilla Firefox", "*Inbox (3) — Mozilla Firefox", nullptr},
        {"org.gnome.nautilus", "Files", "Okafor", "Okafor", nullptr},
    };
    for (const Case& c : cases) {
        const auto id = opt(c.bundleId);
        const auto name = opt(c.appName);
        const QString meant = AppCatalog::titleAsMeant(id, name, QString::fromUtf8(c.shown));
        EXPECT_EQ(meant, QString::fromUtf8(c.meant)) << c.shown;
        // The document is read from the cleaned title, so titleAsMeant must run first; the raw
        // title would still carry its marks.
        EXPECT_EQ(AppCatalog::documentNameInTitle(id, name, meant), opt(c.document)) << c.shown;
    }
    EXPECT_TRUE(AppCatalog::isDocumentApplication(opt("org.inkscape.inkscape"), opt("Inkscape")));
    EXPECT_FALSE(AppCatalog::isDocumentApplication(opt("firefox"), opt("Firefox")));
    // With no id, the name Files alone does not make a document application.
    EXPECT_FALSE(AppCatalog::isDocumentApplication(nullopt, opt("Files")));
}
