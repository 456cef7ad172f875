/*
 * Converts sessions and activity blocks to and from the rows of the database. Dates are stored as
 * fixed-width UTC text, and matched terms as a compact JSON array. Writing goes through
 * cellValues, which turns each row field into a sqlite::Value. Reading goes through CellReader,
 * which walks a statement's columns by a running index and pools repeated text. Because of that
 * index, the order of the column arrays, of cellValues and of each read function must stay the
 * same, or every later field reads the wrong cell.
 */
#include "storage/StoreRows.h"

#include "storage/SqliteError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <sqlite3.h>

namespace daxo {

// Constant-initialized, so the statements built from them at start-up may use them.
constinit const std::array<const char*, 19> sessionColumns = {
    "id", "appName", "bundleId", "title", "documentPath", "documentName", "url", "startedAt", "endedAt", "isFullScreen",
    "folderUuid", "confidence", "matchedTerms", "documentBasename", "basis", "ignored", "blockId", "account",
    "pending"};

// Its order must match both cellValues(const BlockRow&) and readBlockRow, column for column.
constinit const std::array<const char*, 15> blockColumns = {
    "clientBlockId", "startedAt", "endedAt", "appName", "appCategory", "folderUuid", "confidence",
    "matchedTerms", "documentBasename", "weightedConfidenceSeconds", "dirty", "uploadedAt", "rejectedReason",
    "coveredSeconds", "account"};

// Only these four columns are read, so errors from readSpanRow name them by this array's indices.
constinit const std::array<const char*, 4> spanColumns = {"startedAt", "endedAt", "folderUuid", "ignored"};

QString dateText(const QDateTime& t)
{
    // The check comes before toUTC and formatting, so an invalid date never reaches the file as
    // text.
    if (!t.isValid())
        throw sqlite::DatabaseError(SQLITE_MISMATCH, QStringLiteral("an invalid date cannot be stored"));
    const QDateTime utc = t.toUTC();
    const QDate d = utc.date();
    const QTime h = utc.time();
    char text[40];
    // "%04d" zero-pads the year to four digits, which keeps the text the same width so it sorts
    // like the date. The result is 23 characters long, the longer of the two lengths dateFromText
    // accepts.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), h.hour(),
                  h.minute(), h.second(), h.msec());
    return QString::fromLatin1(text);
}

