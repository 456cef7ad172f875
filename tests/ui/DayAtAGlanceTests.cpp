// The panel's view of today from a replayed day whose stretches and totals
// were worked out by hand: the heading's total, the running project, the
// timeline and the tray's status.
#include "pipeline/PipelineHarness.h"

#include "ui/panel/PanelContent.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/TimelineStrip.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace daxo;
using namespace daxo::test;
using namespace daxo::ui;

namespace {

const QString draw = QStringLiteral("LibreOffice Draw");
const QString firefox = QStringLiteral("Firefox");
const QString plan = QStringLiteral("/home/ann/Hartley/plan.odg");

// Monday 09:00: Hartley's drawing half an hour, an unmatched page a quarter
// of an hour, nothing until 10:00, an ignored page five minutes (left out),
// then the drawing again, still open at 10:15.
class DayAtAGlance : public ::testing::Test, public PipelineHarness {
protected:
    DayAtAGlance()
    {
        pipeline->update(studioVocabulary());
        pipeline->update(studioRules());
        stint(draw, QStringLiteral("plan.odg"), plan, std::nullopt, 1800);
        stint(firefox, QStringLiteral("Tender"), std::nullopt, QStringLiteral("https://tenders.example/1"), 900);
        clock.set(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::LocalTime).toUTC());
        stint(firefox, QStringLiteral("News"), std::nullopt, QStringLiteral("https://news.example/"), 300);
        work(draw, QStringLiteral("plan.odg"), plan, std::nullopt, 600);
        pipeline->refresh();
    }

    void stint(const QString& app, const QString& title, std::optional<QString> document, std::optional<QString> url,
               double seconds)
    {
        work(app, title, std::move(document), std::move(url), seconds);
        pipeline->handle(SamplerStatus::appNotTracked(QStringLiteral("Terminal")));
    }

    PanelInputs inputs() const
    {
        PanelInputs in;
        in.signedIn = true;
        in.needsOnboarding = false;
        in.statusLine = QStringLiteral("Tracking LibreOffice Draw");
        in.status = pipeline->status();
        in.hasProjects = true;
        in.todayByProject = pipeline->todayByProject();
        in.unattributed = pipeline->unattributed();
        in.todayUnattributedSeconds = pipeline->todayUnattributedSeconds();
        in.todayTimeline = pipeline->todayTimeline();
        in.runningProject = pipeline->runningProject();
        return in;
    }
};

QStringList labels(const QWidget& widget)
{
    QStringList all;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        all.append(label->text());
    return all;
}

} // namespace

TEST_F(DayAtAGlance, TheTimelineRunsFromTheFirstToTheLastActivityWithGapsLeftEmpty)
{
    const auto at = [](int h, int m) { return QDateTime(QDate(2026, 3, 2), QTime(h, m), Qt::LocalTime).toUTC(); };
    EXPECT_EQ(pipeline->todayTimeline(),
              (QList<TimelineStretch>{{at(9, 0), at(9, 30), hartley, QStringLiteral("Hartley Residence")},
                                      {at(9, 30), at(9, 45), std::nullopt, QString()},
                                      {at(10, 5), at(10, 15), hartley, QStringLiteral("Hartley Residence")}}));
    EXPECT_EQ(pipeline->runningProject(), QStringLiteral("Hartley Residence"));

    // The span is 75 minutes: 09:00-09:30 is 0 to 0.4, the page 0.4 to 0.6,
    // the running drawing from 65 minutes on.
    const PanelContent out = panelContent(inputs(), QLocale::c());
    ASSERT_EQ(out.timeline.size(), 3);
    EXPECT_EQ(out.timeline[1], (TimelineSegment{0.4, 0.6, std::nullopt, QStringLiteral("09:30–09:45 · Unattributed · 15m")}));
    EXPECT_DOUBLE_EQ(out.timeline[2].from, 65.0 / 75);
    EXPECT_EQ(out.timeline[2].label, QStringLiteral("10:05–10:15 · Hartley Residence · 10m"));
    EXPECT_EQ(out.timelineStart, QStringLiteral("09:00"));
    EXPECT_EQ(out.timelineEnd, QStringLiteral("10:15"));

    // Hovered along its width: each stretch named once, the gap named not at all.
    TimelineStrip strip(out.timeline);
    strip.resize(300, strip.sizeHint().height());
    QStringList named;
    for (int x = 0; x < 300; ++x)
        if (const auto label = strip.describe({x, 5}); label && (named.isEmpty() || named.last() != *label))
            named.append(*label);
    EXPECT_EQ(named, (QStringList{"09:00–09:30 · Hartley Residence · 30m", "09:30–09:45 · Unattributed · 15m",
                                  "10:05–10:15 · Hartley Residence · 10m"}));
    EXPECT_FALSE(strip.describe({int(300 * 0.7), 5}));

    // The running session grows with the day.
    work(draw, QStringLiteral("plan.odg"), plan, std::nullopt, 300);
    pipeline->refresh();
    EXPECT_EQ(pipeline->todayTimeline().last().end, at(10, 20));
}

TEST_F(DayAtAGlance, TheHeadingCarriesTheMatchedTotalAndTheHeaderTheRunningProject)
{
    // Hartley: 30 minutes stored and 10 running.
    const PanelContent out = panelContent(inputs(), QLocale::c());
    EXPECT_EQ(out.todayTotal, QStringLiteral("40m"));
    EXPECT_EQ(out.statusLine, QStringLiteral("Tracking LibreOffice Draw · Hartley Residence"));
    PanelView view;
    view.setContent(out);
    EXPECT_TRUE(labels(view).contains(QStringLiteral("40m")));
    EXPECT_TRUE(labels(view).contains(QStringLiteral("09:00")));
    EXPECT_EQ(view.findChildren<TimelineStrip*>().size(), 1);

    EXPECT_EQ(trayStatus(QStringLiteral("Tracking LibreOffice Draw"), pipeline->status(), pipeline->runningProject(),
                         pipeline->todayByProject()),
              QStringLiteral("Tracking LibreOffice Draw · Hartley Residence\nToday: 40m matched"));

    // Paused, or nothing matched: only the status.
    EXPECT_EQ(statusWithProject(QStringLiteral("Paused"), SamplerStatus::paused(clock.now()), QStringLiteral("Hartley Residence")),
              QStringLiteral("Paused"));
    EXPECT_EQ(trayStatus(QStringLiteral("Idle"), SamplerStatus::idle(), std::nullopt, {}), QStringLiteral("Idle"));
}
