// What daxoctl prints for people carries no control characters from window
// titles or names, while its JSON stays exact; "forget" deletes all local
// data as the Privacy settings do, asks first, and never runs beside the
// application.
#include "common/ControlCharacters.h"
#include "storage/SettingsModel.h"
#include "storage/Store.h"
#include "storage/WriterLock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

// A fixed instant, passed as --now. Every stored session runs from an hour before it to 50 minutes
// before it.
const QDateTime now(QDate(2026, 3, 2), QTime(11, 0), Qt::UTC);

// exitCode stays -1 when the process does not finish within the wait or does not exit normally.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Tab and newline are allowed because the text output uses them for layout. Any other character in
// Unicode's control category counts, including C1 characters such as U+009B.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != u'\t' && c != u'\n';
    });
}

class DaxoctlPrivacy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dataDir));
        ASSERT_TRUE(QDir().mkpath(runtimeDir));
        // The runtime folder is made owner-only, the mode the XDG base directory rules require of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // daxoctl with settings of its own and no keyring (no session bus), so
    // that nothing of the desktop's sign-in is touched.
    Outcome daxoctl(const QStringList& args, const QByteArray& input = {}) const
    {
        // With the bus address and display variables removed, and XDG_RUNTIME_DIR pointing at an
        // empty folder, daxoctl finds no session bus and therefore no keyring.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        // Settings go under the temporary folder, to the INI file that settingsFile() opens.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("DAXO_API_URL"), QStringLiteral("https://daxo.invalid"));
        environment.insert(QStringLiteral("DAXO_WEB_URL"), QStringLiteral("https://daxo.invalid"));
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(DAXO_DAXOCTL), args);
        p.write(input);
        p.closeWriteChannel();
        const bool finished = p.waitForFinished(30000);
        // Output is read even after a timeout or crash, so a failing test can still print what the
        // process wrote.
        return {finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Each call stores a 600 s session with its own id (S-1, S-2, …) and no folder, so it shows as
    // unattributed in today's summary.
    void storeSession(const QString& appName, const QString& title)
    {
        Session s;
        s.id = QStringLiteral("S-%1").arg(++m_sessions);
        s.appName = appName;
        s.title = title;
        s.documentPath = QStringLiteral("/home/ann/") + title;
        s.startedAt = now.addSecs(-3600);
        s.endedAt = now.addSecs(-3000);
        Store(db).insert(s);
    }

    QSettings settingsFile() const
    {
        return QSettings(dir.filePath(QStringLiteral("config/DAXO Activity/settings.ini")), QSettings::IniFormat);
    }

    // Scans only the top level of the data folder, hidden files included, and returns each file
    // whose bytes contain the text. A file that cannot be opened is skipped.
    QStringList filesHolding(const QByteArray& text) const
    {
        QStringList holding;
        QDirIterator files(dataDir, QDir::Files | QDir::Hidden);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                holding.append(file.fileName());
        }
        return holding;
    }

    QTemporaryDir dir;
    // Members are initialized in declaration order, so `dir` must stay declared before these
    // paths, which are built from it.
    QString dataDir = dir.filePath(QStringLiteral("data"));
    // A runtime folder without a bus in it: no keyring.
    QString runtimeDir = dir.filePath(QStringLiteral("runtime"));
    QString db = dataDir + QStringLiteral("/activity.sqlite");
    QStringList dbArgs{QStringLiteral("--db"), db};

private:
    int m_sessions = 0;
};

} // namespace

