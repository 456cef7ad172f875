#pragma once

#include "sessions/ActivityBlock.h"
#include "sessions/Session.h"
#include "sessions/SessionSpan.h"
#include "storage/SqliteStatement.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The rows of the "sessions" and "blocks" tables and the cell encodings that
// every reader and writer of the database file shares.
namespace daxo {

// "yyyy-MM-dd HH:mm:ss.SSS" in UTC, so that dates order correctly as text.
// Throws sqlite::DatabaseError for an invalid date.
QString dateText(const QDateTime& t);
// Reads the form above (the fraction may be absent); anything else is absent.
std::optional<QDateTime> dateFromText(QByteArrayView text);

// A compact JSON array of strings; "[]" when the list cannot be encoded.
QString termsText(const QStringList& terms);
// Anything that is not a JSON array of strings reads as an empty list.
QStringList termsFromText(const QString& text);

struct SessionRow {
    QString id;
    QString appName;
    std::optional<QString> bundleId;
    QString title;
    std::optional<QString> documentPath;
    std::optional<QString> documentName;
    std::optional<QString> url;
    QDateTime startedAt;
    QDateTime endedAt;
    bool isFullScreen = false;
    std::optional<QString> folderUuid;
    std::optional<double> confidence;
    QString matchedTerms = QStringLiteral("[]");
    std::optional<QString> documentBasename;
    std::optional<QString> basis;
    bool ignored = false;
    std::optional<QString> blockId;
    std::optional<QString> account;
    bool pending = false;

    static SessionRow from(const Session& session);
    Session toSession() &&;
    bool operator==(const SessionRow&) const = default;
};

struct BlockRow {
    QString clientBlockId;
    QDateTime startedAt;
    QDateTime endedAt;
    QString appName;
    QString appCategory;
    QString folderUuid;
    double confidence = 0;
    QString matchedTerms = QStringLiteral("[]");
    std::optional<QString> documentBasename;
    double weightedConfidenceSeconds = 0;
    bool dirty = true;
    std::optional<QDateTime> uploadedAt;
    std::optional<QString> rejectedReason;
    double coveredSeconds = 0;
    std::optional<QString> account;

    static BlockRow from(const ActivityBlock& block);
    ActivityBlock toBlock() &&;
    bool operator==(const BlockRow&) const = default;
};

// Equal cells read by one query share one string, so that a long result of
// similar rows (one window, many sessions) costs few allocations.
class TextPool {
public:
    QString text(QByteArrayView utf8);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

// Column names in table order; values and reads follow the same order.
extern const std::array<const char*, 19> sessionColumns;
extern const std::array<const char*, 15> blockColumns;
// The columns of a session's span, in the order readSpanRow reads them.
extern const std::array<const char*, 4> spanColumns;

std::array<sqlite::Value, 19> cellValues(const SessionRow& row);
std::array<sqlite::Value, 15> cellValues(const BlockRow& row);
// Reads the current row of a statement that selected the columns above.
SessionRow readSessionRow(const sqlite::Statement& statement, TextPool& pool);
BlockRow readBlockRow(const sqlite::Statement& statement, TextPool& pool);
SessionSpan readSpanRow(const sqlite::Statement& statement, TextPool& pool);

} // namespace daxo
