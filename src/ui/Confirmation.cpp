/*
 * Implements the Confirmation prompts with modal QMessageBoxes. Each method runs its box with
 * exec() and reports only whether the user clicked the offered button.
 */
#include "ui/Confirmation.h"

#include "ui/Widgets.h"

#include <QMessageBox>
#include <QPushButton>

namespace daxo::ui {

bool MessageBoxConfirmation::confirmDestructive(QWidget* parent, const QString& title, const QString& message,
                                                const QString& action)
{
    // Cancel is the only standard button, so the destructive action appears only as the added
    // button.
    QMessageBox box(QMessageBox::Warning, title, QString(), QMessageBox::Cancel, parent);
    setMessageTexts(box, title, message);
    QPushButton* destroy = box.addButton(action, QMessageBox::DestructiveRole);
    destroy->setAccessibleName(action);
    // Cancel is the default so that pressing Enter never performs the destructive action. Escape
    // or closing the box also ends in false.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == destroy;
}

bool MessageBoxConfirmation::inform(QWidget* parent, const QString& title, const QString& message,
                                    const QString& details, const QString& action)
{
    QMessageBox box(QMessageBox::Information, title, QString(), QMessageBox::Ok, parent);
    setMessageTexts(box, message, details);
    // With no action, offered stays null, so OK or closing the box always returns false.
    const QPushButton* offered = action.isEmpty() ? nullptr : box.addButton(action, QMessageBox::AcceptRole);
    box.exec();
    return offered && box.clickedButton() == offered;
}

} // namespace daxo::ui