// Five application names carry escape and control sequences. The text summary must show each one
// only with its control characters replaced, after " in ". The today JSON and the sessions listing
// must both return each name exactly.
TEST_F(DaxoctlPrivacy, TextForPeopleShowsControlCharactersAsReplacementsAndJsonKeepsThem)
{
    const QString hostile[] = {
        QStringLiteral("Title\x1b]0;owned\x07 app"),                          // terminal title
        QStringLiteral("\x1b[2J\x1b[HCleared"),                               // clear screen
        QStringLiteral("\x1b]8;;file:///etc/passwd\x1b\\click\x1b]8;;\x1b\\"), // OSC 8 link
        QStringLiteral("C1 ") + QChar(0x9b) + QStringLiteral("31m red"),       // 8-bit CSI
        QStringLiteral("safe\rFAKE\x7f\x08"),                                  // overwrite the line
    };
    for (const QString& name : hostile)
        storeSession(name, QStringLiteral("plan.odg"));

    const Outcome text = daxoctl(QStringList{QStringLiteral("today"), QStringLiteral("--now"), now.toString(Qt::ISODate)} + dbArgs);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_FALSE(hasControlCharacter(text.out));
    for (const QString& name : hostile)
        EXPECT_TRUE(text.out.contains(QStringLiteral(" in ") + replaceControlCharacters(name)))
            << replaceControlCharacters(name).toStdString();

    const Outcome json = daxoctl(QStringList{QStringLiteral("today"), QStringLiteral("--json"), QStringLiteral("--now"),
                                         now.toString(Qt::ISODate)} + dbArgs);
    ASSERT_EQ(json.exitCode, 0);
    QStringList names;
    // The unattributed groups in the JSON are read for their exact appName values.
    for (const QJsonValue& group : QJsonDocument::fromJson(json.out.toUtf8()).object().value("unattributed").toArray())
        names.append(group.toObject().value("appName").toString());
    for (const QString& name : hostile)
        EXPECT_TRUE(names.contains(name));

    names.clear();
    for (const QString& line : daxoctl(QStringList{QStringLiteral("sessions")} + dbArgs).out.split(u'\n', Qt::SkipEmptyParts))
        names.append(QJsonDocument::fromJson(line.toUtf8()).object().value("appName").toString());
    for (const QString& name : hostile)
        EXPECT_TRUE(names.contains(name));
}

// Piping "y" does not count as consent: standard input is not a terminal, so forget exits 2. With
// --yes but the application's lock held, it exits 1. The stored session survives both attempts.
TEST_F(DaxoctlPrivacy, ForgetNeedsYesWithoutATerminalAndNeverRunsBesideTheApplication)
{
    storeSession(QStringLiteral("Inkscape"), QStringLiteral("Quokka-Terrace-7781.svg"));

    Outcome run = daxoctl(QStringList{QStringLiteral("forget")} + dbArgs, "y\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, QStringLiteral("daxoctl forget: needs --yes when standard input is not a terminal\n"));
    EXPECT_EQ(Store(db).counts().sessions, 1);

    {
        auto app = WriterLock::tryAcquire(db, WriterLock::applicationHolder);
        ASSERT_TRUE(app.has_value());
        run = daxoctl(QStringList{QStringLiteral("forget"), QStringLiteral("--yes")} + dbArgs);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QStringLiteral("DAXO Activity is running; quit it or use its panel\n"));
        EXPECT_EQ(Store(db).counts().sessions, 1);
    }
}

// Twenty sessions make sure the title is written into the data folder's files. After forget, no
// file there may still contain it, the store counts nothing, and both settings are back to false.
TEST_F(DaxoctlPrivacy, ForgetDeletesEverythingTheDataFolderHeldAndResetsTheSettings)
{
    const QByteArray title = "Quokka-Terrace-7781.svg";
    for (int i = 0; i < 20; ++i)
        storeSession(QStringLiteral("Inkscape"), QString::fromUtf8(title));
    {
        // The application's settings, set up and with a custom application.
        QSettings settings = settingsFile();
        settings.setValue(QStringLiteral("onboardingComplete"), true);
        settings.setValue(QStringLiteral("workHoursEnabled"), true);
    }
    ASSERT_FALSE(filesHolding(title).isEmpty());

    const Outcome run = daxoctl(QStringList{QStringLiteral("forget"), QStringLiteral("--yes")} + dbArgs);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Deleted all local data: sessions, blocks, synced projects and rules (%1), "
                                      "the sign-in and the settings.\n")
                           .arg(db));
    EXPECT_EQ(filesHolding(title), QStringList());
    EXPECT_EQ(Store(db).counts(), (StoreCounts{0, 0}));
    QSettings settings = settingsFile();
    // The INI file keeps booleans as the text "true" or "false", so the values are compared as
    // strings.
    EXPECT_EQ(settings.value(QStringLiteral("onboardingComplete")).toString(), QStringLiteral("false"));
    EXPECT_EQ(settings.value(QStringLiteral("workHoursEnabled")).toString(), QStringLiteral("false"));
}
