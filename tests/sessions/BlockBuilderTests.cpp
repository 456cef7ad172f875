/*
 * Checks BlockBuilder::fold, which takes one session and the current blocks and returns the
 * updated block list, the id of the block now holding the session, and any sessions moved to
 * another block. An optional callback supplies a block's sessions when the block must be cut.
 * Helpers build sessions and blocks on one fixed UTC day from HH:mm:ss strings, and spans() prints
 * blocks so that lists compare as text. Tests cover the merge gap and span limits, confidence
 * averaging, term lists, cutting overlapped blocks, one account per block, and grouping blocks
 * into stretches.
 */
#include "sessions/BlockBuilder.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace daxo;
using std::nullopt;

namespace {

// Every value falls on the same UTC date, so only the clock time varies between them.
QDateTime t(const char* hms)
{
    return QDateTime(QDate(2026, 3, 4), QTime::fromString(QString::fromLatin1(hms), "HH:mm:ss"),
                     Qt::UTC);
}

// Builds a session with id S in folder F1 under the default application; confidence defaults to
// 0.8.
Session session(const char* from, const char* to, double confidence = 0.8,
                const QString& folder = "F1", const QString& app = "SketchUp")
{
    Session s;
    s.id = "S";
    s.appName = app;
    s.bundleId = QStringLiteral("com.sketchup.SketchUp.2024");
    s.startedAt = t(from);
    s.endedAt = t(to);
    s.folderUuid = folder;
    s.confidence = confidence;
    return s;
}

// Builds a block as if made from one session. Covered seconds are the whole span and weighted
// seconds are confidence times that, so 09:00-10:00 at 0.8 gives 3600 and 2880. The id joins
// folder, application and start time. dirty starts false, so a merge shows as dirty turning true.
ActivityBlock block(const char* from, const char* to, double confidence = 0.8,
                    const QString& folder = "F1", const QString& app = "SketchUp")
{
    ActivityBlock b;
    b.clientBlockId = "B-" + folder + "-" + app + "-" + QString::fromLatin1(from);
    b.startedAt = t(from);
    b.endedAt = t(to);
    b.appName = app;
    b.appCategory = "design";
    b.folderUuid = folder;
    b.confidence = confidence;
    b.coveredSeconds = b.startedAt.secsTo(b.endedAt);
    b.weightedConfidenceSeconds = confidence * b.coveredSeconds;
    b.dirty = false;
    return b;
}

// Renders each block as its folder, start and end, so result lists compare as readable strings.
QStringList spans(const QList<ActivityBlock>& blocks)
{
    QStringList out;
    for (const ActivityBlock& b : blocks)
        out.append(b.folderUuid + u' ' + b.startedAt.toString("HH:mm:ss") + u'-' + b.endedAt.toString("HH:mm:ss"));
    return out;
}

// No moment of the day belongs to two blocks.
void expectNoOverlap(QList<ActivityBlock> blocks)
{
    std::sort(blocks.begin(), blocks.end(), [](const ActivityBlock& a, const ActivityBlock& b) {
        return std::pair(a.startedAt, a.endedAt) < std::pair(b.startedAt, b.endedAt);
    });
    // After sorting, adjacent blocks may touch but must not overlap: each end is at or before the
    // next start.
    for (qsizetype i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].endedAt, blocks[i].startedAt) << spans(blocks).join(", ").toStdString();
}

} // namespace

// A first session becomes a new dirty block with a 36-character id. Confidence is stored rounded
// to two places (0.333 becomes 0.33), while weighted seconds keep the exact 0.333 × 600.
TEST(BlockBuilder, AFirstSessionStartsANewBlock)
{
    Session s = session("09:00:00", "09:10:00", 0.333);
    s.matchedTerms = {"harbour", "villa"};
    s.documentBasename = QStringLiteral("Villa.skp");
    const auto [blocks, id, relinked] = BlockBuilder::fold(s, {});
    ASSERT_EQ(blocks.size(), 1);
    const ActivityBlock& b = blocks[0];
    EXPECT_EQ(b.clientBlockId, id);
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(b.startedAt, s.startedAt);
    EXPECT_EQ(b.endedAt, s.endedAt);
    EXPECT_EQ(b.appName, "SketchUp");
    EXPECT_EQ(b.appCategory, "design");
    EXPECT_EQ(b.folderUuid, "F1");
    EXPECT_DOUBLE_EQ(b.confidence, 0.33);
    EXPECT_DOUBLE_EQ(b.weightedConfidenceSeconds, 0.333 * 600);
    EXPECT_DOUBLE_EQ(b.coveredSeconds, 600);
    EXPECT_EQ(b.matchedTerms, s.matchedTerms);
    EXPECT_EQ(b.documentBasename, s.documentBasename);
    EXPECT_TRUE(b.dirty);
    EXPECT_EQ(b.uploadedAt, nullopt);
    EXPECT_EQ(b.rejectedReason, nullopt);
}

