#pragma once

#include <QString>

class QWidget;

namespace daxo::ui {

// Asks before something that cannot be undone. Tests answer in place of the user.
class Confirmation {
public:
    virtual ~Confirmation() = default;
    // True when the user chose `action`; cancelling gives false.
    virtual bool confirmDestructive(QWidget* parent, const QString& title, const QString& message,
                                    const QString& action) = 0;
};

// A modal message box with the destructive action and Cancel, Cancel the default.
class MessageBoxConfirmation final : public Confirmation {
public:
    bool confirmDestructive(QWidget* parent, const QString& title, const QString& message,
                            const QString& action) override;
};

} // namespace daxo::ui
