// The pipeline's work on a database file on disk holding 14 days of heavy use
// (400 sessions a day, one in four unattributed, matched ones folded into
// their blocks): today's summary, the rematch after a new rule, one closed
// session, and a whole recorded working day, in process and through daxoctl.
#include "common/Iso.h"
#include "pipeline/Pipeline.h"
#include "pipeline/Processing.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"

#include "EarlierHistory.h"
#include "RunWithQt.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

using namespace daxo;

namespace {

// Benchmarks the Pipeline against a SQLite history of 14 days of generated sessions. History
// writes the days once through Store, matching each window with a Matcher and folding matched
// sessions into blocks, then repeats them earlier with repeatEarlier, and history caches one file
// per length. Each benchmark builds a Copy, which copies that file into a temporary directory and
// opens a Store, SettingsModel and Pipeline over it on a manual clock, so timed work never alters
// the cached file. The timed work is refresh, the rematch after a new rule, the session a new
// window closes, and a working day replayed in process and through daxoctl.
constexpr int days = 14;
constexpr int sessionsPerDay = 400;
// 400 sessions of 100 s fill 40000 s of a day, from 06:00 to 17:06:40.
constexpr int sessionSeconds = 100;
// The spacing of the samples fed to the pipeline.
constexpr int probeSeconds = 5;
// Every day's sessions run from 06:00 to about 17:07; the benchmarks that add
// sessions to the last day start after them.
const QTime firstSession(6, 0);
const QDate firstDay(2026, 3, 2);
const QStringList unmatchedSites = {QStringLiteral("weather.example"), QStringLiteral("mail.example"),
                                    QStringLiteral("forum.example")};

QDateTime at(int day, const QTime& time)
{
    // Days count from firstDay in local time and are converted to UTC, so 06:00 is a local hour.
    return QDateTime(firstDay.addDays(day), time, Qt::LocalTime).toUTC();
}

Vocabulary studio()
{
    static const char* const words[] = {"Hartley", "Quayside", "Millbrook", "Ashcombe", "Bramley", "Calloway",
        "Dunmore", "Elmstead", "Fairholme", "Glenrock", "Holloway", "Ivybridge", "Juniper", "Kingsmead", "Larkspur",
        "Marlowe", "Northcote", "Oakhurst", "Pendleton", "Redcliffe", "Southwold", "Thornbury", "Upperton",
        "Wexford", "Yardley", "Ashdown", "Bellingham", "Cranford", "Denholm", "Eastleigh"};
    Vocabulary v;
    int n = 0;
    // Braced arguments are evaluated in order, so the id takes n before the increment and the
    // address after it: Hartley is F-0 at 1 Hartley Lane.
    for (const char* word : words)
        v.projects.append({QStringLiteral("F-%1").arg(n++), QString::fromLatin1(word) + QStringLiteral(" Residence"),
                           QStringLiteral("%1 %2 Lane").arg(n).arg(QString::fromLatin1(word))});
    v.rebuild();
    return v;
}

// A window as the probe reads it: matched ones name a project's document,
// unattributed ones are pages of a few sites.
Sample window(const Vocabulary& vocabulary, int n, bool matched)
{
    static const char* const apps[] = {"LibreOffice Draw", "LibreOffice Writer", "Inkscape"};
    Sample s;
    if (matched) {
        // Windows cycle through the 30 projects, five file names and three applications by n. For
        // example, n = 7 gives Elmstead Residence, plan 2.odg, LibreOffice Writer, with bundle id
        // libreoffice.writer.
        const QString project = vocabulary.projects[n % vocabulary.projects.size()].name;
        const QString file = QStringLiteral("plan %1.odg").arg(n % 5);
        s.appName = QString::fromLatin1(apps[n % 3]);
        s.bundleId = s.appName.toLower().replace(u' ', u'.');
        s.title = project + QStringLiteral(" – ") + file;
        s.documentPath = QStringLiteral("/home/ann/Projects/%1/%2").arg(project, file);
    } else {
        // Three sites by n % 3 and 17 pages by n % 17, so unattributed windows repeat and can
        // group.
        const QString& site = unmatchedSites[n % unmatchedSites.size()];
        s.appName = QStringLiteral("Firefox");
        s.bundleId = QStringLiteral("firefox");
        s.title = QStringLiteral("Page %1").arg(n % 17);
        s.url = QStringLiteral("https://www.%1/page/%2").arg(site).arg(n % 17);
    }
    return s;
}

// The closed session of a window, matched and folded as the pipeline does.
void store(Store& store, const Matcher& matcher, const Sample& w, const QDateTime& start, int n)
{
    Session s;
    // The id ends in n padded to twelve digits, distinct across the 5600 sessions one history
    // writes.
    s.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    s.appName = w.appName;
    s.bundleId = w.bundleId;
    s.title = w.title;
    s.documentPath = w.documentPath;
    s.url = w.url;
    s.startedAt = start;
    s.endedAt = start.addSecs(sessionSeconds);
    // The matcher's outcome is applied to the session, and only a session given a folderUuid is
    // folded.
    processing::apply(matcher.match(processing::matchInput(s)), s);
    processing::FoldPlan plan;
    if (s.folderUuid) {
        const auto [from, to] = processing::foldWindow(s);
        // planFold sees the blocks meeting the session's fold window, so sessions already written
        // decide which block this one joins. The plan's changed and relinked blocks are written
        // together with it.
        plan = processing::planFold(s, store.blocksMeeting(std::nullopt, from, to));
        s.blockId = plan.blockId;
    }
    store.insert(s, plan.changed, plan.relinked);
}

QList<MatcherRule> rules()
{
    // Both rules review rather than assign, and Copy gives the pipeline these same rules that the
    // history was matched with.
    return {{QStringLiteral("R-NEWS"), MatcherRule::Kind::Domain, QStringLiteral("news.example"), std::nullopt,
             QStringLiteral("review"), 0, std::nullopt},
            {QStringLiteral("R-SLACK"), MatcherRule::Kind::App, QStringLiteral("slack"), std::nullopt,
             QStringLiteral("review"), 0, std::nullopt}};
}

// The 14 days, written once, and repeated `times` over before them; every
// benchmark works on a copy of the file.
class History {
public:
    explicit History(int times)
    {
        {
            Store db(path());
            const Vocabulary vocabulary = studio();
            const Matcher matcher(vocabulary, rules());
            db.setValue(toJson(vocabulary), QStringLiteral("vocabulary"));
            int n = 0;
            for (int day = 0; day < days; ++day)
                for (int i = 0; i < sessionsPerDay; ++i, ++n)
                    store(db, matcher, window(vocabulary, n, i % 4 != 0),
                          at(day, firstSession).addSecs(i * sessionSeconds), n);
        }
        bench::repeatEarlier(path(), times, days);
        // The counts of the finished file, which benchmarks subtract from to count what they
        // stored.
        counts = Store(path()).counts();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("history.sqlite")); }
    StoreCounts counts;

private:
    QTemporaryDir m_dir;
};

