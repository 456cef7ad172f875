#include "storage/DataExport.h"

#include "common/Csv.h"
#include "storage/RecordJson.h"
#include "storage/SqliteError.h"
#include "storage/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>
#include <memory>

namespace daxo::dataexport {

namespace {

struct Contents {
    QList<Session> sessions;
    QList<ActivityBlock> blocks;
};

Contents readAll(Store& store)
{
    const QDateTime always = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    try {
        return {store.sessions(always), store.blocks(always)};
    } catch (const sqlite::DatabaseError& e) {
        throw ExportError(
            QCoreApplication::translate("DataExport", "The database could not be read: %1").arg(e.message()));
    }
}

// Opened for writing beside its final place; nothing shows at `path` until
// commit(). Unbuffered: QSaveFile forgets a failure to write out its buffer
// when it commits, and would put an empty file in place of the old one.
ExportError notWritten(const QString& path, const QString& reason)
{
    return ExportError(QCoreApplication::translate("DataExport", "%1 could not be written: %2").arg(path, reason));
}

std::unique_ptr<QSaveFile> startFile(const QString& path)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw notWritten(path, file->errorString());
    return file;
}

void put(QSaveFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        throw notWritten(file.fileName(), file.errorString());
}

void commit(QSaveFile& file)
{
    if (!file.commit())
        throw notWritten(file.fileName(), file.errorString());
}

template<typename Record>
QByteArray jsonArray(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& r : records)
        array.append(records::toJson(r));
    return QJsonDocument(array).toJson(QJsonDocument::Indented).trimmed();
}

// A cell as the database holds the value: matched terms (which may hold
// blanks and commas: a rule's file name) as a JSON array, nothing for an
// absent value.
QString cell(const QJsonValue& value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

template<typename Record>
QByteArray csvTable(const QList<Record>& records)
{
    QStringList header;
    for (const auto& field : records::fields(Record{}))
        header.append(field.first);
    QString text = csv::line(header) + QStringLiteral("\r\n");
    for (const Record& r : records) {
        QStringList cells;
        for (const auto& field : records::fields(r))
            cells.append(cell(field.second));
        text += csv::line(cells) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

} // namespace

ExportError::ExportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

Exported write(Store& store, Format format, const QString& path)
{
    const Contents contents = readAll(store);
    Exported exported{contents.sessions.size(), contents.blocks.size(), {}};
    if (format == Format::json) {
        const QString file = QFileInfo(path).absoluteFilePath();
        auto out = startFile(file);
        put(*out, "{\n\"sessions\": " + jsonArray(contents.sessions) + ",\n\"blocks\": " + jsonArray(contents.blocks)
                      + "\n}\n");
        commit(*out);
        exported.files = {file};
        return exported;
    }
    const QDir folder(path);
    exported.files = {folder.absoluteFilePath(sessionsCsv), folder.absoluteFilePath(blocksCsv)};
    // Both written before either replaces what was there.
    auto sessions = startFile(exported.files[0]);
    auto blocks = startFile(exported.files[1]);
    put(*sessions, csvTable(contents.sessions));
    put(*blocks, csvTable(contents.blocks));
    commit(*sessions);
    commit(*blocks);
    return exported;
}

} // namespace daxo::dataexport
