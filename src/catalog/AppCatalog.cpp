#include "catalog/AppCatalog.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace daxo {

namespace {

struct CategoryWord {
    AppCategory category;
    const char* word;
};

constexpr CategoryWord kCategoryWords[] = {
    {AppCategory::Design, "design"},   {AppCategory::Office, "office"},
    {AppCategory::Email, "email"},     {AppCategory::Browser, "browser"},
    {AppCategory::Meeting, "meeting"}, {AppCategory::Ai, "ai"},
    {AppCategory::SiteVisit, "site_visit"}, {AppCategory::Other, "other"},
};

} // namespace

QString appCategoryWord(AppCategory category)
{
    for (const auto& entry : kCategoryWords)
        if (entry.category == category)
            return QString::fromLatin1(entry.word);
    return {};
}

std::optional<AppCategory> appCategoryFromWord(const QString& word)
{
    for (const auto& entry : kCategoryWords)
        if (word == QLatin1String(entry.word))
            return entry.category;
    return std::nullopt;
}

const QList<AppCategory>& allAppCategories()
{
    static const QList<AppCategory> all = [] {
        QList<AppCategory> list;
        for (const auto& entry : kCategoryWords)
            list.append(entry.category);
        return list;
    }();
    return all;
}

size_t qHash(const TrackedApp& app, size_t seed)
{
    return qHashMulti(seed, app.name, app.bundlePrefixes, static_cast<int>(app.category),
                      app.defaultOn, app.onLinux);
}

QJsonObject trackedAppToJson(const TrackedApp& app)
{
    return QJsonObject{
        {QStringLiteral("name"), app.name},
        {QStringLiteral("bundlePrefixes"), QJsonArray::fromStringList(app.bundlePrefixes)},
        {QStringLiteral("category"), appCategoryWord(app.category)},
        {QStringLiteral("defaultOn"), app.defaultOn},
    };
}

std::optional<TrackedApp> trackedAppFromJson(const QJsonObject& object)
{
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue prefixes = object.value(QStringLiteral("bundlePrefixes"));
    const QJsonValue category = object.value(QStringLiteral("category"));
    const QJsonValue defaultOn = object.value(QStringLiteral("defaultOn"));
    if (!name.isString() || !prefixes.isArray() || !category.isString() || !defaultOn.isBool())
        return std::nullopt;

    TrackedApp app;
    app.name = name.toString();
    for (const QJsonValue& prefix : prefixes.toArray()) {
        if (!prefix.isString())
            return std::nullopt;
        app.bundlePrefixes.append(prefix.toString());
    }
    const auto parsed = appCategoryFromWord(category.toString());
    if (!parsed)
        return std::nullopt;
    app.category = *parsed;
    app.defaultOn = defaultOn.toBool();
    return app;
}