namespace {

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month is 1 to 12, so m - 1 indexes the table. Callers check the month range before calling.
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 daysSinceEpoch(int y, int m, int d)
{
    // January and February count as months 11 and 12 of the previous year, so the leap day falls
    // at the end of the year. Year is at least 1, so y stays at least 0 and integer division acts
    // as floor. Worked example, 1970-01-01: y=1969, era=4, yearOfEra=369, dayOfYear=306,
    // dayOfEra=135080, and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<QDateTime> dateFromText(QByteArrayView text)
{
    // Hand-parsed into milliseconds, without QDate and QTime: reading
    // thousands of rows must stay cheap.
    const qsizetype n = text.size();
    // The fixed lengths, 19 without milliseconds and 23 with, let every field be read at a fixed
    // offset.
    if (n != 19 && n != 23)
        return std::nullopt;
    bool digits = true;
    // The lambda keeps accumulating even when it meets a non-digit. The shared digits flag records
    // the failure, and it is checked once after every field has been read.
    const auto number = [&](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            digits = digits && text[i] >= '0' && text[i] <= '9';
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // Separators are checked before any number is parsed, so a malformed text is rejected early.
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':'
        || (n == 23 && text[19] != '.'))
        return std::nullopt;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int msec = n == 23 ? number(20, 3) : 0;
    // Year 0 does not exist in the calendar the dates are written in.
    if (!digits || year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;
    // No time-zone step is needed, because the text is always UTC.
    const qint64 seconds = daysSinceEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + msec, Qt::UTC);
}

QString termsText(const QStringList& terms)
{
    QJsonArray array;
    for (const QString& term : terms) {
        // A single term that is not valid UTF-16 makes the whole list encode as "[]", not just
        // that term.
        if (!term.isValidUtf16())
            return QStringLiteral("[]");
        array.append(term);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

namespace {

// The compact form termsText writes, read without a JSON parser: strings
// without escapes or control characters, between commas. Absent for any
// other text, which the JSON parser then reads.
std::optional<QStringList> compactTerms(QStringView text)
{
    // end is the index of the closing bracket. For "[]", end is 1, the loop does not run, and the
    // result is an empty list.
    const qsizetype end = text.size() - 1;
    if (end < 1 || text[0] != u'[' || text[end] != u']')
        return std::nullopt;
    QStringList terms;
    for (qsizetype i = 1; i < end;) {
        if (text[i] != u'"')
            return std::nullopt;
        const qsizetype start = ++i;
        while (i < end && text[i] != u'"') {
            // An escape or a control character sends the text to the JSON parser, which knows how
            // to decode it.
            if (text[i] == u'\\' || text[i].unicode() < 0x20)
                return std::nullopt;
            ++i;
        }
        if (i == end)
            return std::nullopt;
        terms.append(text.sliced(start, i - start).toString());
        // After a string, either the bracket follows or a comma and another string follow. In
        // "[\"a\",]" the comma is followed directly by the bracket, so ++i == end and the text is
        // rejected.
        if (++i < end && (text[i] != u',' || ++i == end))
            return std::nullopt;
    }
    return terms;
}

} // namespace

QStringList termsFromText(const QString& text)
{
    if (auto terms = compactTerms(text))
        return *terms;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    QStringList terms;
    // A document that is not an array yields an empty array, and so an empty list.
    for (const QJsonValue& v : doc.array()) {
        // One element that is not a string empties the whole list rather than dropping that
        // element.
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
            s.basis ? std::optional(matchBasisWord(*s.basis)) : std::nullopt, s.ignored, s.blockId, s.account,
            s.pending};
}

// It is rvalue-qualified because it moves the strings out of the row, which is left unusable. Call
// it on a temporary or on std::move(row).
Session SessionRow::toSession() &&
{
    return {std::move(id), std::move(appName), std::move(bundleId), std::move(title), std::move(documentPath),
            std::move(documentName), std::move(url), std::move(startedAt), std::move(endedAt), isFullScreen,
            std::move(folderUuid), confidence, termsFromText(matchedTerms), std::move(documentBasename),
            basis ? matchBasisFromWord(*basis) : std::nullopt, ignored, std::move(blockId), std::move(account), pending};
}

BlockRow BlockRow::from(const ActivityBlock& b)
{
    return {b.clientBlockId, b.startedAt, b.endedAt, b.appName, b.appCategory, b.folderUuid, b.confidence,
            termsText(b.matchedTerms), b.documentBasename, b.weightedConfidenceSeconds, b.dirty, b.uploadedAt,
            b.rejectedReason, b.coveredSeconds, b.account};
}

ActivityBlock BlockRow::toBlock() &&
{
    return {std::move(clientBlockId), std::move(startedAt), std::move(endedAt), std::move(appName),
            std::move(appCategory), std::move(folderUuid), confidence, termsFromText(matchedTerms),
            std::move(documentBasename), weightedConfidenceSeconds, dirty, std::move(uploadedAt),
            std::move(rejectedReason), coveredSeconds, std::move(account)};
}

QString TextPool::text(QByteArrayView utf8)
{
    const std::string_view key(utf8.data(), size_t(utf8.size()));
    // The transparent hash and std::equal_to<> let a std::string_view find a std::string key. A
    // repeated cell therefore costs no allocation; only a new text copies its key and decodes it.
    if (const auto it = m_texts.find(key); it != m_texts.end())
        return it->second;
    return m_texts.emplace(std::string(key), QString::fromUtf8(utf8)).first->second;
}

namespace {

using sqlite::Value;

Value cell(const QString& s) { return s; }
Value cell(const QDateTime& t) { return dateText(t); }
// Booleans are stored as the integers 0 and 1.
Value cell(bool b) { return qint64(b ? 1 : 0); }
Value cell(double d) { return d; }

template<typename T>
Value cell(const std::optional<T>& v)
{
    // An empty optional becomes a default-constructed Value, so an absent field is written as that
    // value rather than as text.
    return v ? cell(*v) : Value{};
}

// Reads cells in column order, naming the column in any error.
class CellReader {
public:
    // columns must outlive the reader and list the selected columns in the order they are read.
    // table and columns are used only to name a column in an error.
    CellReader(const sqlite::Statement& statement, TextPool& pool, const char* table, const char* const* columns)
        : m_statement(statement), m_pool(pool), m_table(table), m_columns(columns)
    {
    }

    // Keys are unique: pooling them would only cost.
    QString key() { return m_statement.text(m_at++); }
    // m_at++ means each call consumes exactly one column. Skipping a call shifts every later field
    // by one.
    QString text() { return m_pool.text(m_statement.textView(m_at++)); }
    // SQLite gives no text for NULL alone: no second call asks the type.
    std::optional<QString> optionalText()
    {
        const QByteArrayView utf8 = m_statement.textView(m_at++);
        if (utf8.isNull())
            return std::nullopt;
        return m_pool.text(utf8);
    }
    bool boolean() { return m_statement.integer(m_at++) != 0; }
    double real() { return m_statement.real(m_at++); }
    QDateTime date()
    {
        // m_at is advanced only after a successful parse, so the error names the column that
        // failed.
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
        // NULL is tested without consuming the column. The wrapped read then consumes it, so both
        // paths advance by exactly one.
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

std::array<Value, 19> cellValues(const SessionRow& r)
{
    return {cell(r.id), cell(r.appName), cell(r.bundleId), cell(r.title), cell(r.documentPath), cell(r.documentName), cell(r.url),
            cell(r.startedAt), cell(r.endedAt), cell(r.isFullScreen), cell(r.folderUuid), cell(r.confidence),
            cell(r.matchedTerms), cell(r.documentBasename), cell(r.basis), cell(r.ignored), cell(r.blockId),
            cell(r.account), cell(r.pending)};
}

std::array<Value, 15> cellValues(const BlockRow& r)
{
    return {cell(r.clientBlockId), cell(r.startedAt), cell(r.endedAt), cell(r.appName), cell(r.appCategory),
            cell(r.folderUuid), cell(r.confidence), cell(r.matchedTerms), cell(r.documentBasename),
            cell(r.weightedConfidenceSeconds), cell(r.dirty), cell(r.uploadedAt), cell(r.rejectedReason),
            cell(r.coveredSeconds), cell(r.account)};
}

SessionRow readSessionRow(const sqlite::Statement& statement, TextPool& pool)
{
    // Each call below reads the next cell in sessionColumns order. confidence goes through
    // optional because real alone cannot tell NULL from zero.
    CellReader c(statement, pool, "sessions", sessionColumns.data());
    SessionRow r;
    r.id = c.key();
    r.appName = c.text();
    r.bundleId = c.optionalText();
    r.title = c.text();
    r.documentPath = c.optionalText();
    r.documentName = c.optionalText();
    r.url = c.optionalText();
    r.startedAt = c.date();
    r.endedAt = c.date();
    r.isFullScreen = c.boolean();
    r.folderUuid = c.optionalText();
    r.confidence = c.optional(&CellReader::real);
    r.matchedTerms = c.text();
    r.documentBasename = c.optionalText();
    r.basis = c.optionalText();
    r.ignored = c.boolean();
    r.blockId = c.optionalText();
    r.account = c.optionalText();
    r.pending = c.boolean();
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
    // Here folderUuid, confidence and the other required fields are read as plain values, unlike
    // the optional ones in the session row.
    r.folderUuid = c.text();
    r.confidence = c.real();
    r.matchedTerms = c.text();
    r.documentBasename = c.optionalText();
    r.weightedConfidenceSeconds = c.real();
    r.dirty = c.boolean();
    // uploadedAt is NULL until the block is uploaded, so its date is read only when the cell is
    // not NULL.
    r.uploadedAt = c.optional(&CellReader::date);
    r.rejectedReason = c.optionalText();
    r.coveredSeconds = c.real();
    r.account = c.optionalText();
    return r;
}

SessionSpan readSpanRow(const sqlite::Statement& statement, TextPool& pool)
{
    // It reads with spanColumns, so a statement that selected only those four columns, in that
    // order, is enough.
    CellReader c(statement, pool, "sessions", spanColumns.data());
    SessionSpan span;
    span.startedAt = c.date();
    span.endedAt = c.date();
    span.folderUuid = c.optionalText();
    span.ignored = c.boolean();
    return span;
}

} // namespace daxo
