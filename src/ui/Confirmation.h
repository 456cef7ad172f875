#pragma once

#include <QString>

class QWidget;

namespace daxo::ui {

// Asks before something that cannot be undone, and tells what the user must
// read before going on. Tests answer in place of the user.
class Confirmation {
public:
    virtual ~Confirmation() = default;
    // True when the user chose `action`; cancelling gives false.
    virtual bool confirmDestructive(QWidget* parent, const QString& title, const QString& message,
                                    const QString& action) = 0;
    // Shows `message` with `details` under `title`; with an `action`, also
    // offers it. True when the user chose the action.
    virtual bool inform(QWidget* parent, const QString& title, const QString& message, const QString& details,
                        const QString& action = QString()) = 0;
};

// Modal message boxes: the destructive action and Cancel, Cancel the default;
// a notice with OK and the action offered.
class MessageBoxConfirmation final : public Confirmation {
public:
    bool confirmDestructive(QWidget* parent, const QString& title, const QString& message,
                            const QString& action) override;
    bool inform(QWidget* parent, const QString& title, const QString& message, const QString& details,
                const QString& action) override;
};

} // namespace daxo::ui