namespace AppCatalog {

namespace {

using C = AppCategory;
constexpr bool kLinux = true;
constexpr bool kMacOnly = false;

// On Linux an application's identifier is its desktop-entry id lower-cased
// (Flatpak ids included) or else its WM_CLASS instance; the Linux prefixes
// below catch both forms. A bare word ("zoom") names that one identifier;
// a prefix that should take longer ones ends in "-" or "_" ("gimp-" for
// "gimp-2.10").
const QList<TrackedApp> kKnown = {
    {"SketchUp", {"com.sketchup."}, C::Design, true, kMacOnly},
    {"AutoCAD", {"com.autodesk.autocad"}, C::Design, true, kMacOnly},
    {"Revit", {"com.autodesk.revit"}, C::Design, true, kMacOnly},
    {"Rhinoceros", {"com.mcneel.rhinoceros"}, C::Design, true, kMacOnly},
    {"Chief Architect", {"com.chiefarchitect."}, C::Design, true, kMacOnly},
    {"Adobe Photoshop", {"com.adobe.photoshop"}, C::Design, true, kMacOnly},
    {"Adobe Illustrator", {"com.adobe.illustrator"}, C::Design, true, kMacOnly},
    {"Adobe InDesign", {"com.adobe.indesign"}, C::Design, true, kMacOnly},
    {"Adobe Acrobat", {"com.adobe.acrobat", "com.adobe.reader"}, C::Office, true, kMacOnly},
    {"Affinity", {"com.seriflabs."}, C::Design, true, kMacOnly},
    {"Canva", {"com.canva."}, C::Design, true, kMacOnly},
    {"Finder", {"com.apple.finder"}, C::Office, true, kMacOnly},
    {"Preview", {"com.apple.preview"}, C::Office, true, kMacOnly},
    {"Pages", {"com.apple.iwork.pages"}, C::Office, true, kMacOnly},
    {"Numbers", {"com.apple.iwork.numbers"}, C::Office, true, kMacOnly},
    {"Keynote", {"com.apple.iwork.keynote"}, C::Office, true, kMacOnly},
    {"Microsoft Word", {"com.microsoft.word"}, C::Office, true, kMacOnly},
    {"Microsoft Excel", {"com.microsoft.excel"}, C::Office, true, kMacOnly},
    {"Microsoft PowerPoint", {"com.microsoft.powerpoint"}, C::Office, true, kMacOnly},
    {"Notes", {"com.apple.notes"}, C::Office, true, kMacOnly},
    {"Microsoft Outlook", {"com.microsoft.outlook"}, C::Email, true, kMacOnly},
    {"Mail", {"com.apple.mail"}, C::Email, true, kMacOnly},
    {"zoom.us", {"us.zoom.xos", "zoom", "us.zoom.zoom"}, C::Meeting, true, kLinux},
    {"FaceTime", {"com.apple.facetime"}, C::Meeting, true, kMacOnly},
    // Installed from Chrome or Chromium on Linux as "chrome-<id>-default" or "crx_<id>".
    {"Google Meet",
     {"com.google.chrome.app.kjgfgldnnfoeklkmfkjfagphfepbbdan",
      "chrome-kjgfgldnnfoeklkmfkjfagphfepbbdan-", "crx_kjgfgldnnfoeklkmfkjfagphfepbbdan"},
     C::Meeting, true, kLinux},
    {"Microsoft Teams",
     {"com.microsoft.teams", "teams-for-linux", "com.github.ismaelmartinez.teams_for_linux",
      "microsoft teams"},
     C::Meeting, false, kLinux},
    {"Google Chrome", {"com.google.chrome", "google-chrome", "google-chrome-"}, C::Browser, true, kLinux},
    {"Safari", {"com.apple.safari"}, C::Browser, true, kMacOnly},
    {"Arc", {"company.thebrowser.browser"}, C::Browser, true, kMacOnly},
    {"Microsoft Edge", {"com.microsoft.edgemac", "microsoft-edge", "microsoft-edge-", "com.microsoft.edge"},
     C::Browser, true, kLinux},
    {"Brave Browser", {"com.brave.browser", "brave-browser", "brave-browser-"}, C::Browser, true, kLinux},
    {"Claude", {"com.anthropic.claudefordesktop"}, C::Ai, true, kMacOnly},
    {"ChatGPT", {"com.openai.chat"}, C::Ai, true, kMacOnly},
    {"Cursor", {"com.todesktop.230313mzl4w4u92", "cursor"}, C::Ai, true, kLinux},
    {"Slack", {"com.tinyspeck.slackmacgap", "slack", "com.slack.slack"}, C::Other, false, kLinux},
    {"Messages", {"com.apple.mobilesms"}, C::Other, false, kMacOnly},
    {"Notion", {"notion.id"}, C::Office, false, kMacOnly},
    {"Figma", {"com.figma.desktop"}, C::Design, false, kMacOnly},
    {"Pinterest", {"com.pinterest.desktop"}, C::Design, false, kMacOnly},

    // Applications of Linux desktops.
    // "navigator" is the WM_CLASS instance of Firefox windows.
    {"Firefox", {"firefox", "firefox-", "org.mozilla.firefox", "navigator"}, C::Browser, true, kLinux},
    {"Chromium", {"chromium", "chromium-browser", "org.chromium.chromium"}, C::Browser, true, kLinux},
    {"Vivaldi", {"vivaldi-stable", "vivaldi", "vivaldi-", "com.vivaldi.vivaldi"}, C::Browser, true, kLinux},
    {"Opera", {"opera", "com.opera.opera"}, C::Browser, true, kLinux},
    {"LibreOffice Writer", {"libreoffice-writer", "org.libreoffice.libreoffice.writer"},
     C::Office, true, kLinux},
    {"LibreOffice Calc", {"libreoffice-calc", "org.libreoffice.libreoffice.calc"},
     C::Office, true, kLinux},
    {"LibreOffice Impress", {"libreoffice-impress", "org.libreoffice.libreoffice.impress"},
     C::Office, true, kLinux},
    {"LibreOffice Draw", {"libreoffice-draw", "org.libreoffice.libreoffice.draw"},
     C::Office, true, kLinux},
    // After its components: every LibreOffice window shares the WM_CLASS
    // instance "libreoffice", and Base, Math and the start centre land here.
    {"LibreOffice",
     {"libreoffice-startcenter", "org.libreoffice.libreoffice", "libreoffice", "libreoffice-"},
     C::Office, true, kLinux},
    {"GIMP", {"gimp", "gimp-", "org.gimp.gimp"}, C::Design, true, kLinux},
    {"Inkscape", {"org.inkscape.inkscape", "inkscape"}, C::Design, true, kLinux},
    {"Krita", {"org.kde.krita", "krita"}, C::Design, true, kLinux},
    {"Blender", {"blender", "org.blender.blender"}, C::Design, true, kLinux},
    {"FreeCAD", {"org.freecad.freecad", "org.freecadweb.freecad", "freecad"}, C::Design, true,
     kLinux},
    {"LibreCAD", {"librecad", "org.librecad.librecad"}, C::Design, true, kLinux},
    {"Scribus", {"scribus", "net.scribus.scribus"}, C::Design, true, kLinux},
    {"Thunderbird", {"thunderbird", "org.mozilla.thunderbird", "net.thunderbird.thunderbird"},
     C::Email, true, kLinux},
    {"Evolution", {"org.gnome.evolution", "evolution"}, C::Email, true, kLinux},
    {"Files", {"org.gnome.nautilus", "nautilus"}, C::Office, true, kLinux},
    {"Dolphin", {"org.kde.dolphin", "dolphin"}, C::Office, true, kLinux},
    {"Document Viewer", {"org.gnome.evince", "evince", "org.gnome.papers", "papers"},
     C::Office, true, kLinux},
    {"Okular", {"org.kde.okular", "okular"}, C::Office, true, kLinux},
    // Text editors: a project's notes are often written in one.
    {"gedit", {"org.gnome.gedit", "gedit"}, C::Office, true, kLinux},
    {"GNOME Text Editor", {"org.gnome.texteditor", "gnome-text-editor"}, C::Office, true, kLinux},
    {"Kate", {"org.kde.kate", "kate"}, C::Office, true, kLinux},
    {"Mousepad", {"org.xfce.mousepad", "mousepad"}, C::Office, true, kLinux},
    {"Xed", {"org.x.editor", "xed"}, C::Office, true, kLinux},
};

const QStringList kBrowserPrefixes = {
    "com.google.chrome", "com.apple.safari", "company.thebrowser.browser",
    "com.microsoft.edgemac", "com.brave.browser",
    "google-chrome", "google-chrome-", "microsoft-edge", "microsoft-edge-", "com.microsoft.edge",
    "brave-browser", "brave-browser-", "firefox", "firefox-", "org.mozilla.firefox", "navigator",
    "chromium", "chromium-browser", "org.chromium.chromium",
    "vivaldi-stable", "vivaldi", "vivaldi-", "com.vivaldi.vivaldi", "opera", "com.opera.opera",
};

// Browsers built on Chromium, by their rows: they show their pages only when
// started with one flag.
const QStringList kChromiumFamily = {"Google Chrome", "Microsoft Edge", "Brave Browser", "Chromium", "Vivaldi", "Opera"};

// Sites installed as applications are not browsers: no page address is read.
const QStringList kWebAppPrefixes = {"com.google.chrome.app.", "chrome-", "crx_"};

const QStringList kMeetingPrefixes = {
    "us.zoom.xos", "com.apple.facetime", "com.microsoft.teams",
    "zoom", "us.zoom.zoom", "teams-for-linux", "com.github.ismaelmartinez.teams_for_linux",
    "microsoft teams",
};

const QStringList kIgnoredSites = {
    // Banks, brokerages, payment services, a cryptocurrency exchange and the
    // three consumer credit bureaus (28).
    "chase.com", "bankofamerica.com", "wellsfargo.com", "citi.com", "usbank.com",
    "capitalone.com", "pnc.com", "truist.com", "tdbank.com", "ally.com", "sofi.com",
    "americanexpress.com", "discover.com", "schwab.com", "fidelity.com", "vanguard.com",
    "etrade.com", "robinhood.com", "merrilledge.com", "morganstanley.com", "paypal.com",
    "venmo.com", "wise.com", "stripe.com", "coinbase.com",
    "equifax.com", "experian.com", "transunion.com",
    // Government tax and social-security services (2).
    "irs.gov", "ssa.gov",
    // Health care: patient portals, booking, laboratories, pharmacies,
    // genetic testing, online therapy, medical reference (20).
    "followmyhealth.com", "healow.com", "nextmd.com", "athenahealth.com", "zocdoc.com",
    "onemedical.com", "teladoc.com", "mdlive.com", "questdiagnostics.com", "labcorp.com",
    "cvs.com", "walgreens.com", "goodrx.com", "23andme.com", "invitae.com",
    "betterhelp.com", "talkspace.com", "webmd.com", "mayoclinic.org", "healthline.com",
    // Reproductive health (2).
    "plannedparenthood.org", "flo.health",
    // Health insurers (9).
    "uhc.com", "anthem.com", "aetna.com", "cigna.com", "humana.com", "kp.org", "bcbs.com",
    "molinahealthcare.com", "ambetterhealth.com",
};

// Hospitals host this portal under their own domains: mychart.<hospital>.org.
const QStringList kPatientPortalLabels = {"mychart"};

// Dotted identifiers ("com.sketchup.") and prefixes ending in "-" or "_" are
// open; a bare word matches only the whole identifier or the identifier
// followed by ".", so "zoom" is not "zoomtext" and "dolphin" not "dolphin-emu".
bool hasPrefix(const QString& id, const QString& prefix)
{
    if (!id.startsWith(prefix))
        return false;
    const bool bareWord = !prefix.contains(QLatin1Char('.')) && !prefix.endsWith(QLatin1Char('-'))
        && !prefix.endsWith(QLatin1Char('_'));
    return !bareWord || id.size() == prefix.size() || id.at(prefix.size()) == QLatin1Char('.');
}

bool startsWithAny(const QString& text, const QStringList& prefixes)
{
    for (const QString& prefix : prefixes)
        if (hasPrefix(text, prefix))
            return true;
    return false;
}

QString lowered(const std::optional<QString>& text)
{
    return text ? text->toLower() : QString();
}

} // namespace

const QList<TrackedApp>& known()
{
    return kKnown;
}

QList<TrackedApp> knownOnLinux()
{
    QList<TrackedApp> rows;
    for (const TrackedApp& app : kKnown)
        if (app.onLinux)
            rows.append(app);
    return rows;
}

QSet<QString> defaultOnNames()
{
    QSet<QString> names;
    for (const TrackedApp& app : kKnown)
        if (app.defaultOn)
            names.insert(app.name);
    return names;
}

const QStringList& browserPrefixes()
{
    return kBrowserPrefixes;
}

const QStringList& webAppPrefixes()
{
    return kWebAppPrefixes;
}

const QStringList& ignoredSites()
{
    return kIgnoredSites;
}

const QStringList& patientPortalLabels()
{
    return kPatientPortalLabels;
}

std::optional<TrackedApp> app(const std::optional<QString>& bundleId,
                              const std::optional<QString>& name)
{
    if (bundleId) {
        const QString id = bundleId->toLower();
        for (const TrackedApp& row : kKnown)
            for (const QString& prefix : row.bundlePrefixes)
                if (prefix.toLower() == id)
                    return row;
        for (const TrackedApp& row : kKnown)
            for (const QString& prefix : row.bundlePrefixes)
                if (hasPrefix(id, prefix.toLower()))
                    return row;
    }
    if (name) {
        for (const TrackedApp& row : kKnown)
            if (row.name.compare(*name, Qt::CaseInsensitive) == 0)
                return row;
    }
    return std::nullopt;
}

std::optional<TrackedApp> identify(const std::optional<QString>& bundleId,
                                   const std::optional<QString>& appName,
                                   const QList<TrackedApp>& customApps)
{
    const QString id = bundleId ? bundleId->toLower() : QString();
    auto identifies = [&](const TrackedApp& candidate) {
        if (bundleId) {
            for (const QString& prefix : candidate.bundlePrefixes) {
                // An empty prefix would claim every application.
                if (!prefix.isEmpty() && id.startsWith(prefix.toLower()))
                    return true;
            }
        }
        return appName && appName->compare(candidate.name, Qt::CaseInsensitive) == 0;
    };
    for (const QList<TrackedApp>* list : {&kKnown, &customApps}) {
        for (const TrackedApp& candidate : *list) {
            if (identifies(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

bool isTracked(const std::optional<QString>& bundleId, const std::optional<QString>& appName,
               const QSet<QString>& trackedNames, const QList<TrackedApp>& customApps)
{
    const auto app = identify(bundleId, appName, customApps);
    return app && trackedNames.contains(app->name);
}

AppCategory category(const std::optional<QString>& bundleId,
                     const std::optional<QString>& appName)
{
    if (const auto row = app(bundleId, appName))
        return row->category;
    const QString name = lowered(appName);
    for (const char* word : {"meet", "zoom", "teams", "webex"})
        if (name.contains(QLatin1String(word)))
            return AppCategory::Meeting;
    return AppCategory::Other;
}

bool isWebApp(const std::optional<QString>& bundleId)
{
    return bundleId && startsWithAny(bundleId->toLower(), kWebAppPrefixes);
}

bool isBrowser(const std::optional<QString>& bundleId)
{
    if (!bundleId || isWebApp(bundleId))
        return false;
    return startsWithAny(bundleId->toLower(), kBrowserPrefixes);
}

bool isChromiumBrowser(const std::optional<QString>& bundleId)
{
    if (!isBrowser(bundleId))
        return false;
    const auto row = app(bundleId, std::nullopt);
    return row && kChromiumFamily.contains(row->name);
}

bool isPrivateWindow(const QString& title)
{
    const QString t = title.toLower();
    return t.contains(QLatin1String("incognito")) || t.contains(QLatin1String("private browsing"))
        || t.endsWith(QLatin1String("(private)")) || t.contains(QLatin1String("inprivate"));
}

bool isIgnoredDomain(const std::optional<QString>& host)
{
    if (!host)
        return false;
    QString h = host->toLower();
    // "chase.com." names the same site as "chase.com".
    if (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    for (const QString& site : kIgnoredSites)
        if (h == site || h.endsWith(QLatin1Char('.') + site))
            return true;
    for (const QString& label : kPatientPortalLabels)
        if (h.startsWith(label + QLatin1Char('.')))
            return true;
    return false;
}

bool isMeeting(const std::optional<QString>& bundleId, const std::optional<QString>& appName,
               const std::optional<QString>& title)
{
    const QString id = lowered(bundleId);
    if (startsWithAny(id, kMeetingPrefixes))
        return true;
    const QString name = appName.value_or(QString());
    if (isWebApp(bundleId)) {
        const QLatin1String meet("meet");
        if (name.contains(meet, Qt::CaseInsensitive)
            || title.value_or(QString()).contains(meet, Qt::CaseInsensitive))
            return true;
    }
    return name.compare(QLatin1String("Google Meet"), Qt::CaseInsensitive) == 0;
}

} // namespace AppCatalog

} // namespace daxo
