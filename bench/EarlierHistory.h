#pragma once

// A longer history for the store and pipeline benchmarks: the sessions and
// blocks of a database file repeated, period after period, before the ones it
// holds, so that a benchmark shows what grows with the history and what does
// not. Copies get ids of their own (the copy's number in the first eight
// characters) and stay uploaded or waiting as their originals are.
#include "storage/SqliteConnection.h"

#include <QString>

namespace daxo::bench {

inline void repeatEarlier(const QString& path, int times, int periodDays)
{
    if (times <= 1)
        return;
    sqlite::Connection db(path);
    const QString shift = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', %1, '-%2 days')");
    const auto earlier = [&](const char* column) { return shift.arg(QLatin1String(column)).arg(periodDays); };
    const QString newId = QStringLiteral("substr('0000000' || %2, -8) || substr(%1, 9)");
    db.execute(QStringLiteral("BEGIN IMMEDIATE; CREATE TEMP TABLE s AS SELECT * FROM sessions; "
                              "CREATE TEMP TABLE b AS SELECT * FROM blocks"));
    for (int copy = 1; copy < times; ++copy) {
        db.execute(QStringLiteral("UPDATE temp.s SET id = %1, blockId = %2, startedAt = %3, endedAt = %4")
                       .arg(newId.arg(QStringLiteral("id")).arg(copy), newId.arg(QStringLiteral("blockId")).arg(copy),
                            earlier("startedAt"), earlier("endedAt")));
        db.execute(QStringLiteral("UPDATE temp.b SET clientBlockId = %1, startedAt = %2, endedAt = %3")
                       .arg(newId.arg(QStringLiteral("clientBlockId")).arg(copy), earlier("startedAt"),
                            earlier("endedAt")));
        db.execute(QStringLiteral("INSERT INTO blocks SELECT * FROM temp.b; INSERT INTO sessions SELECT * FROM temp.s"));
    }
    db.execute(QStringLiteral("DROP TABLE temp.s; DROP TABLE temp.b; COMMIT"));
}

} // namespace daxo::bench
