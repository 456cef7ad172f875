/*
 * Turns the update checker's alerts into interaction. Each modal box runs its own nested event
 * loop until it closes, and offerUpdate reports which button ended it. announceUpdate instead
 * posts a notice and returns at once. Clicks on that notice come back to Shell as action keys. All
 * texts pass through setMessageTexts, so they are shown as escaped plain text.
 */
#include "ui/MessageBoxPrompts.h"

#include "app/DesktopNotifications.h"
#include "ui/Widgets.h"

#include <QMessageBox>
#include <QPushButton>

namespace daxo::ui {

namespace {

// The up-to-date and failed-check reports share this box and differ only in its icon; exec blocks
// until OK is pressed.
void inform(const UpdateAlert& alert, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("DAXO"), QString(), QMessageBox::Ok);
    setMessageTexts(box, alert.message, alert.informativeText);
    box.activateWindow();
    box.exec();
}

} // namespace

UpdatePrompts::Answer MessageBoxPrompts::offerUpdate(const UpdateAlert& alert, const wire::AppcastEntry&)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("DAXO"), QString());
    setMessageTexts(box, alert.message, alert.informativeText);
    // With no download to offer, the box has only OK and the answer is always later.
    if (!alert.offersDownload) {
        box.addButton(QMessageBox::Ok);
        box.activateWindow();
        box.exec();
        return Answer::later;
    }
    QPushButton* download = box.addButton(tr("Download"), QMessageBox::AcceptRole);
    box.addButton(tr("Later"), QMessageBox::RejectRole);
    box.setDefaultButton(download);
    box.activateWindow();
    box.exec();
    // Any way of closing other than the Download button, including Later, counts as later.
    return box.clickedButton() == download ? Answer::download : Answer::later;
}

void MessageBoxPrompts::announceUpdate(const UpdateAlert& alert)
{
    // The click on the notice itself is always offered; the Download action is added only when the
    // alert offers a download.
    QStringList actions{openAction, tr("Open DAXO")};
    if (alert.offersDownload)
        actions << downloadAction << tr("Download");
    m_notifications.show(alert.message, alert.informativeText, actions);
}

void MessageBoxPrompts::reportUpToDate(const UpdateAlert& alert)
{
    inform(alert, QMessageBox::Information);
}

void MessageBoxPrompts::reportCheckFailed(const UpdateAlert& alert)
{
    inform(alert, QMessageBox::Warning);
}

} // namespace daxo::ui
