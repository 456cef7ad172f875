/*
 * Tests LoginItem, which turns an XDG autostart desktop entry on and off. Every entry lives in a
 * temporary folder, never in the user's real autostart folder. Each test builds a LoginItem over
 * the fixture's entry path, sometimes with a program made by makeProgram. It then checks the
 * written text directly and checks, through launchedProgram, what GLib's desktop-entry parser
 * would start. GLib acts as the judge so that quoting and TryExec are checked the way a desktop
 * reads them, not only as strings. One test runs a separate helper binary to check that the
 * default program is the binary that wrote the entry.
 */
#include "storage/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

class LoginItemTest : public ::testing::Test {
protected:
    // Declared before entry because entry's initializer calls dir.filePath, and members are
    // initialized in declaration order.
    QTemporaryDir dir;
    // The autostart folder is not created here; writeEntry and LoginItem itself create it when
    // they need it.
    QString entry = dir.filePath("config/autostart/daxo-activity.desktop");

    void writeEntry(const QByteArray& text)
    {
        QDir().mkpath(dir.filePath("config/autostart"));
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString entryText() const
    {
        QFile f(entry);
        // Returns an empty string when the entry is missing, so a comparison after a removal
        // doesn't fail on the open.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// An executable file at `path`: GLib accepts entries only for programs that exist.
QString makeProgram(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ADD_FAILURE records the failure without stopping, so the path is still returned and the
    // later checks report what went wrong.
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot create " << path.toStdString();
    // GLib needs the file to exist and be executable; the body is only a shebang line and these
    // tests never run it.
    f.write("#!/bin/sh\n");
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The program a desktop's launcher would start for this entry, as GLib reads it.
std::string launchedProgram(const QString& entryPath)
{
    // Null when GLib rejects the entry, which includes an entry whose TryExec program is gone; the
    // removed-application test relies on that.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entryPath.toUtf8().constData());
    if (!info)
        return "<unreadable entry>";
    gchar** argv = nullptr;
    std::string program;
    // Splits the Exec command line by shell rules, so argv[0] is the program after the launcher's
    // unquoting. If parsing fails the result is an empty string, which differs from the
    // unreadable-entry marker.
    if (g_shell_parse_argv(g_app_info_get_commandline(G_APP_INFO(info)), nullptr, &argv, nullptr)) {
        program = argv[0];
        g_strfreev(argv);
    }
    g_object_unref(info);
    return program;
}

} // namespace

TEST_F(LoginItemTest, DefaultEntryIsInTheXdgAutostartFolder)
{
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // Pointing XDG_CONFIG_HOME into the temporary folder shows that the default path is built from
    // it plus autostart/daxo-activity.desktop; the old value is put back afterwards.
    qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toUtf8());
    EXPECT_EQ(LoginItem::defaultEntryPath(), dir.filePath("xdg/autostart/daxo-activity.desktop"));
    qputenv("XDG_CONFIG_HOME", old);
    // Inside this test binary the default program is the bare name, not the binary's own path.
    EXPECT_EQ(LoginItem::defaultExecutable(), "daxo-activity") << "a test program is not the app";
}

TEST_F(LoginItemTest, EnablingWritesAnEntryThatStartsTheApplication)
{
    // A folder name with a space checks that the Exec quoting survives GLib's parsing.
    const QString program = makeProgram(dir.filePath("My Apps/daxo-activity"));
    LoginItem item(entry, program);
    EXPECT_FALSE(item.isEnabled());
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    const QString text = entryText();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nType=Application\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nName=DAXO Activity\n")) << text.toStdString();
    EXPECT_EQ(launchedProgram(entry), program.toStdString());

    item.setEnabled(true);
    EXPECT_EQ(entryText(), text) << "enabling twice writes the same entry";

    // Disabling deletes the file rather than marking it Hidden.
    item.setEnabled(false);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_NO_THROW(item.setEnabled(false)) << "nothing to remove is fine";
}

TEST_F(LoginItemTest, AnEntryOfARemovedApplicationIsSkippedAtLogin)
{
    const QString program = makeProgram(dir.filePath("My Apps/daxo-activity"));
    LoginItem(entry, program).setEnabled(true);
    EXPECT_TRUE(entryText().contains("\nIcon=app.daxo.Activity\n")) << entryText().toStdString();
    ASSERT_EQ(launchedProgram(entry), program.toStdString());
    // The desktop checks TryExec and leaves the entry alone, rather than
    // failing to start it at every login.
    QFile::remove(program);
    EXPECT_EQ(launchedProgram(entry), "<unreadable entry>");
}

TEST_F(LoginItemTest, TheApplicationEntryStartsTheBinaryThatWroteIt)
{
    // Wherever the binary is (a build tree, /usr/bin, a folder with spaces),
    // the entry starts that file; through a link, the file it points to.
    const QString copy = dir.filePath("Build Tree/$HOME \"x\"/daxo-activity");
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // LOGIN_ITEM_APP is the helper binary's path. The copy sits under a folder whose name holds a
    // space, a dollar sign and double quotes, each of which Exec must escape.
    ASSERT_TRUE(QFile::copy(LOGIN_ITEM_APP, copy));
    const QString link = dir.filePath("bin/daxo-activity");
    QDir().mkpath(dir.filePath("bin"));
    ASSERT_TRUE(QFile::link(copy, link));

    for (const QString& program : {copy, link}) {
        // Removing the entry first makes each run write it afresh, so the checks see that run's
        // output.
        QFile::remove(entry);
        EXPECT_EQ(QProcess::execute(program, {entry}), 0) << program.toStdString();
        EXPECT_TRUE(LoginItem(entry).isEnabled());
        // Both runs expect the copy's path: when started through the link, the entry names the
        // file the link points to.
        EXPECT_EQ(launchedProgram(entry), copy.toStdString()) << "started as " << program.toStdString();
    }
}

TEST_F(LoginItemTest, EnablingReplacesAHiddenEntry)
{
    // Hidden=true turns an entry off, so a file that merely exists doesn't count as enabled.
    writeEntry("[Desktop Entry]\nType=Application\nExec=old\nHidden=true\n");
    LoginItem item(entry, "daxo-activity");
    EXPECT_FALSE(item.isEnabled());
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    // Enabling overwrites the old text rather than editing it, so the Hidden key is gone.
    EXPECT_FALSE(entryText().contains("Hidden"));
}

TEST_F(LoginItemTest, EnabledUnlessTheEntryTurnsItselfOff)
{
    struct Case {
        QByteArray text;
        bool enabled;
    };
    for (const Case& c : {
             // Only keys in the [Desktop Entry] group count. Spaces around = are allowed, comment
             // lines are ignored, and an empty file still counts as enabled.
             Case{"[Desktop Entry]\nExec=daxo-activity\n", true},
             Case{"[Desktop Entry]\nHidden=true\n", false},
             Case{"[Desktop Entry]\nHidden = true\n", false},
             Case{"[Desktop Entry]\nHidden=false\n", true},
             Case{"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
             Case{"[Desktop Entry]\n[Desktop Action quit]\nHidden=true\n", true},
             Case{"# Hidden=true\n[Desktop Entry]\nName=x\n", true},
             Case{"", true},
         }) {
        writeEntry(c.text);
        EXPECT_EQ(LoginItem(entry).isEnabled(), c.enabled) << c.text.toStdString();
    }
}

TEST_F(LoginItemTest, ExecQuotesTheProgramForTheLauncher)
{
    struct Case {
        QString program;
        QString exec;
    };
    for (const Case& c : {
             // Under the Desktop Entry format the program is one quoted argument. Inside the
             // quotes, $, double quote, backquote and backslash each get a backslash. The value's
             // own escaping then doubles every backslash, and % becomes %% because it starts a
             // field code. So the lone backslash before e becomes two inside the quotes and four
             // in the stored value.
             Case{"/usr/bin/daxo-activity", R"("/usr/bin/daxo-activity")"},
             Case{"/opt/My Apps/daxo-activity", R"("/opt/My Apps/daxo-activity")"},
             Case{R"(/a$b"c`d\e)", R"("/a\\$b\\"c\\`d\\\\e")"},
             Case{"/100%/daxo-activity", R"("/100%%/daxo-activity")"},
         })
        EXPECT_EQ(LoginItem::execValue(c.program), c.exec) << c.program.toStdString();

    // The same awkward characters plus single quotes, checked end to end through GLib instead of
    // as a string.
    const QString awkward = makeProgram(dir.filePath(R"(we$ird "dir" `x` \ 'q'/daxo-activity)"));
    LoginItem(entry, awkward).setEnabled(true);
    EXPECT_EQ(launchedProgram(entry), awkward.toStdString());
}

TEST_F(LoginItemTest, FailuresThrowAReadableError)
{
    // A plain file named config stands where the autostart folder's parent must go, so creating
    // the folder fails.
    QFile blocker(dir.filePath("config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        LoginItem(entry).setEnabled(true);
        FAIL() << "no error";
    } catch (const LoginItemError& e) {
        EXPECT_TRUE(e.message().startsWith("Could not create the folder")) << e.what();
        EXPECT_TRUE(e.message().contains(dir.filePath("config/autostart"))) << e.what();
    }

    // An entry path that is a folder with contents cannot be removed.
    QFile::remove(dir.filePath("config"));
    // The entry path now names a folder that holds a subfolder. It doesn't count as enabled, yet
    // removing it fails and must throw.
    QDir().mkpath(entry + "/inside");
    EXPECT_TRUE(LoginItem(entry).isEnabled() == false);
    try {
        LoginItem(entry).setEnabled(false);
        FAIL() << "no error";
    } catch (const LoginItemError& e) {
        EXPECT_TRUE(e.message().startsWith("Could not remove")) << e.what();
    }
}
