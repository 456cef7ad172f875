/*
 * Runs the daxoctl program through the test helper and checks its command-line surface by stdout,
 * stderr and exit code. Every help spelling exits 0 with the text on stdout; a missing or unknown
 * command, including an unknown option, exits 2 with nothing on stdout and a hint to run daxoctl
 * --help on stderr.
 */
#include "support/Daxoctl.h"

#include <gtest/gtest.h>

using daxo::test::daxoctl;

TEST(DaxoctlHelp, HelpListsCommandsExitCodesAndEnvironment)
{
    for (const char* spelling : {"--help", "-h", "help"}) {
        const auto run = daxoctl({QString::fromLatin1(spelling)});
        EXPECT_EQ(run.exitCode, 0) << spelling;
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        for (const char* part : {"Usage: daxoctl COMMAND", "Commands:", "  sync [--db PATH]\n      Fetches",
                                 "Exit status:", "  2  bad arguments", "DAXO_API_URL", "DAXO_WEB_URL",
                                 "DAXO_CA_FILE"})
            EXPECT_TRUE(run.out.contains(QLatin1String(part))) << part << "\n" << run.out.toStdString();
    }
}

TEST(DaxoctlHelp, EveryCommandSaysWhatItDoes)
{
    const auto run = daxoctl({QStringLiteral("--help")});
    // Takes the block from "Commands:" to the first blank line; lines indented six spaces are
    // descriptions, and any other line is a command that needs one directly below it.
    const QStringList lines = run.out.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0)
                                  .split(u'\n');
    ASSERT_GT(lines.size(), 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("      ")))
            continue;
        EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1String("      ")))
            << "no description for" << lines[i].toStdString();
    }
}

TEST(DaxoctlHelp, VersionIsTheProjectVersion)
{
    const auto run = daxoctl({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // DAXO_VERSION is a build-time string literal joined to the text, so the output must equal it
    // exactly, with one newline.
    EXPECT_EQ(run.out, QStringLiteral("daxoctl " DAXO_VERSION "\n"));
}

TEST(DaxoctlHelp, MissingOrUnknownCommandIsAUsageError)
{
    struct Case {
        QStringList args;
        const char* message;
    };
    for (const Case& c : {Case{{}, "Usage: daxoctl"}, Case{{"frobnicate"}, "unknown command frobnicate"},
                          Case{{"--verbose"}, "unknown command --verbose"}}) {
        const auto run = daxoctl(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("daxoctl --help"))) << run.err.toStdString();
    }
}
