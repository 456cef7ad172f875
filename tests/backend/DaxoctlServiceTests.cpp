/*
 * Runs the daxoctl command-line tool as a child process against a seeded dev service. It checks
 * the tool's output, exit codes, what the tool stores in the desktop keychain, and what it stores
 * in a SQLite store. Because the commands use the real desktop keychain, SetUp skips outside the
 * private test desktop or without a persistent backend. It then starts the service and points both
 * URL variables at it. launch and finish are split so a test can write the OTP to the child's
 * stdin in between. finish gathers all output so a test can check that no token leaked.
 */
#include "backend/Keychain.h"
#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"
#include "storage/Store.h"
#include "support/DevService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class DaxoctlService : public ::testing::Test {
protected:
    // The keyring the commands keep their sign-in in.
    Keychain desktopKeychain{Keychain::defaultBackend()};

    void SetUp() override
    {
        // The commands keep their sign-in in the desktop's keychain: only the
        // private test desktop's may be touched.
        if (qEnvironmentVariable("DAXO_TEST_DESKTOP_INNER") != QLatin1String("1"))
            GTEST_SKIP() << "needs the private test desktop (scripts/test-desktop)";
        desktopKeychain.get(Keychain::Key::email);
        if (!desktopKeychain.isPersistent())
            GTEST_SKIP() << "no Secret Service";
        ASSERT_TRUE(dir.isValid());
        service.start({"--seed", DAXO_API_TEST_SEED});
        environment.insert(QStringLiteral("DAXO_API_URL"), QString::fromStdString(service.url()));
        environment.insert(QStringLiteral("DAXO_WEB_URL"), QString::fromStdString(service.url()));
    }

    QProcess* launch(const QStringList& args)
    {
        // The caller owns the returned process; each launch must end in finish, which deletes it.
        auto* process = new QProcess;
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(DAXO_DAXOCTL), args);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }
    Outcome finish(QProcess* process)
    {
        // Closing stdin lets a child waiting for more input see end of input instead of hanging.
        process->closeWriteChannel();
        EXPECT_TRUE(process->waitForFinished(30000));
        Outcome run{process->exitCode(), QString::fromUtf8(process->readAllStandardOutput()),
                QString::fromUtf8(process->readAllStandardError())};
        delete process;
        // All output is kept so a test can later check it for leaked secrets.
        outputs += run.out + run.err;
        return run;
    }
    Outcome daxoctl(const QStringList& args) { return finish(launch(args)); }

    QTemporaryDir dir;
    test::DevServiceProcess service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString outputs;
};

TEST_F(DaxoctlService, SignInSyncAndSignOut)
{
    const QString email = QStringLiteral("studio@example.test");
    QProcess* login = launch({QStringLiteral("login"), email});
    // The code the service captured is typed into the login prompt as one line.
    login->write(QByteArray::fromStdString(service.waitForOtp(email.toStdString()) + "\n"));
    const Outcome signedIn = finish(login);
    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.err.toStdString();
    EXPECT_EQ(signedIn.out, QStringLiteral("signed in as studio@example.test\n"));
    const auto access = desktopKeychain.get(Keychain::Key::access);
    ASSERT_TRUE(access);
    EXPECT_TRUE(desktopKeychain.get(Keychain::Key::deviceUuid));

    const QString db = dir.filePath(QStringLiteral("activity.sqlite"));
    // Sync writes the vocabulary and rules into the given store. The counts printed match the
    // default seed, and the store is reopened to confirm them.
    const Outcome sync = daxoctl({QStringLiteral("sync"), QStringLiteral("--db"), db});
    EXPECT_EQ(sync.exitCode, 0) << sync.err.toStdString();
    EXPECT_EQ(sync.out, QStringLiteral("projects 2\ncontacts 2\ncompanies 1\nrules 1\n"));
    {
        Store store(db);
        const auto vocabulary = vocabularyFromJson(store.value(QStringLiteral("vocabulary")).value_or(QJsonValue()));
        ASSERT_TRUE(vocabulary);
        EXPECT_EQ(vocabulary->projects.size(), 2);
        const auto rules = matcherRulesFromJson(store.value(QStringLiteral("rules")).value_or(QJsonValue()));
        ASSERT_TRUE(rules);
        EXPECT_EQ(rules->size(), 1);
    }

    const Outcome logout = daxoctl({QStringLiteral("logout")});
    EXPECT_EQ(logout.exitCode, 0);
    EXPECT_FALSE(desktopKeychain.get(Keychain::Key::refresh));
    // After logout a sync must fail with exit code 1 and the not-signed-in text.
    const Outcome refused = daxoctl({QStringLiteral("sync"), QStringLiteral("--db"), db});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("Not signed in\n"));

    EXPECT_FALSE(outputs.contains(*access)) << "a token reached the output";
}

// A wrong code must exit 1 and pass the service's 4xx error to stderr, with nothing on stdout.
TEST_F(DaxoctlService, LoginWithAWrongCodeFailsWithTheServiceText)
{
    QProcess* login = launch({QStringLiteral("login"), QStringLiteral("wrong@example.test")});
    service.waitForOtp("wrong@example.test");
    login->write("000000x\n");
    const Outcome run = finish(login);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("HTTP 4"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