const History& history(int times = 1)
{
    // One History per length, built on first use and kept for the process, so a 16-period file is
    // written once however many benchmarks use it.
    static std::map<int, std::unique_ptr<History>> histories;
    auto& h = histories[times];
    if (!h)
        h = std::make_unique<History>(times);
    return *h;
}

// A pipeline over a fresh copy of the history, as the application builds it,
// with a manual clock and no desktop.
struct Copy {
    // Declared first, so the directory is removed only after the pipeline, settings and store,
    // destroyed in reverse order, are gone.
    QTemporaryDir dir;
    ManualClock clock;
    const History& source;
    // Declared after clock, whose address it takes.
    ManualScheduler scheduler{&clock};
    std::unique_ptr<Store> db;
    std::unique_ptr<SettingsModel> settings;
    std::unique_ptr<Pipeline> pipeline;

    explicit Copy(const QDateTime& now, int times = 1) : clock(now), source(history(times))
    {
        // The file is copied before the Store opens it.
        QFile::copy(source.path(), path());
        db = std::make_unique<Store>(path(), clock);
        settings = std::make_unique<SettingsModel>(dir.filePath(QStringLiteral("settings.ini")),
                                                   LoginItem(dir.filePath(QStringLiteral("autostart.desktop"))), clock);
        pipeline = std::make_unique<Pipeline>(*db, *settings, true, PipelinePlatform::inert(), clock,
                                              scheduler);
        pipeline->setRules(rules());
    }

