/*
 * Writes CSV: a field is quoted only when needed, and a line is its fields written one by one and
 * joined by commas.
 */
#include "common/Csv.h"

namespace daxo::csv {

QString field(const QString& text)
{
    // " a" is quoted because of its leading blank; say "hi" becomes "say ""hi""".
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
                        || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString line(const QStringList& fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& f : fields)
        written.append(field(f));
    return written.join(u',');
}

} // namespace daxo::csv