// The category is looked up by application name even without a bundle id; a meeting application
// maps to meeting, and an unlisted name falls back to other.
TEST(BlockBuilder, CategoryComesFromTheCatalogAndNeedsNoBundleId)
{
    Session s = session("09:00:00", "09:10:00", 0.9, "F1", "Cisco Webex Meetings");
    s.bundleId = nullopt;
    EXPECT_EQ(BlockBuilder::fold(s, {}).blocks[0].appCategory, "meeting");
    s.appName = "Calculator";
    EXPECT_EQ(BlockBuilder::fold(s, {}).blocks[0].appCategory, "other");
}

// Each row gives the block, the session, whether they merge, and the merged span. A gap of exactly
// 1800 s on either side merges, and 1801 does not. 09:00-17:05 would exceed eight hours, while
// 09:00-17:00 is exactly eight and merges. A session inside the block leaves its span unchanged.
TEST(BlockBuilder, MergesWithinHalfAnHourOnEitherSideAndEightHoursOfSpan)
{
    struct Case {
        const char* blockFrom;
        const char* blockTo;
        const char* sessionFrom;
        const char* sessionTo;
        bool merges;
        const char* mergedFrom;
        const char* mergedTo;
    };
    const Case cases[] = {
        {"09:00:00", "10:00:00", "10:30:00", "10:45:00", true, "09:00:00", "10:45:00"},
        {"09:00:00", "10:00:00", "10:30:01", "10:45:00", false, "", ""},
        {"09:00:00", "16:50:00", "16:55:00", "17:05:00", false, "", ""},
        {"09:00:00", "16:50:00", "16:55:00", "17:00:00", true, "09:00:00", "17:00:00"},
        {"10:00:00", "11:00:00", "09:20:00", "09:40:00", true, "09:20:00", "11:00:00"},
        {"10:00:00", "11:00:00", "09:10:00", "09:29:59", false, "", ""},
        {"10:00:00", "11:00:00", "10:20:00", "10:40:00", true, "10:00:00", "11:00:00"},
        {"10:00:00", "11:00:00", "09:30:00", "11:30:00", true, "09:30:00", "11:30:00"},
    };
    for (const Case& c : cases) {
        const ActivityBlock before = block(c.blockFrom, c.blockTo);
        const auto [blocks, id, relinked] =
            BlockBuilder::fold(session(c.sessionFrom, c.sessionTo), {before});
        const QString label = QString("%1-%2 + %3-%4")
                                  .arg(c.blockFrom, c.blockTo, c.sessionFrom, c.sessionTo);
        if (c.merges) {
            ASSERT_EQ(blocks.size(), 1) << label.toStdString();
            EXPECT_EQ(id, before.clientBlockId);
            EXPECT_EQ(blocks[0].startedAt, t(c.mergedFrom)) << label.toStdString();
            EXPECT_EQ(blocks[0].endedAt, t(c.mergedTo)) << label.toStdString();
        } else {
            // Without a merge, the old block is returned unchanged and the new block is appended
            // after it.
            ASSERT_EQ(blocks.size(), 2) << label.toStdString();
            EXPECT_EQ(blocks[0], before);
            EXPECT_EQ(blocks[1].clientBlockId, id);
            EXPECT_EQ(blocks[1].startedAt, t(c.sessionFrom));
        }
    }
}

