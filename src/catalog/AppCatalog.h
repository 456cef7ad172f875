#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace daxo {

// What kind of work an application stands for; the word is stored on blocks.
enum class AppCategory { Design, Office, Email, Browser, Meeting, Ai, SiteVisit, Other };

QString appCategoryWord(AppCategory category);
// Any word other than the eight category words is no category.
std::optional<AppCategory> appCategoryFromWord(const QString& word);
// Every category, in their fixed listing order.
const QList<AppCategory>& allAppCategories();

// An application the user may allow for tracking. Its identity is its name.
struct TrackedApp {
    QString name;
    QStringList bundlePrefixes;          // lower case; exact ids or id prefixes
    AppCategory category = AppCategory::Other;
    bool defaultOn = false;
    // Whether the application exists on Linux, so lists shown to a Linux user
    // can leave out the others. Not part of the JSON form: an application the
    // user adds on this computer exists here.
    bool onLinux = true;

    bool operator==(const TrackedApp&) const = default;
};

size_t qHash(const TrackedApp& app, size_t seed = 0);

// The JSON form: "name", "bundlePrefixes", "category", "defaultOn", all required.
QJsonObject trackedAppToJson(const TrackedApp& app);
// Absent when a key is missing, has the wrong type or the category is unknown.
std::optional<TrackedApp> trackedAppFromJson(const QJsonObject& object);

// Fixed knowledge about other applications and web sites. Pure functions;
// every identifier comparison is made on lower-cased text.
namespace AppCatalog {

// The built-in table; the order matters for lookups.
const QList<TrackedApp>& known();
// The rows of applications that exist on Linux, in table order.
QList<TrackedApp> knownOnLinux();
// The name of every row that is allowed unless the user changes it.
QSet<QString> defaultOnNames();

const QStringList& browserPrefixes();
// Identifier prefixes of sites installed as applications from a browser.
const QStringList& webAppPrefixes();
// Registrable host names never recorded, with all their subdomains.
const QStringList& ignoredSites();
// First host labels of widely used patient-portal products.
const QStringList& patientPortalLabels();

// Exact identifier matches anywhere in the table win over prefix matches;
// then the name, ignoring case.
std::optional<TrackedApp> app(const std::optional<QString>& bundleId,
                              const std::optional<QString>& name);
// The application as the user's choices know it: the first row of the table,
// then of `customApps`, that a prefix of the id or the name (ignoring case)
// identifies.
std::optional<TrackedApp> identify(const std::optional<QString>& bundleId,
                                   const std::optional<QString>& appName,
                                   const QList<TrackedApp>& customApps);
// May this application be sampled: the one identified is among `trackedNames`.
bool isTracked(const std::optional<QString>& bundleId, const std::optional<QString>& appName,
               const QSet<QString>& trackedNames, const QList<TrackedApp>& customApps);
AppCategory category(const std::optional<QString>& bundleId,
                     const std::optional<QString>& appName);
bool isBrowser(const std::optional<QString>& bundleId);
bool isWebApp(const std::optional<QString>& bundleId);
// Chromium and the browsers built on it (not applications built on Electron).
bool isChromiumBrowser(const std::optional<QString>& bundleId);
bool isPrivateWindow(const QString& title);
bool isIgnoredDomain(const std::optional<QString>& host);
bool isMeeting(const std::optional<QString>& bundleId,
               const std::optional<QString>& appName,
               const std::optional<QString>& title);

} // namespace AppCatalog

} // namespace daxo
