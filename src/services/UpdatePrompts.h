#pragma once

#include "backend/Wire.h"

#include <QString>

namespace daxo {

// The texts of one update alert, as the user reads them.
struct UpdateAlert {
    QString message;
    QString informativeText;

    bool operator==(const UpdateAlert&) const = default;
};

// How the update checker talks to the user. The desktop shows modal message
// boxes (bringing the application to the front first); daxoctl prints. Each
// call returns once the user has answered.
class UpdatePrompts {
public:
    enum class Answer { download, later };

    virtual ~UpdatePrompts() = default;
    // Buttons "Download" (the default) and "Later".
    virtual Answer offerUpdate(const UpdateAlert& alert, const wire::AppcastEntry& entry) = 0;
    // Only after a check the user asked for.
    virtual void reportUpToDate(const UpdateAlert& alert) = 0;
    virtual void reportCheckFailed(const UpdateAlert& alert) = 0;
};

} // namespace daxo
