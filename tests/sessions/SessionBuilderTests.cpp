/*
 * Checks how SessionBuilder turns a stream of timed window samples into sessions. ingest() takes
 * samples in order and returns any sessions they close, and openSession() and lastSampleAt()
 * expose the running state. close() ends the run at a given time, and preview() shows the run
 * without changing it. Cases sit just either side of the default limits: a 90 s minimum, a 120 s
 * largest gap between samples, and 900 s of idle, or 3600 s for a full-screen meeting. Each case
 * builds a fresh builder, so no state carries from one case to the next.
 */
#include "sessions/SessionBuilder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace daxo;
using std::nullopt;

namespace {

// Every timestamp falls on the same UTC day, so tests vary only the clock time.
QDateTime t(const char* hms)
{
    return QDateTime(QDate(2026, 3, 4), QTime::fromString(QString::fromLatin1(hms), "HH:mm:ss"),
                     Qt::UTC);
}

// The defaults describe one fixed window with zero idle, so consecutive samples stay in one
// session unless a test changes a field.
Sample sample(const QDateTime& at, const QString& title = "Site Plan.dwg", double idle = 0)
{
    Sample s;
    s.at = at;
    s.appName = "AutoCAD";
    s.bundleId = QStringLiteral("com.autodesk.autocad");
    s.title = title;
    s.idleSeconds = idle;
    return s;
}

// Feeds samples every `step` seconds from `from` to `to` inclusive; returns what they closed.
QList<Session> feed(SessionBuilder& builder, const QDateTime& from, const QDateTime& to,
                    const QString& title = "Site Plan.dwg", int step = 5)
{
    // With the default 5 s step, 10:00:00 to 10:01:30 gives 19 samples, the last landing exactly
    // on `to`.
    QList<Session> closed;
    for (QDateTime at = from; at <= to; at = at.addSecs(step))
        closed += builder.ingest(sample(at, title));
    return closed;
}

} // namespace

TEST(SessionBuilder, OpensSessionsWithFreshIdsAndEmptyMatchFields)
{
    SessionBuilder builder;
    Sample s = sample(t("10:00:00"));
    s.documentPath = QStringLiteral("/home/a/Site Plan.dwg");
    s.isFullScreen = true;
    // The first sample only opens a session, so nothing can close yet.
    EXPECT_TRUE(builder.ingest(s).isEmpty());

    const auto open = builder.openSession();
    ASSERT_TRUE(open);
    // The id must look like an upper-case hex UUID in 8-4-4-4-12 groups.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(open->id)
                    .hasMatch())
        << open->id.toStdString();
    // Comparing against a default Session with only the copied fields set shows two things. Every
    // other field, including the match fields, stays at its default. One sample gives a
    // zero-length session whose start and end are both its time.
    Session expected;
    expected.id = open->id;
    expected.appName = s.appName;
    expected.bundleId = s.bundleId;
    expected.title = s.title;
    expected.documentPath = s.documentPath;
    expected.startedAt = s.at;
    expected.endedAt = s.at;
    expected.isFullScreen = true;
    EXPECT_EQ(*open, expected);
    EXPECT_EQ(builder.lastSampleAt(), s.at);
}

TEST(SessionBuilder, ChangeOfWindowKeepsOnlySessionsOfAtLeastNinetySeconds)
{
    struct Case {
        const char* lastSample;
        bool kept;
    };
    // From 10:00:00, a run ending at 10:01:25 lasts 85 s and is dropped, while one ending at
    // 10:01:30 lasts 90 s and is kept, so the minimum is inclusive.
    for (const Case& c : {Case{"10:01:25", false}, Case{"10:01:30", true}}) {
        SessionBuilder builder;
        EXPECT_TRUE(feed(builder, t("10:00:00"), t(c.lastSample)).isEmpty());
        // A new title five seconds later closes the old run, which ends at its last matching
        // sample, not at this one.
        const auto closed = builder.ingest(sample(t(c.lastSample).addSecs(5), "Elevations.dwg"));
        ASSERT_EQ(closed.size(), c.kept ? 1 : 0) << c.lastSample;
        if (c.kept) {
            EXPECT_EQ(closed[0].startedAt, t("10:00:00"));
            EXPECT_EQ(closed[0].endedAt, t("10:01:30"));
            EXPECT_EQ(closed[0].title, "Site Plan.dwg");
        }
        ASSERT_TRUE(builder.openSession());
        EXPECT_EQ(builder.openSession()->title, "Elevations.dwg");
    }
}

