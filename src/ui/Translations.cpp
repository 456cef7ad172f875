/*
 * Picks the first of the user's interface languages that is English or has a bundled translation,
 * and installs the application's and Qt's translators for it.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace daxo::ui {

namespace {

bool install(QCoreApplication& app, const QString& name, const QString& folder)
{
    // The translator is parented to the application, which keeps it once installed; a failed load
    // or install deletes it at once.
    auto* translator = new QTranslator(&app);
    if (translator->load(name, folder) && app.installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

std::optional<QLocale> installTranslations(QCoreApplication& app, const QLocale& locale)
{
    // Not QTranslator::load(QLocale, …): it would pass over an English
    // "en-GB" first choice to a German second one.
    for (QString language : locale.uiLanguages()) {
        // An entry such as "en-GB" becomes "en_GB", the form these translation file names use.
        language.replace(u'-', u'_');
        if (QLocale(language).language() == QLocale::English)
            return std::nullopt;
        if (install(app, QStringLiteral("daxo_") + language, QStringLiteral(":/i18n"))) {
            // Qt's own translation is optional: if it fails to load, the application's language is
            // still returned.
            install(app, QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return QLocale(language);
        }
    }
    return std::nullopt;
}

} // namespace daxo::ui
