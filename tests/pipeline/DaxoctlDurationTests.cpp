// daxoctl duration: the panel's duration text from the command line.
#include "support/Daxoctl.h"

#include <gtest/gtest.h>

using daxo::test::daxoctl;

// Each seconds string is passed as one argument. The expected text counts whole minutes rounded
// down and splits off the hours, so 3960 s (66 min) prints "1h 6m" and 29 s prints "<1m". The " 90
// " case shows that spaces around the number are accepted.
TEST(DaxoctlDuration, PrintsTheText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"3960", "1h 6m\n"}, {"29", "<1m\n"}, {"7260", "2h 1m\n"}, {" 90 ", "1m\n"}};
    for (const auto& [seconds, text] : cases) {
        const auto run = daxoctl({"duration", seconds});
        EXPECT_EQ(run.exitCode, 0) << seconds;
        EXPECT_EQ(run.out, text) << seconds;
    }
}

TEST(DaxoctlDuration, RejectsWhatIsNotOneNumber)
{
    // The empty list and the two-number list test how many arguments are given; the rest test
    // parsing. Every case must exit 2, print nothing on standard output and write exactly one
    // error line.
    const QStringList cases[] = {{"abc"}, {"inf"}, {"nan"}, {"12x"}, {"--seconds"}, {}, {"1", "2"}};
    for (const QStringList& args : cases) {
        const auto run = daxoctl(QStringList{"duration"} + args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
}
