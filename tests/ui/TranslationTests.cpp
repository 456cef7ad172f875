/*
 * Checks that installing German translations changes what the user reads in the panel, the general
 * settings, the onboarding done step and the status line. English, the C locale and Japanese
 * install no translator and show the English texts. Each test holds a Language for its whole body,
 * so the translators it installed are gone before the next test begins.
 */
#include "app/StatusText.h"
#include "ui/onboarding/DoneStep.h"
#include "ui/panel/PanelContent.h"
#include "ui/panel/PanelView.h"
#include "ui/settings/GeneralSettings.h"
#include "ui/Translations.h"

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::ui;
using daxo::test::button;

namespace {

// The translators a test installs, removed again when it ends.
struct Language {
    // True when installTranslations returned a value. The last test expects no value for English,
    // C and Japanese.
    bool installed;
    explicit Language(const QLocale& locale) : installed(installTranslations(*qApp, locale).has_value()) {}
    ~Language()
    {
        // Removes and deletes every QTranslator that is a child of the application. Without this,
        // the German texts would leak into later tests.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

const QLocale german(QLocale::German, QLocale::Germany);

// A signed-in, onboarded panel tracking Inkscape, with one unattributed file worth 720 seconds (12
// minutes) today. It is rendered for the given locale so that date and number formats follow it.
PanelContent trackingPanel(const QLocale& locale)
{
    PanelInputs in;
    in.signedIn = true;
    in.needsOnboarding = false;
    in.status = SamplerStatus::tracking(QStringLiteral("Inkscape"));
    in.hasProjects = true;
    UnattributedGroup group;
    group.key = QStringLiteral("Inkscape|a.svg");
    group.appName = QStringLiteral("Inkscape");
    group.detail = QStringLiteral("a.svg");
    group.seconds = 720;
    in.unattributed = {group};
    in.todayUnattributedSeconds = 720;
    in.version = QStringLiteral("0.1.0");
    return panelContent(in, locale);
}

} // namespace

TEST(Translations, TheUsersGermanShowsThePanelInGerman)
{
    const Language language(german);
    ASSERT_TRUE(language.installed);
    PanelView view;
    view.setContent(trackingPanel(german));
    const QStringList shown = test::texts(view);
    for (const char* text : {"HEUTE", "NICHT ZUGEORDNET", "Heute noch keine zugeordnete Arbeit.", "Zuordnen",
                             "Bleibt auf diesem Computer. Wird nie hochgeladen.", "Pausieren", "Diese Woche",
                             "Einstellungen…", "Nach Updates suchen…", "DAXO beenden"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text << "\n" << shown.join(u'\n').toStdString();
    // The English heading must be gone, which shows the translation replaced the text rather than
    // adding to it.
    EXPECT_FALSE(shown.contains(QStringLiteral("TODAY")));
}

TEST(Translations, SettingsAndOnboardingSpeakGermanToo)
{
    const Language language(german);
    ASSERT_TRUE(language.installed);
    test::TempSettings settings;
    GeneralSettings general(*settings.model, nullptr);
    const QStringList settingsTexts = test::texts(general);
    for (const char* text : {"Arbeitszeit", "Nur während der Arbeitszeit erfassen", "DAXO bei der Anmeldung starten",
                             "Mo", "Di", "Von", "Bis"})
        EXPECT_TRUE(settingsTexts.contains(QString::fromUtf8(text))) << text;
    // The address passed in is the one that must appear inside the translated sentence below.
    DoneStep done(QStringLiteral("daxo.app/time"));
    ASSERT_NE(button(&done, QStringLiteral("Erfassung starten")), nullptr);
    EXPECT_TRUE(test::texts(done).contains(QStringLiteral(
        "DAXO sitzt jetzt in Ihrer Systemleiste. Heute Abend entwirft es die Stunden, in denen es Sie arbeiten sah, "
        "und Sie prüfen sie unter daxo.app/time. Abgerechnet wird nichts, bevor Sie es annehmen.")));
}

TEST(Translations, TextsOutsideWidgetsAreTranslatedWhereTheyAreMade)
{
    const Language language(german);
    StatusText::Inputs in;
    // Default Inputs are signed out, which the German status line renders as "Abgemeldet".
    EXPECT_EQ(StatusText::statusLine(in, german), QStringLiteral("Abgemeldet"));
    in.signedIn = true;
    in.needsOnboarding = false;
    in.status = SamplerStatus::tracking(QStringLiteral("Inkscape"));
    EXPECT_EQ(StatusText::statusLine(in, german), QStringLiteral("Erfasse Inkscape"));
}

TEST(Translations, EnglishNeedsNoTranslatorAndOtherLanguagesFallBackToIt)
{
    // Each iteration builds its own Language, whose destructor runs before the next locale is
    // tried. The check that the application has no translator children therefore sees only that
    // locale's result.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale::c(),
                                  QLocale(QLocale::Japanese, QLocale::Japan)}) {
        const Language language(locale);
        EXPECT_FALSE(language.installed) << locale.name().toStdString();
        EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
        PanelView view;
        view.setContent(trackingPanel(locale));
        EXPECT_TRUE(test::texts(view).contains(QStringLiteral("TODAY")));
    }
}
