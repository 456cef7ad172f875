#pragma once

#include <QString>
#include <optional>

// How the applications of the catalog write their window titles: marks of
// unsaved changes and parts that change while the same document stays open
// ("*plan.svg - Inkscape", GIMP's layer count, Krita's file size), and where
// a document application shows the name of its document.
namespace daxo::AppCatalog {

// The title without the application's marks and volatile parts, so that a
// save or an edit does not make the window another one. Titles of
// applications whose habits are not known come back unchanged.
QString titleAsMeant(const std::optional<QString>& bundleId, const std::optional<QString>& appName,
                     const QString& title);

// Whether the application shows one document per window and names it in its
// title (editors, viewers, drawing programs; not browsers or file managers).
bool isDocumentApplication(const std::optional<QString>& bundleId, const std::optional<QString>& appName);

// The document's name as a document application shows it in a title cleaned
// by titleAsMeant; absent for other applications, for titles of another
// form and for documents never saved ("Untitled 1").
std::optional<QString> documentNameInTitle(const std::optional<QString>& bundleId,
                                           const std::optional<QString>& appName, const QString& title);

} // namespace daxo::AppCatalog
