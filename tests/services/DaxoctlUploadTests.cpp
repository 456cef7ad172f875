/*
 * Runs daxoctl login and daxoctl upload as child processes against a seeded service started for
 * each test, over a database file the test fills through Store. Login feeds the service's one-time
 * code to the command's stdin. Upload then sends the dirty blocks, and the test checks its summary
 * line, its messages when the device is revoked or signed out, and what stays in the database.
 */
#include "backend/Keychain.h"
#include "storage/Store.h"
#include "support/Daxoctl.h"
#include "support/DevService.h"

#include "ServiceFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// The commands keep their sign-in in the desktop's keychain, so these run only
// inside the private test desktop, one at a time.
class DaxoctlUpload : public ::testing::Test {
protected:
    // The keyring the commands keep their sign-in in.
    Keychain desktopKeychain{Keychain::defaultBackend()};

    void SetUp() override
    {
        if (qEnvironmentVariable("DAXO_TEST_DESKTOP_INNER") != QLatin1String("1"))
            GTEST_SKIP() << "needs the private test desktop (scripts/test-desktop)";
        // The keychain is read once before isPersistent() is asked.
        desktopKeychain.get(Keychain::Key::email);
        if (!desktopKeychain.isPersistent())
            GTEST_SKIP() << "no Secret Service";
        ASSERT_TRUE(dir.isValid());
        service.start({"--test-controls", "--seed", DAXO_SERVICES_TEST_SEED});
        const QByteArray url = QByteArray::fromStdString(service.url());
        qputenv("DAXO_API_URL", url);
        qputenv("DAXO_WEB_URL", url);
    }
    void login()
    {
        QProcess process;
        process.start(QStringLiteral(DAXO_DAXOCTL), {QStringLiteral("login"), QStringLiteral("studio@example.test")});
        ASSERT_TRUE(process.waitForStarted());
        // The code is written with a newline and the channel is closed, so the command sees the
        // end of its input.
        process.write(QByteArray::fromStdString(service.waitForOtp("studio@example.test") + "\n"));
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    test::DaxoctlRun upload() { return test::daxoctl({QStringLiteral("upload"), QStringLiteral("--db"), db}); }

    QTemporaryDir dir;
    // Built from dir, so dir has to stay declared above db.
    QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    test::DevServiceProcess service;
};

TEST_F(DaxoctlUpload, SendsTheWaitingBlocksAndReportsWhatTheServiceDid)
{
    login();
    {
        // The Store is destroyed at the closing brace, before daxoctl opens the same file.
        Store store(db);
        store.upsert(test::uploadableBlock(0));
        store.upsert(test::uploadableBlock(1));
        // The service does not know F-UNKNOWN, so it rejects this block, giving accepted 2 and
        // rejected 1 of the 3 sent, and only two ledger rows.
        store.upsert(test::uploadableBlock(2, QStringLiteral("F-UNKNOWN")));
    }
    test::DaxoctlRun run = upload();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("sent 3, accepted 2, rejected 1, pending 0\n"));
    EXPECT_EQ(service.ledgerCounts().rows, 2);

    Store(db).upsert(test::uploadableBlock(3));
    // The device UUID is the one login stored in the desktop keychain.
    service.revokeDevice(desktopKeychain.get(Keychain::Key::deviceUuid)->toStdString());
    run = upload();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("This device was revoked in DAXO. Sign in again to re-register it.\n"));
    // After the revoked upload, block 3 is still dirty for the account.
    EXPECT_EQ(Store(db).dirtyUploadableBlocks(accountOf(QStringLiteral("studio@example.test")), 10).size(), 1)
        << "the block stays for a later upload";

    EXPECT_EQ(test::daxoctl({QStringLiteral("logout")}).exitCode, 0);
    run = upload();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("Not signed in\n"));
}

} // namespace
