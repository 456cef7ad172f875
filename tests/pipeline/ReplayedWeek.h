#pragma once

// A week of work replayed through the pipeline into a database file: Monday
// 2 to Sunday 8 March 2026, looked at on Sunday at 10:30 with a drawing still
// open. Its hours, worked out by hand, are in `expectedWeek`.
#include "PipelineHarness.h"

#include <QDate>
#include <QList>

namespace daxo::test {

inline const QString elm = QStringLiteral("F-ELM");
// A name a CSV field must quote.
inline const QString elmName = QStringLiteral("Elm Court, \"B\"");

struct ExpectedDay {
    QDate date;
    double hartley = 0;
    double elm = 0;
    double unattributed = 0;
};

// Monday: Hartley's drawing 09:00-10:00, then an unmatched page 10:00-10:30.
// Tuesday: Elm's drawing 14:00-16:00, then an ignored page (not counted).
// Wednesday: nothing.
// Thursday: Hartley 23:30-00:30, half an hour on each day.
// Friday: an unmatched page 23:50-00:10, ten minutes on each day.
// Sunday: Hartley since 10:00, still open at 10:30.
inline const QList<ExpectedDay> expectedWeek = {
    {QDate(2026, 3, 2), 3600, 0, 1800},  {QDate(2026, 3, 3), 0, 7200, 0}, {QDate(2026, 3, 4), 0, 0, 0},
    {QDate(2026, 3, 5), 1800, 0, 0},     {QDate(2026, 3, 6), 1800, 0, 600}, {QDate(2026, 3, 7), 0, 0, 600},
    {QDate(2026, 3, 8), 1800, 0, 0},
};

class ReplayedWeek : public PipelineHarness {
public:
    explicit ReplayedWeek(std::optional<QString> databasePath = std::nullopt)
        : PipelineHarness(std::move(databasePath))
    {
        Vocabulary v = studioVocabulary();
        v.projects.append({elm, elmName, std::nullopt});
        v.rebuild();
        pipeline->update(v);
        QList<MatcherRule> rules = studioRules();
        rules.append({QStringLiteral("R-ELM"), MatcherRule::Kind::Document, QStringLiteral("elevations.odg"), elm,
                      QStringLiteral("review"), 0, std::nullopt});
        pipeline->update(rules);

        at(2, 9, 0);
        stint(hartleyDrawing, 3600);
        stint(unmatchedPage, 1800);
        at(3, 14, 0);
        stint(elmDrawing, 7200);
        stint(ignoredPage, 1200);
        at(5, 23, 30);
        stint(hartleyDrawing, 3600);
        at(6, 23, 50);
        stint(unmatchedPage, 1200);
        at(8, 10, 0);
        work(draw, QStringLiteral("plan.odg"), QStringLiteral("/home/ann/Hartley/plan.odg"), std::nullopt, 1800);
        pipeline->refresh();
    }

    static QDateTime lookedAt() { return QDateTime(QDate(2026, 3, 8), QTime(10, 30), Qt::LocalTime).toUTC(); }

private:
    enum Window { hartleyDrawing, elmDrawing, unmatchedPage, ignoredPage };
    inline static const QString draw = QStringLiteral("LibreOffice Draw");
    inline static const QString firefox = QStringLiteral("Firefox");

    void at(int day, int hour, int minute)
    {
        clock.set(QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC());
    }
    // One window for `seconds`, then a window that is not tracked.
    void stint(Window window, double seconds)
    {
        switch (window) {
        case hartleyDrawing:
            work(draw, QStringLiteral("plan.odg"), QStringLiteral("/home/ann/Hartley/plan.odg"), std::nullopt, seconds);
            break;
        case elmDrawing:
            work(draw, QStringLiteral("elevations.odg"), QStringLiteral("/home/ann/Elm/elevations.odg"), std::nullopt,
                 seconds);
            break;
        case unmatchedPage:
            work(firefox, QStringLiteral("Tender"), std::nullopt, QStringLiteral("https://tenders.example/42"), seconds);
            break;
        case ignoredPage:
            work(firefox, QStringLiteral("News"), std::nullopt, QStringLiteral("https://news.example/today"), seconds);
            break;
        }
        pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    }
};

} // namespace daxo::test
