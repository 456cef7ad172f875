#include "ui/Confirmation.h"

#include "ui/Widgets.h"

#include <QMessageBox>
#include <QPushButton>

namespace daxo::ui {

bool MessageBoxConfirmation::confirmDestructive(QWidget* parent, const QString& title, const QString& message,
                                                const QString& action)
{
    QMessageBox box(QMessageBox::Warning, title, QString(), QMessageBox::Cancel, parent);
    setMessageTexts(box, title, message);
    QPushButton* destroy = box.addButton(action, QMessageBox::DestructiveRole);
    destroy->setAccessibleName(action);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == destroy;
}

} // namespace daxo::ui
