/*
 * Runs the daxoctl check-update command as a child process against one local development service
 * shared by the suite, and checks its exact stdout, stderr and exit code. The service's URL is
 * exported in the environment before any command runs, so each child reaches it. Each test first
 * sets the appcast the service will offer, or makes its next answer fail, and then runs the
 * command once.
 */
#include "common/ControlCharacters.h"
#include "support/Daxoctl.h"
#include "support/DevService.h"

#include <QtGlobal>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// The version daxoctl was built with, taken from the same build macro. A feed offering exactly
// this string counts as up to date.
const QString version = QStringLiteral(DAXO_VERSION);

class DaxoctlCheckUpdate : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One service process serves every test in the suite. --test-controls lets the tests set
        // the appcast and make answers fail.
        service = new test::DevServiceProcess;
        service->start({"--test-controls"});
        const QByteArray url = QByteArray::fromStdString(service->url());
        // The children inherit these variables, so they have to be set before the first
        // checkUpdate().
        qputenv("DAXO_API_URL", url);
        qputenv("DAXO_WEB_URL", url);
    }
    static void TearDownTestSuite()
    {
        delete service;
        service = nullptr;
    }
    static test::DaxoctlRun checkUpdate() { return test::daxoctl({QStringLiteral("check-update")}); }

    static inline test::DevServiceProcess* service = nullptr;
};

TEST_F(DaxoctlCheckUpdate, PrintsTheOfferWithNotesOrTheRunningVersion)
{
    service->setAppcast("1.4.1", "https://example.test/daxo-1.4.1.tar.gz", "Faster sync.");
    test::DaxoctlRun run = checkUpdate();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // With notes the offer takes three lines: headline, notes, download URL.
    EXPECT_EQ(run.out, QStringLiteral("DAXO 1.4.1 is available\nFaster sync.\nhttps://example.test/daxo-1.4.1.tar.gz\n"));

    service->setAppcast("1.4.1", "https://example.test/daxo-1.4.1.tar.gz");
    run = checkUpdate();
    EXPECT_EQ(run.exitCode, 0);
    // Without notes the second line names the running version instead.
    EXPECT_EQ(run.lines().value(1), QStringLiteral("You have ") + version + QStringLiteral("."));
}

TEST_F(DaxoctlCheckUpdate, TheFeedsTextReachesTheTerminalWithoutControlCharacters)
{
    struct Case {
        const char* name;
        std::string version;
        std::string notes;
    };
    const Case cases[] = {
        {"terminal title", "9.0\x1b]0;owned\x07", "\x1b]0;owned\x07" "Faster sync."},
        {"clear screen", "9.0", "\x1b[2J\x1b[HNothing to see"},
        {"OSC 8 link", "9.0", "\x1b]8;;file:///etc/passwd\x1b\\Release notes\x1b]8;;\x1b\\"},
        {"8-bit CSI", "9.0\xc2\x9b" "2J", "line\rFAKE\x7f"},
        {"very long", "9.0", std::string(100000, 'x') + "\x1b[0m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->setAppcast(c.version, "https://example.test/daxo.deb", c.notes);
        const test::DaxoctlRun run = checkUpdate();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The expected text runs the same replaceControlCharacters over the feed's text. The check
        // therefore holds whatever that function substitutes, as long as daxoctl applies it to
        // both the version and the notes. The long case must also come through whole, untruncated.
        const QString version = replaceControlCharacters(QString::fromStdString(c.version));
        const QString notes = replaceControlCharacters(QString::fromStdString(c.notes));
        EXPECT_EQ(run.out, QStringLiteral("DAXO %1 is available\n%2\nhttps://example.test/daxo.deb\n").arg(version, notes));
    }
}

TEST_F(DaxoctlCheckUpdate, SaysUpToDate)
{
    // An appcast offering the built version itself.
    service->setAppcast(version.toStdString(), "https://example.test/daxo.tar.gz");
    const test::DaxoctlRun run = checkUpdate();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("You're up to date: DAXO ") + version + QStringLiteral(" is the latest version.\n"));
}

TEST_F(DaxoctlCheckUpdate, AFailedCheckExitsOne)
{
    service->failNext("/download/daxo-activity-appcast.json", 404, "gone");
    const test::DaxoctlRun run = checkUpdate();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    // The reason comes from the status, not the body "gone", and stdout stays empty.
    EXPECT_EQ(run.err, QStringLiteral("Couldn't check for updates: HTTP 404: appcast\n"));
}

} // namespace
