#pragma once

#include "storage/DataExport.h"

#include <QCoreApplication>
#include <QString>
#include <optional>

class QWidget;

namespace daxo::ui {

// Where the user's data is exported: a JSON file, or a folder for the CSV files.
struct ExportTarget {
    dataexport::Format format = dataexport::Format::json;
    QString path;
    bool operator==(const ExportTarget&) const = default;
};

// Asks the user in which form and where to export. Tests answer in place of
// the dialogs.
class ExportLocation {
public:
    virtual ~ExportLocation() = default;
    // Absent when the user cancels.
    virtual std::optional<ExportTarget> chooseExport(QWidget* parent) = 0;
};

// The form from a message box, then the file or folder from the desktop's
// file dialog.
class FileDialogExportLocation final : public ExportLocation {
    Q_DECLARE_TR_FUNCTIONS(daxo::ui::FileDialogExportLocation)

public:
    std::optional<ExportTarget> chooseExport(QWidget* parent) override;
};

} // namespace daxo::ui