// Only the most recent block of the same folder and application is a candidate. Blocks of other
// folders or applications stay untouched after it.
TEST(BlockBuilder, OnlyTheLatestBlockOfTheSameProjectAndApplicationIsConsidered)
{
    const QList<ActivityBlock> input = {
        block("09:00:00", "10:00:00"),
        block("10:40:00", "11:00:00", 0.8, "F2"),
        block("11:00:00", "11:30:00", 0.8, "F1", "Revit"),
    };
    // The latest F1/SketchUp block is the first one: blocks of other
    // projects and applications are passed over.
    auto result = BlockBuilder::fold(session("10:20:00", "10:30:00"), input);
    ASSERT_EQ(result.blocks.size(), 3);
    EXPECT_EQ(result.blockId, input[0].clientBlockId);
    EXPECT_EQ(result.blocks[0].endedAt, t("10:30:00"));
    EXPECT_EQ(result.blocks.mid(1), input.mid(1));

    // A later block of the same pair that does not qualify: no earlier one is tried.
    QList<ActivityBlock> two = {block("09:00:00", "10:00:00"), block("14:00:00", "15:00:00")};
    // The latest matching block starts at 14:00, far more than 30 minutes after the session. The
    // qualifying 09:00 block is not tried, and a third block is appended.
    result = BlockBuilder::fold(session("10:10:00", "10:20:00"), two);
    ASSERT_EQ(result.blocks.size(), 3);
    EXPECT_EQ(result.blocks.mid(0, 2), two);
    EXPECT_EQ(result.blocks[2].clientBlockId, result.blockId);
}

