/*
 * Asks in a message box whether to export as JSON or CSV, then asks the desktop file dialog for a
 * file or folder. Any cancel along the way, in either the box or a dialog, ends with no target.
 */
#include "ui/ExportLocation.h"

#include "ui/Widgets.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace daxo::ui {

std::optional<ExportTarget> FileDialogExportLocation::chooseExport(QWidget* parent)
{
    const QString title = tr("Export my data");
    QMessageBox box(QMessageBox::Question, title, QString(), QMessageBox::Cancel, parent);
    setMessageTexts(box, tr("Export the sessions and blocks stored on this computer"),
                    tr("As one JSON file, or as two CSV files (sessions.csv and blocks.csv) in a folder."));
    QPushButton* json = box.addButton(tr("One JSON file…"), QMessageBox::AcceptRole);
    QPushButton* csv = box.addButton(tr("Two CSV files…"), QMessageBox::AcceptRole);
    json->setAccessibleName(json->text());
    csv->setAccessibleName(csv->text());
    box.setDefaultButton(json);
    box.exec();

    // Closing the box or choosing Cancel matches neither button and falls through to no target.
    if (box.clickedButton() == json) {
        // A file name is proposed in the home folder and filtered to .json, though the user can
        // type any name.
        const QString file = QFileDialog::getSaveFileName(
            parent, title, QDir::home().filePath(QStringLiteral("daxo-activity.json")), QStringLiteral("JSON (*.json)"));
        // The dialog returns an empty string when cancelled.
        if (!file.isEmpty())
            return ExportTarget{dataexport::Format::json, file};
    } else if (box.clickedButton() == csv) {
        // CSV needs an existing folder, which will hold sessions.csv and blocks.csv.
        const QString folder = QFileDialog::getExistingDirectory(parent, title, QDir::homePath());
        if (!folder.isEmpty())
            return ExportTarget{dataexport::Format::csv, folder};
    }
    return std::nullopt;
}

} // namespace daxo::ui
