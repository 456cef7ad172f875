#pragma once

#include "services/UpdatePrompts.h"

#include <QCoreApplication>

namespace daxo {
class DesktopNotifications;
}

namespace daxo::ui {

// The update checker's alerts: modal message boxes for the checks the user
// asks for, and a desktop notification for the checker's own.
class MessageBoxPrompts final : public UpdatePrompts {
    Q_DECLARE_TR_FUNCTIONS(daxo::ui::MessageBoxPrompts)

public:
    // The action keys of the notification: its "Download" button and a
    // click on the notice itself.
    static inline const QString downloadAction = QStringLiteral("download");
    static inline const QString openAction = QStringLiteral("default");

    explicit MessageBoxPrompts(DesktopNotifications& notifications) : m_notifications(notifications) {}

    Answer offerUpdate(const UpdateAlert& alert, const wire::AppcastEntry& entry) override;
    void announceUpdate(const UpdateAlert& alert) override;
    void reportUpToDate(const UpdateAlert& alert) override;
    void reportCheckFailed(const UpdateAlert& alert) override;

private:
    DesktopNotifications& m_notifications;
};

} // namespace daxo::ui
