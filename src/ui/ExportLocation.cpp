#include "ui/ExportLocation.h"

#include "ui/Widgets.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace daxo::ui {

std::optional<ExportTarget> FileDialogExportLocation::chooseExport(QWidget* parent)
{
    const QString title = QStringLiteral("Export my data");
    QMessageBox box(QMessageBox::Question, title, QString(), QMessageBox::Cancel, parent);
    setMessageTexts(box, QStringLiteral("Export the sessions and blocks stored on this computer"),
                    QStringLiteral("As one JSON file, or as two CSV files (sessions.csv and blocks.csv) in a folder."));
    QPushButton* json = box.addButton(QStringLiteral("One JSON file…"), QMessageBox::AcceptRole);
    QPushButton* csv = box.addButton(QStringLiteral("Two CSV files…"), QMessageBox::AcceptRole);
    json->setAccessibleName(json->text());
    csv->setAccessibleName(csv->text());
    box.setDefaultButton(json);
    box.exec();

    if (box.clickedButton() == json) {
        const QString file = QFileDialog::getSaveFileName(
            parent, title, QDir::home().filePath(QStringLiteral("daxo-activity.json")), QStringLiteral("JSON (*.json)"));
        if (!file.isEmpty())
            return ExportTarget{dataexport::Format::json, file};
    } else if (box.clickedButton() == csv) {
        const QString folder = QFileDialog::getExistingDirectory(parent, title, QDir::homePath());
        if (!folder.isEmpty())
            return ExportTarget{dataexport::Format::csv, folder};
    }
    return std::nullopt;
}

} // namespace daxo::ui
