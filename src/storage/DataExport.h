#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace daxo {

class Store;

// The user's copy of what this computer holds: every stored session and
// block, of every account, waiting or settled, as the database holds them.
namespace dataexport {

enum class Format {
    json,   // one file: {"sessions": [...], "blocks": [...]}
    csv,    // sessions.csv and blocks.csv in a folder, one column a field
};

inline const QString sessionsCsv = QStringLiteral("sessions.csv");
inline const QString blocksCsv = QStringLiteral("blocks.csv");

struct Exported {
    qsizetype sessions = 0;
    qsizetype blocks = 0;
    QStringList files;   // absolute paths
    bool operator==(const Exported&) const = default;
};

// The database could not be read or a file not written; the text says which
// and why, for the user.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Writes the JSON file at `path`, or the two CSV files into the folder
// `path`. A file is replaced only once it is written whole: after a failure
// no file is half-written and any earlier copy stays.
Exported write(Store& store, Format format, const QString& path);

} // namespace dataexport
} // namespace daxo
