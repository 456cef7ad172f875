#include "capture/BrowserLaunch.h"
#include "capture/BrowserSetup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

const QByteArray chromiumEntry = "[Desktop Entry]\n"
                                 "Name=Chromium\n"
                                 "Exec=/usr/bin/chromium %U\n"
                                 "Actions=new-window;\n"
                                 "\n"
                                 "[Desktop Action new-window]\n"
                                 "Name=New Window\n"
                                 "Exec=/usr/bin/chromium\n";

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(BrowserLaunch, TheFlagGoesAfterTheProgramOfEveryExecLineOnce)
{
    const auto flagged = BrowserLaunch::withAccessibilityFlag(chromiumEntry);
    ASSERT_TRUE(flagged);
    EXPECT_EQ(*flagged, "[Desktop Entry]\n"
                        "X-DAXO-Activity-Accessibility=true\n"
                        "Name=Chromium\n"
                        "Exec=/usr/bin/chromium --force-renderer-accessibility %U\n"
                        "Actions=new-window;\n"
                        "\n"
                        "[Desktop Action new-window]\n"
                        "Name=New Window\n"
                        "Exec=/usr/bin/chromium --force-renderer-accessibility\n");
    EXPECT_EQ(BrowserLaunch::withAccessibilityFlag("[Desktop Entry]\nExec=brave --force-renderer-accessibility %U\n"),
              "[Desktop Entry]\nX-DAXO-Activity-Accessibility=true\nExec=brave --force-renderer-accessibility %U\n");
    EXPECT_EQ(BrowserLaunch::withAccessibilityFlag("[Desktop Entry]\nName=No program\n"), std::nullopt);
    EXPECT_EQ(BrowserLaunch::withAccessibilityFlag(""), std::nullopt);

    EXPECT_TRUE(BrowserLaunch::hasAccessibilityFlag({"/usr/lib/chromium/chromium", "--force-renderer-accessibility"}));
    EXPECT_TRUE(BrowserLaunch::hasAccessibilityFlag({"chrome", "--force-renderer-accessibility=complete"}));
    EXPECT_FALSE(BrowserLaunch::hasAccessibilityFlag({"chrome", "--force-renderer-accessibility-x"}));
    EXPECT_FALSE(BrowserLaunch::hasAccessibilityFlag({"chrome", "--enable-features=x"}));
}

TEST(BrowserLaunch, TheUsersCopyIsWrittenFromTheSystemsEntryAndOnlyOursIsRemoved)
{
    QTemporaryDir root;
    const QString home = root.filePath("home");
    const QString system = root.filePath("system/applications");
    write(system + "/chromium.desktop", chromiumEntry);
    write(system + "/org.mozilla.firefox.desktop", "[Desktop Entry]\nExec=firefox %u\n");
    BrowserSetup setup(home, {home + "/applications", system});

    EXPECT_EQ(setup.installed(), QStringList{"chromium"});
    EXPECT_FALSE(setup.isSetUp("chromium"));
    EXPECT_TRUE(setup.setUp("chromium"));
    EXPECT_TRUE(setup.isSetUp("chromium"));
    EXPECT_EQ(setup.lastError(), "");
    EXPECT_TRUE(read(home + "/applications/chromium.desktop").contains("Exec=/usr/bin/chromium --force-renderer-accessibility %U"));
    EXPECT_EQ(read(system + "/chromium.desktop"), chromiumEntry) << "the system's entry is left alone";
    EXPECT_TRUE(setup.setUp("chromium")) << "setting up again writes the same copy";

    EXPECT_TRUE(setup.undo("chromium"));
    EXPECT_FALSE(QFile::exists(home + "/applications/chromium.desktop"));
    EXPECT_FALSE(setup.undo("chromium")) << "nothing left to undo";

    // A copy of the user's own is neither replaced nor removed.
    write(home + "/applications/chromium.desktop", "[Desktop Entry]\nExec=chromium --mine\n");
    EXPECT_FALSE(setup.setUp("chromium"));
    EXPECT_TRUE(setup.lastError().contains("--force-renderer-accessibility")) << setup.lastError().toStdString();
    EXPECT_FALSE(setup.undo("chromium"));
    EXPECT_EQ(read(home + "/applications/chromium.desktop"), "[Desktop Entry]\nExec=chromium --mine\n");

    EXPECT_FALSE(setup.setUp("google-chrome")) << "no entry to copy";
}
