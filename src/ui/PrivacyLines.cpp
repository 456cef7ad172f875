#include "ui/PrivacyLines.h"

namespace daxo::ui {

const QStringList& privacyLines()
{
    static const QStringList lines{
        QStringLiteral("Metadata only. No screenshots, no keystrokes, no page or document content, no audio."),
        QStringLiteral("Only apps you allow are sampled. Private and incognito windows are never sampled."),
        QStringLiteral("Raw activity stays on this device and is deleted after 14 days. Only work DAXO could "
                       "match to one of your projects is sent, as a project, an app name, a duration, and the "
                       "words that matched."),
        QStringLiteral("Studio admins see the hours you accept, never your activity."),
        // The web application's page and this computer's own tab both revoke it.
        QStringLiteral("Pause any time. Delete everything any time. Revoke this device in the Devices tab of DAXO "
                       "Settings, or under Settings › Time in the DAXO web app."),
    };
    return lines;
}

} // namespace daxo::ui