    QString path() const { return dir.filePath(QStringLiteral("activity.sqlite")); }
};

void report(benchmark::State& state, const Pipeline& pipeline)
{
    // Any error the pipeline kept turns the result into a skipped run.
    if (pipeline.lastError())
        state.SkipWithError(pipeline.lastError()->toStdString().c_str());
}

// The argument of these: the history's length in periods of 14 days.
void Refresh(benchmark::State& state)
{
    // 17:30 on the last day, after its last session ends.
    Copy copy(at(days - 1, QTime(17, 30)), int(state.range(0)));
    for (auto _ : state)
        copy.pipeline->refresh();
    state.counters["projects"] = double(copy.pipeline->todayByProject().size());
    state.counters["groups"] = double(copy.pipeline->unattributed().size());
    report(state, *copy.pipeline);
}
BENCHMARK(Refresh)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// A new rule claims one site, a third of the unattributed sessions.
void RematchUnattributed(benchmark::State& state)
{
    // Claims weather.example for F-0. Unattributed windows take sites by n % 3, so this claims a
    // third of them.
    MatcherRule claim{QStringLiteral("R-WEATHER"), MatcherRule::Kind::Domain, unmatchedSites[0],
                      QStringLiteral("F-0"), QStringLiteral("assign"), 0, std::nullopt};
    const QDateTime now = at(days - 1, QTime(17, 30));
    for (auto _ : state) {
        state.PauseTiming();
        // A new copy per iteration, built untimed, so each rematch starts from the same
        // unattributed sessions.
        Copy copy(now, int(state.range(0)));
        copy.pipeline->setRules(rules() << claim);
        // before and after count the unattributed sessions within the retention period back from
        // now; their difference is what the rematch claimed.
        const qsizetype before = copy.db->unattributedSessions(std::nullopt, addSeconds(now, -Store::retentionSeconds)).size();
        state.ResumeTiming();
        copy.pipeline->rematchUnattributed();
        state.PauseTiming();
        state.counters["rematched"] =
            double(before - copy.db->unattributedSessions(std::nullopt, addSeconds(now, -Store::retentionSeconds)).size());
        report(state, *copy.pipeline);
        state.ResumeTiming();
    }
}
BENCHMARK(RematchUnattributed)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(5);

// One matched window's session closed by the next window's first sample:
// match, write with its block, refresh. Each iteration is 105 s of the
// evening of the last day, so the count is fixed to stay on that day.
void ProcessOneSession(benchmark::State& state)
{
    Copy copy(at(days - 1, QTime(17, 30)), int(state.range(0)));
    const Vocabulary vocabulary = studio();
    int n = 0;
    const auto feed = [&](const Sample& s) {
        copy.clock.set(s.at);
        copy.pipeline->handle(s);
    };
    Sample next = window(vocabulary, n, true);
    for (auto _ : state) {
        state.PauseTiming();
        // 21 samples 5 s apart keep the current window open, and the next window's first sample,
        // the only timed call, closes its session.
        for (int i = 0; i < 21; ++i) {
            next.at = copy.clock.now().addSecs(probeSeconds);
            feed(next);
        }
        next = window(vocabulary, ++n, true);
        next.at = copy.clock.now().addSecs(probeSeconds);
        state.ResumeTiming();
        feed(next);
    }
    // The sessions added beyond the history's own.
    state.counters["stored"] = double(copy.db->counts().sessions - copy.source.counts.sessions);
    report(state, *copy.pipeline);
}
BENCHMARK(ProcessOneSession)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(100);

// The day after the history, 09:00 to 17:00: a probe line every 5 s, another
// window every 95 to 240 s, six in ten naming a project.
struct Line {
    Sample sample;
    SamplerStatus status;
};