TEST(SessionBuilder, AHoleLongerThanTheMaximumGapEndsTheSessionAtItsLastSample)
{
    struct Case {
        const char* next;
        bool hole;
    };
    // Samples arrive every 60 s up to 10:10:00. 10:12:01 comes 121 s later, past the 120 s gap,
    // while 10:12:00 is exactly 120 s later and still continues the session.
    for (const Case& c : {Case{"10:12:01", true}, Case{"10:12:00", false}}) {
        SessionBuilder builder;
        feed(builder, t("10:00:00"), t("10:10:00"), "Site Plan.dwg", 60);
        const QString firstId = builder.openSession()->id;
        const auto closed = builder.ingest(sample(t(c.next)));
        const auto open = builder.openSession();
        ASSERT_TRUE(open);
        if (c.hole) {
            ASSERT_EQ(closed.size(), 1);
            EXPECT_EQ(closed[0].id, firstId);
            // The closed session ends at its last sample, not on the far side of the hole, and the
            // new session takes a fresh id.
            EXPECT_EQ(closed[0].endedAt, t("10:10:00"));
            EXPECT_NE(open->id, firstId);
            EXPECT_EQ(open->startedAt, t(c.next));
        } else {
            EXPECT_TRUE(closed.isEmpty());
            EXPECT_EQ(open->id, firstId);
            EXPECT_EQ(open->endedAt, t(c.next));
        }
    }
}

TEST(SessionBuilder, IdlenessCutsTheIdleTailAndOpensNothing)
{
    SessionBuilder builder;
    feed(builder, t("10:00:00"), t("10:19:00"), "Site Plan.dwg", 60);
    // An idle time of 900 s reaches the standard limit, so the session is cut back to 10:20:00
    // minus 900 s, which is 10:05:00. That still clears the 90 s minimum.
    const auto closed = builder.ingest(sample(t("10:20:00"), "Site Plan.dwg", 900));
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0].startedAt, t("10:00:00"));
    EXPECT_EQ(closed[0].endedAt, t("10:05:00"));
    EXPECT_FALSE(builder.openSession());
    // The idle sample is still recorded as the last one, even though no session is open.
    EXPECT_EQ(builder.lastSampleAt(), t("10:20:00"));

    // Still idle: nothing opens. Back at work: a new session.
    EXPECT_TRUE(builder.ingest(sample(t("10:20:05"), "Site Plan.dwg", 905)).isEmpty());
    EXPECT_FALSE(builder.openSession());
    EXPECT_TRUE(builder.ingest(sample(t("10:20:10"))).isEmpty());
    ASSERT_TRUE(builder.openSession());
    EXPECT_EQ(builder.openSession()->startedAt, t("10:20:10"));
}

TEST(SessionBuilder, IdlenessThatBeganBeforeTheStartCollapsesAndDropsTheSession)
{
    SessionBuilder builder;
    builder.ingest(sample(t("10:00:00")));
    // 950 s of idle at 10:00:10 puts the idle start at 09:44:20, before the 10:00:00 start, so the
    // session collapses and nothing is returned.
    EXPECT_TRUE(builder.ingest(sample(t("10:00:10"), "Site Plan.dwg", 950)).isEmpty());
    EXPECT_FALSE(builder.openSession());
}

