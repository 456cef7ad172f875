/*
 * Checks the text a duration in seconds is shown as and the wait until that text next changes.
 * Seconds are rounded to whole seconds, then cut down to whole minutes. Anything under a minute,
 * negative or not finite reads <1m.
 */
#include "pipeline/Format.h"

#include <gtest/gtest.h>

#include <limits>

using namespace daxo;

TEST(FormatDuration, WholeHoursAndMinutesWithTruncatedMinutes)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // 59.5 rounds to 60 and shows 1m, while 119.49 rounds to 119 and still shows 1m. 3659.5 rounds
    // to 3660, 1h 1m. A zero minute part is left out, so 3630 is 1h.
    const Case cases[] = {
        {0, "<1m"},        {29, "<1m"},       {30, "<1m"},       {59.4, "<1m"},
        {59.5, "1m"},      {59.6, "1m"},      {60, "1m"},        {90, "1m"},
        {119.49, "1m"},    {2700, "45m"},     {3599, "59m"},     {3600, "1h"},
        {3630, "1h"},      {3659.5, "1h 1m"}, {3960, "1h 6m"},   {5400, "1h 30m"},
        {7260, "2h 1m"},   {36000, "10h"},    {360000, "100h"},  {3600000, "1000h"},
        {-30, "<1m"},      {-3600, "<1m"},
        {std::numeric_limits<double>::quiet_NaN(), "<1m"},
        {std::numeric_limits<double>::infinity(), "<1m"},
        {-std::numeric_limits<double>::infinity(), "<1m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format::duration(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(FormatDuration, HugeFiniteValuesStayPlainDigits)
{
    // Far beyond any real span, yet the text must still end in a unit and use plain digits, with
    // no exponent or grouping.
    const QString text = Format::duration(1e18);
    EXPECT_TRUE(text.endsWith("m") || text.endsWith("h")) << text.toStdString();
    EXPECT_FALSE(text.contains('e') || text.contains(',')) << text.toStdString();
}

TEST(FormatDuration, SecondsUntilTheNextMinuteIsWhenTheTextChanges)
{
    for (const double seconds : {0.0, 30.0, 59.4, 59.5, 60.0, 3599.0, 3599.5, 3641.25}) {
        const double wait = Format::secondsUntilNextMinute(seconds);
        EXPECT_GT(wait, 0) << seconds;
        EXPECT_LE(wait, 60) << seconds;
        // The wait is exact. Just before it the text is the same, and at it the text differs. From
        // 59.4 the wait is 0.1 s, since 59.5 already shows 1m.
        EXPECT_EQ(Format::duration(seconds + wait - 0.001), Format::duration(seconds)) << seconds;
        EXPECT_NE(Format::duration(seconds + wait), Format::duration(seconds)) << seconds;
    }
}