QList<Line> workingDay()
{
    const Vocabulary vocabulary = studio();
    // A fixed seed makes every run replay the same day.
    std::mt19937 random(10);
    QList<Line> lines;
    const QDateTime end = at(days, QTime(17, 0));
    int n = 0;
    for (QDateTime t = at(days, QTime(9, 0)); t < end; ++n) {
        const Sample w = window(vocabulary, n, random() % 10 < 6);
        // stay is 95 s plus 0 to 29 probe steps, so 95 to 240 s. A stay of 95 s gives 19 lines.
        const int stay = 95 + int(random() % 30) * probeSeconds;
        // t advances per line, so the last window is cut at 17:00 and the day holds 5760 lines.
        for (int s = 0; s < stay && t < end; s += probeSeconds, t = t.addSecs(probeSeconds)) {
            Line line{w, SamplerStatus::tracking(w.appName)};
            line.sample.at = t;
            lines.append(line);
        }
    }
    return lines;
}

void ReplayOneDay(benchmark::State& state)
{
    const QList<Line> lines = workingDay();
    for (auto _ : state) {
        state.PauseTiming();
        // The clock starts at the first line's time, on a copy of the single-period history.
        Copy copy(lines.first().sample.at);
        state.ResumeTiming();
        for (const Line& line : lines) {
            copy.clock.set(line.sample.at);
            copy.pipeline->handle(line.sample);
            copy.pipeline->handle(line.status);
        }
        // stop runs inside the timed part, together with the lines.
        copy.pipeline->stop();
        state.PauseTiming();
        state.counters["lines"] = double(lines.size());
        state.counters["stored"] = double(copy.db->counts().sessions - copy.source.counts.sessions);
        report(state, *copy.pipeline);
        state.ResumeTiming();
    }
}
BENCHMARK(ReplayOneDay)->Unit(benchmark::kMillisecond)->Iterations(1);

QByteArray replayFile(const QList<Line>& lines)
{
    QByteArray text;
    // Absent optional fields become JSON null.
    const auto optional = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    for (const Line& line : lines) {
        const Sample& s = line.sample;
        text += QJsonDocument(QJsonObject{{"at", iso::format(s.at)},
                                          {"status", "tracking"},
                                          {"appName", s.appName},
                                          {"bundleId", optional(s.bundleId)},
                                          {"title", s.title},
                                          {"documentPath", optional(s.documentPath)},
                                          {"url", optional(s.url)},
                                          {"isFullScreen", false},
                                          {"idleSeconds", 0}})
                    .toJson(QJsonDocument::Compact)
                + '\n';
    }
    return text;
}

// The same day through the command, process start and summary included.
void DaxoctlReplayOneDay(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString recording = dir.filePath(QStringLiteral("day.jsonl"));
    QFile file(recording);
    // Written once, so every iteration replays the same file.
    file.open(QIODevice::WriteOnly);
    file.write(replayFile(workingDay()));
    file.close();
    const QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration's database is replaced by a fresh copy of the history.
        QFile::remove(db);
        QFile::copy(history().path(), db);
        QProcess daxoctl;
        daxoctl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        state.ResumeTiming();
        // Timing covers the command from start to exit, its startup included.
        daxoctl.start(QStringLiteral(DAXOCTL), {QStringLiteral("replay"), recording, QStringLiteral("--db"), db,
                                                QStringLiteral("--close")});
        daxoctl.waitForFinished(60000);
        state.PauseTiming();
        if (daxoctl.exitStatus() != QProcess::NormalExit || daxoctl.exitCode() != 0)
            state.SkipWithError("daxoctl replay failed");
        // Counts the stored lines in the command's output.
        state.counters["stored"] = double(daxoctl.readAllStandardOutput().count("stored "));
        state.ResumeTiming();
    }
}
// Real time is used because the work runs in a child process, whose CPU time the default timer
// does not include.
BENCHMARK(DaxoctlReplayOneDay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return daxo::bench::runWithQt<QCoreApplication>(argc, argv);
}