// Merged confidence is weighted seconds over covered seconds, so the five-minute gap adds nothing.
// For example, (0.5 × 3600 + 0.9 × 600) / 4200 = 2340 / 4200 ≈ 0.557, stored as 0.56. A confidence
// of 1.0 on either side makes the block 1.0, while weighted seconds still add normally.
TEST(BlockBuilder, ConfidenceIsWeightedOverTheCoveredSecondsUnlessOnceCertain)
{
    struct Case {
        double blockConfidence;
        double sessionConfidence;
        double expected;
    };
    // Block 09:00-10:00; session 10:05-10:15: the gap between them does not
    // count.
    const Case cases[] = {
        {0.5, 0.9, 0.56},   // (1800 + 540) / (3600 + 600)
        {0.65, 0.65, 0.65},
        {0.3, 1.0, 1.0},    // a certain session makes the block certain
        {1.0, 0.2, 1.0},    // and a certain block stays so
        {0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto [blocks, id, relinked] = BlockBuilder::fold(session("10:05:00", "10:15:00", c.sessionConfidence),
                                                     {block("09:00:00", "10:00:00", c.blockConfidence)});
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_DOUBLE_EQ(blocks[0].confidence, c.expected)
            << c.blockConfidence << " + " << c.sessionConfidence;
        EXPECT_DOUBLE_EQ(blocks[0].weightedConfidenceSeconds,
                         c.blockConfidence * 3600 + c.sessionConfidence * 600);
        // 3600 + 600; the 10:00-10:05 gap is not covered.
        EXPECT_DOUBLE_EQ(blocks[0].coveredSeconds, 4200);
    }

    // A five-minute title match and another after a seven-minute gap stay as
    // sure as each of them was.
    const auto first = BlockBuilder::fold(session("09:00:00", "09:05:00", 0.65), {});
    // Weighted 195 + 195 over 600 covered seconds keeps 0.65 despite the seven-minute gap.
    const auto second = BlockBuilder::fold(session("09:12:00", "09:17:00", 0.65), first.blocks);
    ASSERT_EQ(second.blocks.size(), 1);
    EXPECT_DOUBLE_EQ(second.blocks[0].confidence, 0.65);
}

// Terms merge without duplicates, existing ones first and then new ones in order, and are cut to
// ten. A full list takes no new term, and nine plus two keeps ten.
TEST(BlockBuilder, TermsStayDistinctInFirstAppearanceOrderUpToTen)
{
    const QStringList twelve = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    Session s = session("09:00:00", "09:10:00");
    s.matchedTerms = twelve;
    EXPECT_EQ(BlockBuilder::fold(s, {}).blocks[0].matchedTerms, twelve.mid(0, 10));

    ActivityBlock full = block("08:00:00", "09:00:00");
    full.matchedTerms = twelve.mid(0, 10);
    s.matchedTerms = {"new"};
    EXPECT_EQ(BlockBuilder::fold(s, {full}).blocks[0].matchedTerms, twelve.mid(0, 10));

    ActivityBlock some = block("08:00:00", "09:00:00");
    some.matchedTerms = {"villa", "harbour"};
    s.matchedTerms = {"harbour", "quay", "villa", "dock"};
    EXPECT_EQ(BlockBuilder::fold(s, {some}).blocks[0].matchedTerms,
              (QStringList{"villa", "harbour", "quay", "dock"}));

    some.matchedTerms = twelve.mid(0, 9);
    s.matchedTerms = {"x", "y"};
    EXPECT_EQ(BlockBuilder::fold(s, {some}).blocks[0].matchedTerms.size(), 10);
}

// A merge keeps the block's id, category, upload time and rejection reason, and marks it dirty. It
// takes the session's document name only when the block had none.
TEST(BlockBuilder, AMergeKeepsTheFirstDocumentNameAndTheBlocksIdentity)
{
    Session s = session("09:00:00", "09:10:00");
    s.documentBasename = QStringLiteral("Villa.skp");
    s.bundleId = QStringLiteral("com.apple.finder");   // the category is not recomputed

    ActivityBlock unnamed = block("08:00:00", "09:00:00");
    unnamed.uploadedAt = t("09:01:00");
    unnamed.rejectedReason = QStringLiteral("overlap");
    const ActivityBlock merged = BlockBuilder::fold(s, {unnamed}).blocks[0];
    EXPECT_EQ(merged.documentBasename, "Villa.skp");
    EXPECT_EQ(merged.clientBlockId, unnamed.clientBlockId);
    EXPECT_EQ(merged.appCategory, "design");
    EXPECT_EQ(merged.uploadedAt, unnamed.uploadedAt);
    EXPECT_EQ(merged.rejectedReason, unnamed.rejectedReason);
    EXPECT_TRUE(merged.dirty);

    ActivityBlock named = block("08:00:00", "09:00:00");
    named.documentBasename = QStringLiteral("Harbour.skp");
    EXPECT_EQ(BlockBuilder::fold(s, {named}).blocks[0].documentBasename, "Harbour.skp");
}

// Each row lists the blocks before, the session, the expected sorted spans and which block took
// the session. A merge is refused when the grown span would cover another block's time: one of
// another folder, one of the same folder in another application, or one lying between the session
// and its candidate. Blocks wholly outside the grown span do not prevent it.
TEST(BlockBuilder, AMergeNeverSpansAnotherBlocksTime)
{
    struct Case {
        const char* what;
        QList<ActivityBlock> before;
        Session session;
        QStringList after;   // spans, ascending
        int merged;          // index of the block that took the session, -1 for a new one
    };
    const Case cases[] = {
        {"another project's block in the gap",
         {block("09:00:00", "09:10:00"), block("09:10:00", "09:20:00", 0.8, "F2")},
         session("09:20:00", "09:30:00"),
         {"F1 09:00:00-09:10:00", "F2 09:10:00-09:20:00", "F1 09:20:00-09:30:00"}, -1},
        {"the same project in another application in the gap",
         {block("09:00:00", "09:20:00"), block("09:20:00", "09:27:00", 0.8, "F1", "Firefox")},
         session("09:27:00", "09:37:00"),
         {"F1 09:00:00-09:20:00", "F1 09:20:00-09:27:00", "F1 09:27:00-09:37:00"}, -1},
        {"a block after the session, before the block it would join",
         {block("09:45:00", "09:55:00", 0.8, "F2"), block("10:00:00", "10:30:00")},
         session("09:30:00", "09:40:00"),
         {"F1 09:30:00-09:40:00", "F2 09:45:00-09:55:00", "F1 10:00:00-10:30:00"}, -1},
        {"other blocks outside the grown span",
         {block("08:00:00", "09:00:00", 0.8, "F2"), block("09:00:00", "09:10:00"),
          block("09:40:00", "09:50:00", 0.8, "F2")},
         session("09:20:00", "09:30:00"),
         {"F2 08:00:00-09:00:00", "F1 09:00:00-09:30:00", "F2 09:40:00-09:50:00"}, 1},
    };
    for (const Case& c : cases) {
        const auto result = BlockBuilder::fold(c.session, c.before);
        QList<ActivityBlock> sorted = result.blocks;
        std::sort(sorted.begin(), sorted.end(),
                  [](const ActivityBlock& a, const ActivityBlock& b) { return a.startedAt < b.startedAt; });
        EXPECT_EQ(spans(sorted), c.after) << c.what;
        // merged is -1 when the session started a block of its own, which fold appends last.
        if (c.merged >= 0)
            EXPECT_EQ(result.blockId, c.before[c.merged].clientBlockId) << c.what;
        else
            EXPECT_EQ(result.blockId, result.blocks.last().clientBlockId) << c.what;
        expectNoOverlap(result.blocks);
    }
}

// The F2 session overlaps F1's single 09:00-09:37 block, so the block is cut using the sessions
// the callback returns. The part rebuilt from the early session keeps F1's id and upload time and
// becomes dirty. The late session gets a new block and is reported as relinked to it. The F2
// session takes its own block last.
TEST(BlockBuilder, ASessionMatchedLaterCutsTheBlockWhoseGapItFillsFromItsSessions)
{
    // F1 worked 09:00-09:20 and 09:27-09:37, one block across the gap; the
    // gap's session is matched to F2 afterwards.
    ActivityBlock f1 = block("09:00:00", "09:37:00", 0.8);
    f1.uploadedAt = t("09:40:00");
    f1.rejectedReason = QStringLiteral("late");
    Session early = session("09:00:00", "09:20:00", 1.0);
    early.id = "early";
    early.matchedTerms = {"villa"};
    early.blockId = f1.clientBlockId;
    Session late = session("09:27:00", "09:37:00", 0.5);
    late.id = "late";
    late.matchedTerms = {"harbour"};
    late.documentBasename = QStringLiteral("Harbour.skp");
    late.blockId = f1.clientBlockId;
    // The totals of the two sessions: covered 1200 + 600, and weighted 1200 × 1.0 + 600 × 0.5.
    f1.coveredSeconds = 1800;
    f1.weightedConfidenceSeconds = 1200 + 300;
    const Session gap = session("09:20:00", "09:27:00", 0.7, "F2");

    // The callback is asked only for the block being cut, and returns its two sessions.
    const auto result = BlockBuilder::fold(gap, {f1}, [&](const ActivityBlock& b) {
        EXPECT_EQ(b.clientBlockId, f1.clientBlockId);
        return QList<Session>{early, late};
    });
    ASSERT_EQ(result.blocks.size(), 3);
    const ActivityBlock& before = result.blocks[0];
    const ActivityBlock& after = result.blocks[1];
    const ActivityBlock& own = result.blocks[2];
    EXPECT_EQ(spans(result.blocks), (QStringList{"F1 09:00:00-09:20:00", "F1 09:27:00-09:37:00", "F2 09:20:00-09:27:00"}));
    // The first part keeps the identity the service knows, and is sent again.
    EXPECT_EQ(before.clientBlockId, f1.clientBlockId);
    EXPECT_EQ(before.uploadedAt, f1.uploadedAt);
    EXPECT_TRUE(before.dirty);
    EXPECT_DOUBLE_EQ(before.confidence, 1.0);
    EXPECT_DOUBLE_EQ(before.coveredSeconds, 1200);
    EXPECT_EQ(before.matchedTerms, QStringList{"villa"});
    // The second is new, made from its own session.
    EXPECT_NE(after.clientBlockId, f1.clientBlockId);
    EXPECT_EQ(after.uploadedAt, std::nullopt);
    EXPECT_EQ(after.rejectedReason, std::nullopt);
    EXPECT_DOUBLE_EQ(after.confidence, 0.5);
    EXPECT_DOUBLE_EQ(after.weightedConfidenceSeconds, 300);
    EXPECT_EQ(after.documentBasename, QStringLiteral("Harbour.skp"));
    EXPECT_EQ(after.appCategory, f1.appCategory);
    ASSERT_EQ(result.relinked.size(), 1);
    EXPECT_EQ(result.relinked[0].id, "late");
    EXPECT_EQ(result.relinked[0].blockId, after.clientBlockId);
    EXPECT_EQ(own.clientBlockId, result.blockId);
    EXPECT_DOUBLE_EQ(own.confidence, 0.7);
}

TEST(BlockBuilder, ABlockWithoutKnownSessionsIsShortenedByTheSessionsTime)
{
    struct Case {
        const char* from;
        const char* to;
        QStringList after;   // in result order
    };
    // Block F1 09:00-10:00 at 0.8; an F2 session inside, at its start, over it all.
    const Case cases[] = {
        {"09:20:00", "09:30:00", {"F1 09:00:00-09:20:00", "F1 09:30:00-10:00:00", "F2 09:20:00-09:30:00"}},
        {"08:50:00", "09:10:00", {"F1 09:10:00-10:00:00", "F2 08:50:00-09:10:00"}},
        {"08:50:00", "10:10:00", {"F1 08:50:00-08:50:00", "F2 08:50:00-10:10:00"}},
    };
    for (const Case& c : cases) {
        const auto result = BlockBuilder::fold(session(c.from, c.to, 0.9, "F2"), {block("09:00:00", "10:00:00")},
                                               [](const ActivityBlock&) { return QList<Session>(); });
        EXPECT_EQ(spans(result.blocks), c.after) << c.from;
        EXPECT_TRUE(result.relinked.isEmpty());
        expectNoOverlap(result.blocks);
        for (const ActivityBlock& b : result.blocks.mid(0, result.blocks.size() - 1)) {
            EXPECT_DOUBLE_EQ(b.confidence, 0.8) << c.from;
            EXPECT_DOUBLE_EQ(b.coveredSeconds, b.startedAt.secsTo(b.endedAt)) << c.from;
        }
    }
}

// A session inside its own folder's block joins without cutting, so the callback must not run.
// Covered rises from 1800 to 3000 and weighted from 900 to 900 + 0.8 × 1200 = 1860, giving 1860 /
// 3000 = 0.62.
TEST(BlockBuilder, ASessionInsideItsOwnProjectsBlockJoinsIt)
{
    ActivityBlock b = block("09:00:00", "10:00:00", 0.5);
    b.coveredSeconds = 1800;   // two sessions of 15 minutes at each end
    b.weightedConfidenceSeconds = 900;
    const auto result = BlockBuilder::fold(session("09:20:00", "09:40:00", 0.8), {b},
                                           [](const ActivityBlock&) -> QList<Session> {
                                               ADD_FAILURE() << "nothing is cut";
                                               return {};
                                           });
    ASSERT_EQ(result.blocks.size(), 1);
    EXPECT_EQ(result.blockId, b.clientBlockId);
    EXPECT_EQ(spans(result.blocks), QStringList{"F1 09:00:00-10:00:00"});
    EXPECT_DOUBLE_EQ(result.blocks[0].coveredSeconds, 3000);
    EXPECT_DOUBLE_EQ(result.blocks[0].confidence, 0.62);   // (900 + 960) / 3000
}

// stretches groups blocks of one folder and application that are at most 1800 s apart, and
// stretchSeconds sums a stretch's lengths: 180 × 3 = 540 for the first F1 group. 10:12:01 is 1801
// s after 09:42, so it starts its own stretch of 179 s.
TEST(BlockBuilder, StretchesJoinBlocksOfOneProjectAndApplicationUpToTheMergeGapApart)
{
    const QList<ActivityBlock> blocks = {
        block("09:00:00", "09:03:00"),
        block("09:03:00", "09:06:00", 0.8, "F2"),
        block("09:06:00", "09:09:00"),
        block("09:39:00", "09:42:00"),               // exactly 30 minutes after the last
        block("10:12:01", "10:15:00"),               // a second more: a new stretch
        block("09:09:00", "09:12:00", 0.8, "F1", "Revit"),
    };
    QStringList seen;
    for (const QList<ActivityBlock>& stretch : BlockBuilder::stretches(blocks))
        seen.append(spans(stretch).join(", ") + QStringLiteral(" = ")
                    + QString::number(BlockBuilder::stretchSeconds(stretch)));
    EXPECT_EQ(seen, (QStringList{"F1 09:00:00-09:03:00, F1 09:06:00-09:09:00, F1 09:39:00-09:42:00 = 540",
                                 "F2 09:03:00-09:06:00 = 180", "F1 09:09:00-09:12:00 = 180",
                                 "F1 10:12:01-10:15:00 = 179"}));
}

// Blocks of different accounts never merge. A session under another account, right after a block,
// starts its own block carrying the session's account.
TEST(BlockBuilder, ABlockHoldsTheWorkOfOneAccountOnly)
{
    Session s = session("09:10:00", "09:20:00");
    s.account = QStringLiteral("bob@studio.example");
    ActivityBlock anns = block("09:00:00", "09:10:00");
    anns.account = QStringLiteral("ann@studio.example");
    const auto [blocks, id, relinked] = BlockBuilder::fold(s, {anns});
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0], anns);
    EXPECT_EQ(blocks[1].clientBlockId, id);
    EXPECT_EQ(blocks[1].account, s.account);
}
