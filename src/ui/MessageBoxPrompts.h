#pragma once

#include "services/UpdatePrompts.h"

namespace daxo::ui {

// The update checker's alerts as modal message boxes.
class MessageBoxPrompts final : public UpdatePrompts {
public:
    Answer offerUpdate(const UpdateAlert& alert, const wire::AppcastEntry& entry) override;
    void reportUpToDate(const UpdateAlert& alert) override;
    void reportCheckFailed(const UpdateAlert& alert) override;
};

} // namespace daxo::ui
