// The real daxo-activity killed (SIGKILL) while it tracks a window under the
// test desktop: its database stays sound and keeps what it held, and the
// application started again tracks and stores sessions. A session is stored
// only once it lasted 90 s, so this test takes about two minutes.
#include "backend/Keychain.h"
#include "support/Daxoctl.h"
#include "support/FixtureWindow.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>

using namespace daxo;
using namespace std::chrono_literals;

namespace {

// The rows of a query's first column, through a read-only connection of its own.
QStringList query(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        char* error = nullptr;
        sqlite3_exec(
            db, sql,
            [](void* out, int, char** values, char**) {
                static_cast<QStringList*>(out)->append(QString::fromUtf8(values[0] ? values[0] : ""));
                return 0;
            },
            &rows, &error);
        if (error)
            rows = {QStringLiteral("error: ") + QString::fromUtf8(error)};
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return rows;
}

// A window of LibreOffice Writer (by its class).
class WriterWindow : public test::FixtureWindow {
public:
    WriterWindow()
        : test::FixtureWindow(QStringLiteral(DAXO_FIXTURE_WINDOW),
                              {QStringLiteral("--wm-class"), QStringLiteral("libreoffice-writer,libreoffice-writer"),
                               QStringLiteral("--title"), QStringLiteral("Hartley Residence plan.odt - LibreOffice Writer")})
    {
    }
};

class AppKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !SecretServiceKeychainBackend::sessionBusAvailable())
            GTEST_SKIP() << "needs the test desktop (scripts/test-desktop)";
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // No desktop entries but the test's (none): the window is named by its
        // class whatever this computer has installed.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("no-entries")));
        environment.insert(QStringLiteral("DAXO_API_URL"), QStringLiteral("https://daxo.invalid/"));
        environment.insert(QStringLiteral("DAXO_WEB_URL"), QStringLiteral("https://daxo.invalid/"));

        // Signed in and set up, so tracking starts with the application.
        keychain.emplace(std::make_unique<SecretServiceKeychainBackend>());
        ASSERT_TRUE(keychain->set(Keychain::Key::refresh, QStringLiteral("refresh-token")));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/DAXO Activity"))));
        QFile settings(home.filePath(QStringLiteral("config/DAXO Activity/settings.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nonboardingComplete=true\n");
        settings.close();
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("data/DAXO Activity"))));
        window = std::make_unique<WriterWindow>();
        ASSERT_TRUE(window->activate());
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        if (keychain)
            keychain->clearAll();
    }

    void startApp()
    {
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(DAXO_ACTIVITY), {});
        ASSERT_TRUE(app.waitForStarted());
    }

    // The application may show a window of its own at start; the writer's
    // window is brought back to the front until it is tracked.
    bool tracking()
    {
        const test::DaxoctlRun run = test::daxoctl({QStringLiteral("status")});
        status = run.out.trimmed() + run.err.trimmed();
        if (status == QStringLiteral("Tracking libreoffice-writer"))
            return true;
        window->activate();
        return false;
    }

    QString database() const { return home.filePath(QStringLiteral("data/DAXO Activity/activity.sqlite")); }
    QStringList sessionIds() { return query(database(), "SELECT id FROM sessions ORDER BY id"); }

    // Two sessions recorded earlier, replayed into the database.
    void recordEarlierWork()
    {
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        QByteArray lines;
        for (int i = 0; i < 40; ++i) {
            const char* app = i < 20 ? "LibreOffice Draw" : "Firefox";
            lines += QStringLiteral("{\"at\":\"%1\",\"status\":\"tracking\",\"appName\":\"%2\",\"title\":\"%3\"}\n")
                         .arg(start.addSecs(i * 5).toString(Qt::ISODate), QLatin1String(app), QString::number(i / 20))
                         .toUtf8();
        }
        QFile file(home.filePath(QStringLiteral("earlier.jsonl")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
        file.close();
        const test::DaxoctlRun run =
            test::daxoctl({QStringLiteral("replay"), file.fileName(), QStringLiteral("--db"), database(),
                           QStringLiteral("--close")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    QTemporaryDir home;
    QString status;   // the last one read
    QProcessEnvironment environment;
    std::optional<Keychain> keychain;
    std::unique_ptr<WriterWindow> window;
    QProcess app;
};

} // namespace

TEST_F(AppKillTest, KilledWhileTrackingItRestartsOnASoundDatabaseAndTracksOn)
{
    recordEarlierWork();
    const QStringList earlier = sessionIds();
    ASSERT_EQ(earlier.size(), 2);

    startApp();
    ASSERT_TRUE(test::waitUntil([&] { return tracking(); }, 20000ms)) << status.toStdString();
    // While it runs, it is the database's one writer.
    EXPECT_EQ(test::daxoctl({QStringLiteral("replay"), home.filePath(QStringLiteral("earlier.jsonl")),
                             QStringLiteral("--db"), database()})
                  .err.trimmed(),
              QStringLiteral("DAXO Activity is running; quit it or use its panel"));
    app.kill();
    ASSERT_TRUE(app.waitForFinished(5000));
    EXPECT_EQ(query(database(), "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(sessionIds(), earlier);

    startApp();
    ASSERT_TRUE(test::waitUntil([&] { return tracking(); }, 20000ms)) << status.toStdString();
    // The open session is stored when tracking pauses, once it is long enough.
    QThread::sleep(95);
    ASSERT_EQ(test::daxoctl({QStringLiteral("pause")}).exitCode, 0);
    ASSERT_TRUE(test::waitUntil([&] { return sessionIds().size() == 3; }, 10000ms)) << sessionIds().join(u' ').toStdString();
    for (const QString& id : earlier)
        EXPECT_TRUE(sessionIds().contains(id));
    EXPECT_EQ(query(database(), "SELECT appName FROM sessions ORDER BY startedAt DESC LIMIT 1"),
              QStringList{QStringLiteral("libreoffice-writer")});
    EXPECT_EQ(query(database(), "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
}
