#include "sessions/BlockBuilder.h"

#include <gtest/gtest.h>

using namespace daxo;
using std::nullopt;

namespace {

QDateTime t(const char* hms)
{
    return QDateTime(QDate(2026, 3, 4), QTime::fromString(QString::fromLatin1(hms), "HH:mm:ss"),
                     Qt::UTC);
}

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
    b.weightedConfidenceSeconds = confidence * b.startedAt.secsTo(b.endedAt);
    b.dirty = false;
    return b;
}

} // namespace

TEST(BlockBuilder, AFirstSessionStartsANewBlock)
{
    Session s = session("09:00:00", "09:10:00", 0.333);
    s.matchedTerms = {"harbour", "villa"};
    s.documentBasename = QStringLiteral("Villa.skp");
    const auto [blocks, id] = BlockBuilder::fold(s, {});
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
    EXPECT_EQ(b.matchedTerms, s.matchedTerms);
    EXPECT_EQ(b.documentBasename, s.documentBasename);
    EXPECT_TRUE(b.dirty);
    EXPECT_EQ(b.uploadedAt, nullopt);
    EXPECT_EQ(b.rejectedReason, nullopt);
}

TEST(BlockBuilder, CategoryComesFromTheCatalogAndNeedsNoBundleId)
{
    Session s = session("09:00:00", "09:10:00", 0.9, "F1", "Cisco Webex Meetings");
    s.bundleId = nullopt;
    EXPECT_EQ(BlockBuilder::fold(s, {}).blocks[0].appCategory, "meeting");
    s.appName = "Calculator";
    EXPECT_EQ(BlockBuilder::fold(s, {}).blocks[0].appCategory, "other");
}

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
        const auto [blocks, id] =
            BlockBuilder::fold(session(c.sessionFrom, c.sessionTo), {before});
        const QString label = QString("%1-%2 + %3-%4")
                                  .arg(c.blockFrom, c.blockTo, c.sessionFrom, c.sessionTo);
        if (c.merges) {
            ASSERT_EQ(blocks.size(), 1) << label.toStdString();
            EXPECT_EQ(id, before.clientBlockId);
            EXPECT_EQ(blocks[0].startedAt, t(c.mergedFrom)) << label.toStdString();
            EXPECT_EQ(blocks[0].endedAt, t(c.mergedTo)) << label.toStdString();
        } else {
            ASSERT_EQ(blocks.size(), 2) << label.toStdString();
            EXPECT_EQ(blocks[0], before);
            EXPECT_EQ(blocks[1].clientBlockId, id);
            EXPECT_EQ(blocks[1].startedAt, t(c.sessionFrom));
        }
    }
}

TEST(BlockBuilder, OnlyTheLatestBlockOfTheSameProjectAndApplicationIsConsidered)
{
    const QList<ActivityBlock> input = {
        block("09:00:00", "10:00:00"),
        block("10:00:00", "11:00:00", 0.8, "F2"),
        block("10:00:00", "11:00:00", 0.8, "F1", "Revit"),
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
    result = BlockBuilder::fold(session("10:10:00", "10:20:00"), two);
    ASSERT_EQ(result.blocks.size(), 3);
    EXPECT_EQ(result.blocks.mid(0, 2), two);
    EXPECT_EQ(result.blocks[2].clientBlockId, result.blockId);
}

TEST(BlockBuilder, ConfidenceIsTimeWeightedOverTheSpanUnlessOnceCertain)
{
    struct Case {
        double blockConfidence;
        double sessionConfidence;
        double expected;
    };
    // Block 09:00-10:00; session 10:05-10:15, so gaps lower the confidence.
    const Case cases[] = {
        {0.5, 0.9, 0.52},   // (1800 + 540) / 4500
        {0.3, 1.0, 1.0},    // a certain session makes the block certain
        {1.0, 0.2, 1.0},    // and a certain block stays so
        {0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto [blocks, id] = BlockBuilder::fold(session("10:05:00", "10:15:00", c.sessionConfidence),
                                                     {block("09:00:00", "10:00:00", c.blockConfidence)});
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_DOUBLE_EQ(blocks[0].confidence, c.expected)
            << c.blockConfidence << " + " << c.sessionConfidence;
        EXPECT_DOUBLE_EQ(blocks[0].weightedConfidenceSeconds,
                         c.blockConfidence * 3600 + c.sessionConfidence * 600);
    }
}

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
