/*
 * Returns the privacy statements as translated sentences, in a fixed order. Each one is looked up
 * when the function is called, so a translator installed before the call applies.
 */
#include "ui/PrivacyLines.h"

#include <QCoreApplication>

namespace daxo::ui {

QStringList privacyLines()
{
    // The context is a fixed string, not a class, so translators find these lines under
    // PrivacyLines; changing a source sentence leaves it without its existing translation.
    return {
        QCoreApplication::translate(
            "PrivacyLines", "Metadata only. No screenshots, no keystrokes, no page or document content, no audio."),
        QCoreApplication::translate(
            "PrivacyLines", "Only apps you allow are sampled. Private and incognito windows are never sampled."),
        QCoreApplication::translate(
            "PrivacyLines", "Raw activity stays on this device and is deleted after 14 days. Only work DAXO could "
                            "match to one of your projects is sent, as a project, an app name, a duration, and the "
                            "words that matched."),
        QCoreApplication::translate("PrivacyLines", "Studio admins see the hours you accept, never your activity."),
        // The web application's page and this computer's own tab both revoke it.
        QCoreApplication::translate(
            "PrivacyLines", "Pause any time. Delete everything any time. Revoke this device in the Devices tab of DAXO "
                            "Settings, or under Settings › Time in the DAXO web app."),
    };
}

} // namespace daxo::ui
