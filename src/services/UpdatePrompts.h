#pragma once

#include "backend/Wire.h"

#include <QString>

namespace daxo {

// The texts of one update alert, as the user reads them, and whether it
// offers the download.
struct UpdateAlert {
    QString message;
    QString informativeText;
    bool offersDownload = true;

    bool operator==(const UpdateAlert&) const = default;
};

// How the update checker talks to the user. After a check the user asked for,
// the desktop shows modal message boxes (bringing the application to the front
// first); daxoctl prints. Each such call returns once the user has answered.
class UpdatePrompts {
public:
    enum class Answer { download, later };

    virtual ~UpdatePrompts() = default;
    // Buttons "Download" (the default) and "Later"; only an "OK" when the
    // alert offers no download.
    virtual Answer offerUpdate(const UpdateAlert& alert, const wire::AppcastEntry& entry) = 0;
    // A check of the checker's own found a newer version: told beside the
    // user's work, never taking the focus, and not waited for.
    virtual void announceUpdate(const UpdateAlert& alert) = 0;
    // Only after a check the user asked for.
    virtual void reportUpToDate(const UpdateAlert& alert) = 0;
    virtual void reportCheckFailed(const UpdateAlert& alert) = 0;
};

} // namespace daxo
