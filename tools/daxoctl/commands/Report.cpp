// daxoctl report [--days N] [--csv | --json] [--db PATH] [--now ISO8601] [--account EMAIL]:
// hours per day and project of the last days, as the week view shows them.
#include "PipelineCommand.h"
#include "ServiceCommand.h"
#include "StoreCommand.h"

#include "common/Csv.h"
#include "common/Rounding.h"
#include "pipeline/Format.h"

namespace {

// The number of days when --days is not given; daysOption returns it unchanged.
constexpr int defaultDays = 7;

// One line of the CSV and JSON output: either one project's time on a day, or that day's
// unattributed work.
struct Row {
    QString date;
    QString project;      // empty for unattributed work
    QString folderUuid;   // empty for unattributed work
    // Kept as a double here; it is rounded to whole seconds only when printed, through
    // wholeSeconds.
    double seconds;
};

// Flattens the days into rows in the order the source gives them: each day's projects, then one
// row for its unattributed work. A day with no projects and no unattributed seconds yields no row,
// so CSV and JSON leave it out, while printText still prints it with "-".
QList<Row> rows(const QList<daxo::DayHours>& days)
{
    QList<Row> rows;
    for (const daxo::DayHours& day : days) {
        const QString date = day.date.toString(Qt::ISODate);
        for (const daxo::ProjectTotal& p : day.projects)
            rows.append({date, p.name, p.folderUuid, p.seconds});
        // The unattributed row is added only for a positive amount, so a day with zero
        // unattributed seconds gets no empty-named row.
        if (day.unattributedSeconds > 0)
            rows.append({date, QString(), QString(), day.unattributedSeconds});
    }
    return rows;
}

// Whole seconds: what a script sums.
qint64 wholeSeconds(double seconds) { return qint64(daxo::roundHalfAwayFromZero(seconds, 0)); }

// Returns defaultDays when the option is absent. Otherwise it accepts only an integer from 1 to
// daxo::daily::maxDays. For example, "0", "abc" or a value above the maximum throws a UsageError,
// which main turns into exit 2.
int daysOption(const std::optional<QString>& text)
{
    if (!text)
        return defaultDays;
    bool ok = false;
    const int days = text->toInt(&ok);
    if (!ok || days < 1 || days > daxo::daily::maxDays)
        throw daxoctl::UsageError(QStringLiteral("--days needs a number from 1 to %1, not %2")
                                      .arg(daxo::daily::maxDays)
                                      .arg(*text)
                                      .toStdString());
    return days;
}

void printCsv(const QList<Row>& rows)
{
    // The header names are the same as the JSON keys, so both forms carry the same four fields.
    daxoctl::out(daxo::csv::line({QStringLiteral("date"), QStringLiteral("project"), QStringLiteral("folderUuid"),
                                  QStringLiteral("seconds")}));
    for (const Row& r : rows)
        daxoctl::out(daxo::csv::line({r.date, r.project, r.folderUuid, QString::number(wholeSeconds(r.seconds))}));
}

// Takes `days` only for the "from" and "to" dates, so it needs a non-empty list, because first()
// and last() are read unchecked.
void printJson(const QList<Row>& rows, const QList<daxo::DayHours>& days)
{
    QStringList objects;
    for (const Row& r : rows)
        objects.append(daxoctl::jsonObjectText({{"date", daxoctl::jsonText(r.date)},
                                                {"project", daxoctl::jsonText(r.project)},
                                                {"folderUuid", daxoctl::jsonText(r.folderUuid)},
                                                {"seconds", daxoctl::jsonText(double(wholeSeconds(r.seconds)))}}));
    // The "rows" value is already JSON text built by joining the objects, so it is inserted
    // without another jsonText.
    daxoctl::outJson(daxoctl::jsonObjectText({{"from", daxoctl::jsonText(days.first().date.toString(Qt::ISODate))},
                                              {"to", daxoctl::jsonText(days.last().date.toString(Qt::ISODate))},
                                              {"rows", u'[' + objects.join(u',') + u']'}}));
}

// A day a line with its total, its projects and unattributed work below it.
void printText(const QList<daxo::DayHours>& days)
{
    // The label column starts as wide as "Unattributed" (12 characters), so that label still lines
    // up when every project name is shorter.
    const QString unattributed = QStringLiteral("Unattributed");
    qsizetype width = unattributed.size();
    for (const daxo::DayHours& day : days)
        for (const daxo::ProjectTotal& p : day.projects)
            width = std::max(width, p.name.size());
    // Each sub-line is two spaces, the label padded to width, three spaces, then the duration.
    // That puts the duration at column width+5, the same column as the day and total lines, which
    // pad to width+5.
    const auto row = [&](const QString& label, double seconds) {
        daxoctl::out(QStringLiteral("  ") + label.leftJustified(width) + QStringLiteral("   ")
                     + daxo::Format::duration(seconds));
    };
    double total = 0;
    for (const daxo::DayHours& day : days) {
        // A day's figure is its matched plus its unattributed seconds; the grand total adds these
        // figures across all days.
        const double seconds = day.matchedSeconds() + day.unattributedSeconds;
        total += seconds;
        // QLocale::c() keeps the weekday abbreviation in English whatever the user's locale is; a
        // day's duration falls back to "-" through durationOr.
        daxoctl::out(QLocale::c().toString(day.date, QStringLiteral("yyyy-MM-dd ddd")).leftJustified(width + 5)
                     + daxo::Format::durationOr(seconds, QStringLiteral("-")));
        for (const daxo::ProjectTotal& p : day.projects)
            row(p.name, p.seconds);
        if (day.unattributedSeconds > 0)
            row(unattributed, day.unattributedSeconds);
    }
    daxoctl::out(QStringLiteral("Total").leftJustified(width + 5) + daxo::Format::durationOr(total, QStringLiteral("-")));
}

// Reads every option before expectNoMore, which rejects any argument left over. The --csv/--json
// conflict is checked only after that. Plain text is the default when neither flag is given.
int run(daxoctl::Context& context, const QStringList& arguments)
{
    daxoctl::Args args(arguments);
    const int count = daysOption(args.option(QStringLiteral("--days")));
    const bool csv = args.flag(QStringLiteral("--csv"));
    const bool json = args.flag(QStringLiteral("--json"));
    const auto db = args.option(QStringLiteral("--db"));
    // --now fixes the instant from which the last days are counted, through a ManualClock instead
    // of the system clock.
    const daxo::ManualClock clock(daxoctl::nowOption(args.option(QStringLiteral("--now"))));
    const auto accountText = args.option(QStringLiteral("--account"));
    args.expectNoMore();
    if (csv && json)
        throw daxoctl::UsageError("give --csv or --json, not both");

    // The account is the signed-in one unless --account names another; the summary source reads
    // the database at the resolved path.
    daxoctl::SummarySource source(daxoctl::databasePath(db), clock, daxoctl::accountOption(context, accountText));
    const QList<daxo::DayHours> days = source.days(count);
    if (csv)
        printCsv(rows(days));
    else if (json)
        printJson(rows(days), days);
    else
        printText(days);
    return 0;
}

const daxoctl::Registration reg{
    {QStringLiteral("report"), QStringLiteral("[--days N] [--csv | --json] [--db PATH] [--now ISO8601] [--account EMAIL]"), run,
     QStringLiteral("Hours per day and project of the last N days (1 to 14, default 7), from the local database.")}};

} // namespace
