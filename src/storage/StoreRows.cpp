#include "storage/StoreRows.h"

#include "storage/SqliteError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <sqlite3.h>

namespace daxo {

// Constant-initialized, so the statements built from them at start-up may use them.
constinit const std::array<const char*, 17> sessionColumns = {
    "id", "appName", "bundleId", "title", "documentPath", "documentName", "url", "startedAt", "endedAt", "isFullScreen",
    "folderUuid", "confidence", "matchedTerms", "documentBasename", "basis", "ignored", "blockId"};

constinit const std::array<const char*, 14> blockColumns = {
    "clientBlockId", "startedAt", "endedAt", "appName", "appCategory", "folderUuid", "confidence",
    "matchedTerms", "documentBasename", "weightedConfidenceSeconds", "dirty", "uploadedAt", "rejectedReason",
    "coveredSeconds"};

QString dateText(const QDateTime& t)
{
    if (!t.isValid())
        throw sqlite::DatabaseError(SQLITE_MISMATCH, QStringLiteral("an invalid date cannot be stored"));
    const QDateTime utc = t.toUTC();
    const QDate d = utc.date();
    const QTime h = utc.time();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), h.hour(),
                  h.minute(), h.second(), h.msec());
    return QString::fromLatin1(text);
}

std::optional<QDateTime> dateFromText(QByteArrayView text)
{
    // Hand-parsed: reading thousands of rows must stay cheap.
    const qsizetype n = text.size();
    if (n != 19 && n != 23)
        return std::nullopt;
    const auto number = [&](qsizetype at, qsizetype digits) {
        int value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':'
        || (n == 23 && text[19] != '.'))
        return std::nullopt;
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const int msec = n == 23 ? number(20, 3) : 0;
    const QTime time(number(11, 2), number(14, 2), number(17, 2), msec);
    if (!date.isValid() || !time.isValid() || msec < 0)
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString termsText(const QStringList& terms)
{
    QJsonArray array;
    for (const QString& term : terms) {
        if (!term.isValidUtf16())
            return QStringLiteral("[]");
        array.append(term);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QStringList termsFromText(const QString& text)
{
    if (text == QLatin1String("[]"))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    QStringList terms;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isString())
            return {};
        terms.append(v.toString());
    }
    return terms;
}

SessionRow SessionRow::from(const Session& s)
{
    return {s.id, s.appName, s.bundleId, s.title, s.documentPath, s.documentName, s.url, s.startedAt, s.endedAt, s.isFullScreen,
            s.folderUuid, s.confidence, termsText(s.matchedTerms), s.documentBasename,
            s.basis ? std::optional(matchBasisWord(*s.basis)) : std::nullopt, s.ignored, s.blockId};
}

Session SessionRow::toSession() const
{
    return {id, appName, bundleId, title, documentPath, documentName, url, startedAt, endedAt, isFullScreen, folderUuid,
            confidence, termsFromText(matchedTerms), documentBasename,
            basis ? matchBasisFromWord(*basis) : std::nullopt, ignored, blockId};
}

BlockRow BlockRow::from(const ActivityBlock& b)
{
    return {b.clientBlockId, b.startedAt, b.endedAt, b.appName, b.appCategory, b.folderUuid, b.confidence,
            termsText(b.matchedTerms), b.documentBasename, b.weightedConfidenceSeconds, b.dirty, b.uploadedAt,
            b.rejectedReason, b.coveredSeconds};
}

ActivityBlock BlockRow::toBlock() const
{
    return {clientBlockId, startedAt, endedAt, appName, appCategory, folderUuid, confidence, termsFromText(matchedTerms),
            documentBasename, weightedConfidenceSeconds, dirty, uploadedAt, rejectedReason, coveredSeconds};
}

QString TextPool::text(QByteArrayView utf8)
{
    const std::string_view key(utf8.data(), size_t(utf8.size()));
    if (const auto it = m_texts.find(key); it != m_texts.end())
        return it->second;
    return m_texts.emplace(std::string(key), QString::fromUtf8(utf8)).first->second;
}

namespace {

using sqlite::Value;

Value cell(const QString& s) { return s; }
Value cell(const QDateTime& t) { return dateText(t); }
Value cell(bool b) { return qint64(b ? 1 : 0); }
Value cell(double d) { return d; }

template<typename T>
Value cell(const std::optional<T>& v)
{
    return v ? cell(*v) : Value{};
}

// Reads cells in column order, naming the column in any error.
class CellReader {
public:
    CellReader(const sqlite::Statement& statement, TextPool& pool, const char* table, const char* const* columns)
        : m_statement(statement), m_pool(pool), m_table(table), m_columns(columns)
    {
    }

    // Keys are unique: pooling them would only cost.
    QString key() { return m_statement.text(m_at++); }
    QString text() { return m_pool.text(m_statement.textView(m_at++)); }
    bool boolean() { return m_statement.integer(m_at++) != 0; }
    double real() { return m_statement.real(m_at++); }
    QDateTime date()
    {
        const auto d = dateFromText(m_statement.textView(m_at));
        if (!d)
            throw sqlite::DatabaseError(SQLITE_MISMATCH, QStringLiteral("%1.%2 holds no valid date")
                                                             .arg(QLatin1String(m_table), QLatin1String(m_columns[m_at])));
        ++m_at;
        return *d;
    }
    template<typename Read>
    auto optional(Read read) -> std::optional<decltype((this->*read)())>
    {
        if (m_statement.isNull(m_at)) {
            ++m_at;
            return std::nullopt;
        }
        return (this->*read)();
    }

private:
    const sqlite::Statement& m_statement;
    TextPool& m_pool;
    const char* m_table;
    const char* const* m_columns;
    int m_at = 0;
};

} // namespace

std::array<Value, 17> cellValues(const SessionRow& r)
{
    return {cell(r.id), cell(r.appName), cell(r.bundleId), cell(r.title), cell(r.documentPath), cell(r.documentName), cell(r.url),
            cell(r.startedAt), cell(r.endedAt), cell(r.isFullScreen), cell(r.folderUuid), cell(r.confidence),
            cell(r.matchedTerms), cell(r.documentBasename), cell(r.basis), cell(r.ignored), cell(r.blockId)};
}

std::array<Value, 14> cellValues(const BlockRow& r)
{
    return {cell(r.clientBlockId), cell(r.startedAt), cell(r.endedAt), cell(r.appName), cell(r.appCategory),
            cell(r.folderUuid), cell(r.confidence), cell(r.matchedTerms), cell(r.documentBasename),
            cell(r.weightedConfidenceSeconds), cell(r.dirty), cell(r.uploadedAt), cell(r.rejectedReason),
            cell(r.coveredSeconds)};
}

SessionRow readSessionRow(const sqlite::Statement& statement, TextPool& pool)
{
    CellReader c(statement, pool, "sessions", sessionColumns.data());
    SessionRow r;
    r.id = c.key();
    r.appName = c.text();
    r.bundleId = c.optional(&CellReader::text);
    r.title = c.text();
    r.documentPath = c.optional(&CellReader::text);
    r.documentName = c.optional(&CellReader::text);
    r.url = c.optional(&CellReader::text);
    r.startedAt = c.date();
    r.endedAt = c.date();
    r.isFullScreen = c.boolean();
    r.folderUuid = c.optional(&CellReader::text);
    r.confidence = c.optional(&CellReader::real);
    r.matchedTerms = c.text();
    r.documentBasename = c.optional(&CellReader::text);
    r.basis = c.optional(&CellReader::text);
    r.ignored = c.boolean();
    r.blockId = c.optional(&CellReader::text);
    return r;
}

BlockRow readBlockRow(const sqlite::Statement& statement, TextPool& pool)
{
    CellReader c(statement, pool, "blocks", blockColumns.data());
    BlockRow r;
    r.clientBlockId = c.key();
    r.startedAt = c.date();
    r.endedAt = c.date();
    r.appName = c.text();
    r.appCategory = c.text();
    r.folderUuid = c.text();
    r.confidence = c.real();
    r.matchedTerms = c.text();
    r.documentBasename = c.optional(&CellReader::text);
    r.weightedConfidenceSeconds = c.real();
    r.dirty = c.boolean();
    r.uploadedAt = c.optional(&CellReader::date);
    r.rejectedReason = c.optional(&CellReader::text);
    r.coveredSeconds = c.real();
    return r;
}

} // namespace daxo
