#include "ui/Words.h"

#include <QHash>

namespace daxo::ui {

namespace {

// The original wording, and this desktop's.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> words{
        {QStringLiteral("this Mac"), QStringLiteral("this computer")},
        {QStringLiteral("On this Mac"), QStringLiteral("On this computer")},
        {QStringLiteral("Stays on this Mac."), QStringLiteral("Stays on this computer.")},
        {QStringLiteral("DAXO now sits in your menu bar. Tonight it drafts the hours it saw you work, "
                        "and you review them at %1/time. Nothing is billed until you accept it."),
         QStringLiteral("DAXO now sits in your system tray. Tonight it drafts the hours it saw you work, "
                        "and you review them at %1. Nothing is billed until you accept it.")},
        {QStringLiteral("Removes every session, block, synced project name and rule from this Mac, forgets "
                        "the sign-in, and resets settings. Nothing already accepted at /time is affected."),
         QStringLiteral("Removes every session, block, synced project name and rule from this computer, "
                        "forgets the sign-in, and resets settings. Nothing already accepted at /time is affected.")},
        {QStringLiteral("Allow Accessibility"), QStringLiteral("Allow accessibility access")},
        {QStringLiteral("DAXO needs the Accessibility permission to read the title of the window you're working "
                        "in (for example “Henderson_kitchen.skp”). That is how it knows which project you're on. "
                        "It does not use Screen Recording and never reads what is inside a window."),
         QStringLiteral("DAXO reads the title of the window you're working in (for example "
                        "“Henderson_kitchen.skp”); that is how it knows which project you're on. Window titles "
                        "come from the desktop. Page addresses and document names come through the desktop's "
                        "accessibility interface, which browsers and editors only offer while it is on. DAXO "
                        "takes no screenshots and never reads what is inside a window.")},
        {QStringLiteral("System Settings › Privacy & Security › Accessibility › switch on DAXO."),
         QStringLiteral("Turn on the desktop's accessibility support here or in your desktop's accessibility "
                        "settings, then restart your browsers.")},
        {QStringLiteral("Open System Settings"), QStringLiteral("Turn on accessibility")},
        {QStringLiteral("Open Accessibility settings"), QStringLiteral("Open accessibility settings")},
    };
    return words;
}

} // namespace

QString said(const QString& text)
{
    return table().value(text, text);
}

} // namespace daxo::ui