TEST(SessionBuilder, OnlyAFullScreenMeetingGetsTheLongIdleLimit)
{
    struct Case {
        const char* bundleId;
        bool fullScreen;
        bool continues;
    };
    // A meeting bundle id in full screen gets 3600 s. The same id in a window, or another app in
    // full screen, falls back to 900 s, so 1000 s of idle ends it.
    const Case cases[] = {
        {"us.zoom.xos", true, true},
        {"us.zoom.xos", false, false},
        {"com.autodesk.autocad", true, false},
    };
    for (const Case& c : cases) {
        SessionBuilder builder;
        Sample s = sample(t("10:00:00"), "Zoom Meeting");
        s.bundleId = QString::fromLatin1(c.bundleId);
        s.isFullScreen = c.fullScreen;
        builder.ingest(s);
        s.at = t("10:30:00");
        s.idleSeconds = 1000;
        builder.ingest(s);
        // Only whether some session is open afterwards is checked, not whether it is the first
        // one.
        EXPECT_EQ(builder.openSession().has_value(), c.continues) << c.bundleId << c.fullScreen;
    }

    // The meeting test is the builder's configuration.
    SessionBuilder::Config config;
    // A predicate that calls every app a meeting shows the app test comes from Config. Here 3599 s
    // of idle, one below the meeting limit, keeps the full-screen session open.
    config.isMeetingApp = [](const Sample&) { return true; };
    SessionBuilder builder(config);
    Sample s = sample(t("10:00:00"));
    s.isFullScreen = true;
    builder.ingest(s);
    s.at = t("10:30:00");
    s.idleSeconds = 3599;
    builder.ingest(s);
    EXPECT_TRUE(builder.openSession());
}

TEST(SessionBuilder, OneFullScreenSampleMarksTheWholeSession)
{
    SessionBuilder builder;
    feed(builder, t("10:00:00"), t("10:01:00"));
    Sample full = sample(t("10:01:05"));
    full.isFullScreen = true;
    // One full-screen sample in the middle of a run is enough, and the windowed samples after it
    // do not clear the flag.
    builder.ingest(full);
    feed(builder, t("10:01:10"), t("10:02:00"));
    const auto closed = builder.close(t("10:02:05"));
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->isFullScreen);
}

TEST(SessionBuilder, AnyDifferenceInTheWindowStartsANewSession)
{
    // Each change alters one field. Clearing the bundle id, or setting a path or URL the earlier
    // samples lacked, also counts as a different window.
    const std::function<void(Sample&)> changes[] = {
        [](Sample& s) { s.appName = "Revit"; },
        [](Sample& s) { s.bundleId = nullopt; },
        [](Sample& s) { s.title = "Elevations.dwg"; },
        [](Sample& s) { s.documentPath = QStringLiteral("/home/a/Site Plan.dwg"); },
        [](Sample& s) { s.url = QStringLiteral("https://example.com/"); },
    };
    int i = 0;
    for (const auto& change : changes) {
        SessionBuilder builder;
        feed(builder, t("10:00:00"), t("10:02:00"));
        Sample other = sample(t("10:02:05"));
        change(other);
        EXPECT_EQ(builder.ingest(other).size(), 1) << "change " << i++;
        EXPECT_EQ(builder.openSession()->startedAt, t("10:02:05"));
    }
}

TEST(SessionBuilder, ATitleThatChangesAndChangesBackMakesThreeSessions)
{
    SessionBuilder builder;
    QList<Session> closed = feed(builder, t("10:00:00"), t("10:02:00"), "A");
    closed += feed(builder, t("10:02:05"), t("10:04:00"), "B");
    closed += feed(builder, t("10:04:05"), t("10:06:00"), "A");
    // The last run is still open, so close() collects it, stretched to 120 s.
    closed += *builder.close(t("10:06:05"));
    ASSERT_EQ(closed.size(), 3);
    EXPECT_EQ(closed[0].title, "A");
    EXPECT_EQ(closed[1].title, "B");
    EXPECT_EQ(closed[2].title, "A");
    EXPECT_EQ(closed[0].endedAt, t("10:02:00"));   // the five seconds between belong to neither
    EXPECT_EQ(closed[1].startedAt, t("10:02:05"));
    // Going back to an earlier title opens a new session with its own id rather than resuming the
    // first one.
    EXPECT_NE(closed[0].id, closed[2].id);
}

