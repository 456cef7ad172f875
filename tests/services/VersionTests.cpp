#include "services/Version.h"

#include <gtest/gtest.h>

using namespace daxo;

namespace {

struct Case {
    const char* candidate;
    const char* reference;
    bool newer;
};

TEST(Version, IsNewer)
{
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"2.0", "2", false},
        {"1.2.1", "1.2", true},
        {"1.2", "1.2.0", false},
        {"0.9.9", "1.0", false},
        {"1.4.1", "1.4", true},
        {"1.4.0", "1.4", false},
        {"2.0-rc1", "2.0", false},
        {"2.0", "2.0-rc1", true},                     // a pre-release is older than its core
        {"0.1.0", "0.1.0-rc.1", true},
        {"0.1-rc.1", "0.1.0-rc.1", false},            // the same core, the same pre-release
        {"0.1.0-rc.2", "0.1.0-rc.1", true},
        {"0.1.0-rc.10", "0.1.0-rc.9", true},          // numbers as numbers
        {"2.0-rc10", "2.0-rc9", true},                // also inside a word
        {"2.0-rc2", "2.0-rc10", false},
        {"1.0.0-beta", "1.0.0-alpha", true},
        {"1.0.0-alpha.1", "1.0.0-alpha", true},       // more parts, all else equal
        {"1.0.0-alpha.beta", "1.0.0-alpha.1", true},  // a word is above a number
        {"1.0.0-rc.01", "1.0.0-rc.1", false},
        {"1.0.0-rc.1", "0.9.9", true},                // the core decides first
        {"1.0-", "1.0", false},                       // an empty pre-release is none
        {"2.0-rc1", "1.99", true},
        {"1.2.3-beta", "1.2.2", true},
        {"1.2.3-beta", "1.2.3", false},
        {"build.7", "0.6", true},
        {"1..2", "1.1", true},
        {"1.x", "1.0", false},
        {"", "0.0", false},
        {"0.0.1", "", true},
        {"10", "9.99.99", true},
        {"v2", "1", false},
        {"\u0661.\u0662", "0.1", false},              // Arabic-Indic digits count as 0
        {"1.\u00bd", "1.0", false},                   // a fraction is numeric but no number
        {"99999999999999999999", "1", false},        // beyond 64 bits counts as 0
        {"9223372036854775807", "9223372036854775806", true},
        {"01.02", "1.2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(version::isNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.reference)), c.newer)
            << c.candidate << " than " << c.reference;
}

TEST(Version, ComponentsTakeTheLeadingNumberOfEachPiece)
{
    EXPECT_EQ(version::components(QStringLiteral("1.2.3-beta")), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(version::components(QStringLiteral("build.7")), (QList<qint64>{0, 7}));
    EXPECT_EQ(version::components(QStringLiteral(".1..2.")), (QList<qint64>{1, 2}));
    EXPECT_EQ(version::components(QStringLiteral("2.0-rc1")), (QList<qint64>{2, 0}));
    EXPECT_EQ(version::components(QStringLiteral("1-2.5")), (QList<qint64>{1})) << "the core ends at the first dash";
    EXPECT_EQ(version::preRelease(QStringLiteral("0.1.0-rc.1-x")), (QStringList{"rc", "1-x"}));
    EXPECT_TRUE(version::preRelease(QStringLiteral("1.4.1")).isEmpty());
}

} // namespace