TEST(SessionBuilder, CloseStretchesToTheGivenTimeAndForgetsTheLastSample)
{
    SessionBuilder builder;
    EXPECT_EQ(builder.close(t("10:00:00")), nullopt);

    feed(builder, t("10:00:00"), t("10:01:40"));
    const auto closed = builder.close(t("10:01:50"));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->startedAt, t("10:00:00"));
    EXPECT_EQ(closed->endedAt, t("10:01:50"));
    EXPECT_FALSE(builder.openSession());
    // Closing also forgets the last sample time, so the next ingest has no gap to measure and
    // cannot find a hole.
    EXPECT_FALSE(builder.lastSampleAt());
    EXPECT_EQ(builder.close(t("10:02:00")), nullopt);

    // Minutes later: no hole is detected, a new session simply opens.
    EXPECT_TRUE(builder.ingest(sample(t("10:30:00"))).isEmpty());
    EXPECT_EQ(builder.openSession()->startedAt, t("10:30:00"));
}

TEST(SessionBuilder, CloseBeforeTheStartOrTooSoonDropsTheSession)
{
    SessionBuilder builder;
    feed(builder, t("10:00:00"), t("10:01:00"));
    // 10:00:00 to 10:01:29 is 89 s, one below the minimum.
    EXPECT_EQ(builder.close(t("10:01:29")), nullopt);
    // After the drop the builder is empty, so this feed opens a new session at 10:00:00. Closing
    // at 09:00:00, before its start, then returns nothing.
    feed(builder, t("10:00:00"), t("10:05:00"));
    EXPECT_EQ(builder.close(t("09:00:00")), nullopt);
}

TEST(SessionBuilder, PreviewCountsTheRunningSessionWithoutChangingIt)
{
    SessionBuilder builder;
    EXPECT_EQ(builder.preview(t("10:00:00")), nullopt);
    feed(builder, t("10:00:00"), t("10:00:30"));
    const auto before = builder.openSession();

    // A preview at 10:00:32 returns the session even though 32 s is under the 90 s minimum.
    const auto preview = builder.preview(t("10:00:32"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->endedAt, t("10:00:32"));
    EXPECT_EQ(preview->id, before->id);
    // Asking for a time before the latest sample leaves the end at that sample.
    EXPECT_EQ(builder.preview(t("10:00:10"))->endedAt, t("10:00:30"));   // never earlier
    EXPECT_EQ(builder.openSession(), before);

    feed(builder, t("10:00:35"), t("10:01:30"));
    // The close still starts at 10:00:00, so the previews neither split nor restarted the run.
    const auto closed = builder.close(t("10:01:30"));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->startedAt, t("10:00:00"));
}

TEST(SessionBuilder, SamplesOutOfOrderAreNoHoleAndNeverEndBeforeTheStart)
{
    SessionBuilder builder;
    builder.ingest(sample(t("10:05:00")));
    // A sample five minutes earlier gives a negative gap, which is not treated as a hole.
    EXPECT_TRUE(builder.ingest(sample(t("10:00:00"))).isEmpty());   // negative gap
    const auto open = builder.openSession();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->startedAt, t("10:05:00"));
    EXPECT_GE(open->endedAt, open->startedAt);
    EXPECT_GE(builder.preview(t("09:00:00"))->endedAt, open->startedAt);
}

TEST(SessionBuilder, ConfigsCompareTheirThresholdsOnly)
{
    SessionBuilder::Config a;
    SessionBuilder::Config b;
    b.isMeetingApp = [](const Sample&) { return false; };
    // The isMeetingApp predicate plays no part in equality, but a changed threshold does.
    EXPECT_EQ(a, b);
    b.minDuration = 60;
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.idleStandard, 900);
    EXPECT_EQ(a.idleMeeting, 3600);
    EXPECT_EQ(a.minDuration, 90);
    EXPECT_EQ(a.maxSampleGap, 120);
}
