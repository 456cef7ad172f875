// Real browsers on the test desktop: Chromium and Firefox ESR show a page
// served on loopback, and daxoctl probe (the sampler over the real desktop
// layers) must read its address cleaned and recognise their private
// windows. Throw-away profiles; a proxy on a closed loopback port keeps every
// other request on this machine. Run under scripts/test-desktop.
#include "capture/BrowserSetup.h"
#include "capture/DesktopEntries.h"
#include "support/Daxoctl.h"
#include "support/DesktopProgram.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace daxo;
using daxo::test::field;
using daxo::test::text;
using Browser = daxo::test::DesktopProgram;

namespace {

const QString pageTitle = QStringLiteral("Okafor loft plans");
// Port 9 (discard) is closed on loopback: a request sent there fails at once.
const QString closedProxy = QStringLiteral("127.0.0.1:9");

// A page served on loopback for the life of the object.
class LoopbackPage {
public:
    // Writes the page into the temporary folder, then starts python3's http.server on port 0 so
    // the system picks a free port. It reads the merged output until a "port N" line appears. If
    // no data arrives within ten seconds of a wait, or the server ends first, m_port stays empty.
    LoopbackPage()
    {
        QFile page(m_dir.filePath("plans.html"));
        page.open(QIODevice::WriteOnly);
        page.write(("<!doctype html><html><head><meta charset=utf-8><title>" + pageTitle.toUtf8()
                    + "</title></head><body><h1>Loft</h1><p>Kitchen and stair.</p></body></html>"));
        page.close();
        // Merged channels let the port line be found whichever stream the server prints it on.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // "-u" turns off python's output buffering. Without it the startup line could stay in a
        // buffer, and waitForReadyRead would time out.
        m_server.start("/usr/bin/python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                            "--directory", m_dir.path()});
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        QByteArray seen;
        while (m_server.waitForReadyRead(10000)) {
            seen += m_server.readAll();
            if (const auto m = port.match(QString::fromUtf8(seen)); m.hasMatch()) {
                m_port = m.captured(1);
                return;
            }
        }
        // The test carries on after this failure, but with an empty port, so every address it
        // builds names no server.
        ADD_FAILURE() << "the page server did not start: " << seen.toStdString();
    }
    // The server goes with the page object, so each fixture has its own server for exactly its own
    // lifetime.
    ~LoopbackPage() { test::stop(m_server); }
    // The address with what the sampler must strip: a query and a fragment.
    QString address() const { return base() + "?key=secret#stair"; }
    // The cleaned form is the base alone: the sampler has to drop both the query and the fragment
    // that address() adds.
    QString cleaned() const { return base(); }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_port;

    QString base() const { return "http://127.0.0.1:" + m_port + "/plans.html"; }
};

// One run of daxoctl probe, with its standard output parsed as JSON. Output that is not a JSON
// object gives an empty object, so every field then reads as absent.
QJsonObject probeOnce()
{
    const auto run = test::daxoctl({"probe"});
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

QJsonObject probeUntil(const std::function<bool(const QJsonObject&)>& done)
{
    return test::probeUntil(probeOnce, done);
}

// The page's title and its address have both come through.
bool showsPage(const QJsonObject& o, const LoopbackPage& page)
{
    // Both the url and the title must match in the same sample, so a probe taken before the page
    // has loaded does not end the wait. startsWith lets through whatever the browser adds after
    // the page title.
    return field(o, "url") == page.cleaned() && field(o, "title").startsWith(pageTitle);
}

class RealBrowser : public ::testing::Test {
protected:
    // Skips the test outside the nested test desktop. A display must be set and non-empty, while
    // DAXO_TEST_DESKTOP_INNER only has to exist; its value is never read.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsSet("DAXO_TEST_DESKTOP_INNER"))
            GTEST_SKIP() << "run under scripts/test-desktop";
    }

    // Each call makes a new, empty temporary folder and keeps it in m_profiles. The profile
    // therefore outlives the browser that uses it and is removed together with the fixture.
    QString profile() { return m_profiles.emplace_back(std::make_unique<QTemporaryDir>())->path(); }

    // Built with the fixture before SetUp runs, so the server starts even for a test that SetUp
    // then skips.
    LoopbackPage page;

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_profiles;
};

QStringList chromiumArgs(const QString& profile, const QString& address, bool incognito)
{
    // Every request not sent directly goes to the closed proxy and fails at once. The other flags
    // keep a throw-away profile from prompting or syncing when it starts.
    QStringList args{"--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
                     "--password-store=basic", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-gpu",
                     "--proxy-server=" + closedProxy,
                     // Current Chromium exposes its pages to AT-SPI only with this.
                     "--force-renderer-accessibility"};
    // Chromium refuses to run as root with its sandbox, so a root run drops the sandbox.
    if (geteuid() == 0)
        args << "--no-sandbox";
    if (incognito)
        args << "--incognito";
    // The address goes last, after all the flags, as the page to open.
    return args << address;
}

// Firefox keeps loopback off the proxy; everything else goes to the closed port.
void writeFirefoxPreferences(const QString& profile)
{
    // Firefox reads user.js from the profile folder when it starts, so the file must be written
    // before the browser is launched.
    QFile prefs(QDir(profile).filePath("user.js"));
    prefs.open(QIODevice::WriteOnly);
    prefs.write(QStringLiteral(
        "user_pref(\"network.proxy.type\", 1);\n"
        "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
        "user_pref(\"network.proxy.http_port\", 9);\n"
        "user_pref(\"network.proxy.ssl\", \"127.0.0.1\");\n"
        "user_pref(\"network.proxy.ssl_port\", 9);\n"
        "user_pref(\"network.trr.mode\", 5);\n"
        "user_pref(\"network.dns.disablePrefetch\", true);\n"
        "user_pref(\"network.captive-portal-service.enabled\", false);\n"
        "user_pref(\"network.connectivity-service.enabled\", false);\n"
        "user_pref(\"app.update.auto\", false);\n"
        "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
        "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
        "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
        "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
        "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
        "user_pref(\"browser.safebrowsing.update.enabled\", false);\n"
        "user_pref(\"extensions.update.enabled\", false);\n").toUtf8());
}

QProcessEnvironment firefoxEnvironment()
{
    // Starts from the test's own environment, so DISPLAY and the test desktop's variables reach
    // Firefox.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Firefox exposes its tree when the desktop's accessibility is on, or with this.
    env.insert("GNOME_ACCESSIBILITY", "1");
    // Keeps a crash from opening the crash reporter.
    env.insert("MOZ_CRASHREPORTER_DISABLE", "1");
    return env;
}

} // namespace

TEST_F(RealBrowser, ChromiumAddressIsReadCleanedAndIncognitoIsPrivate)
{
    // Where chromium is not on PATH the test is skipped rather than failed.
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    {
        Browser browser(chromium, chromiumArgs(profile(), page.address(), false), "chromium");
        // Polls until a single sample has both the cleaned address and the title. The expectations
        // that follow then print that sample if the wait gave up.
        const QJsonObject seen = probeUntil([&](const QJsonObject& o) { return showsPage(o, page); });
        EXPECT_EQ(field(seen, "status"), "tracking") << text(seen);
        EXPECT_EQ(field(seen, "url"), page.cleaned()) << text(seen);
        EXPECT_TRUE(field(seen, "title").startsWith(pageTitle)) << text(seen);
    }
    {
        // Its window title lacks the incognito marker; its accessible name has it.
        Browser browser(chromium, chromiumArgs(profile(), page.address(), true), "chromium");
        // For the private window only the status is waited for; its address must not come through.
        const QJsonObject seen = probeUntil([](const QJsonObject& o) { return field(o, "status") == "privateWindow"; });
        EXPECT_EQ(field(seen, "status"), "privateWindow") << text(seen);
        // isNull is true only for a url key that is present with the value null. A missing key
        // reads as undefined and fails this check.
        EXPECT_TRUE(seen.value("url").isNull()) << text(seen);
    }
}

// The Exec line of the entry's main group, its field codes dropped.
QStringList execOf(const QString& entryFile)
{
    // A missing or unreadable file gives an empty list, which the caller's contains check then
    // fails.
    QFile file(entryFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first Exec= line wins. It is split on spaces with no handling of quotes, and any word
    // starting with % is dropped. For example, "Exec=/usr/bin/chromium
    // --force-renderer-accessibility %U" gives {"/usr/bin/chromium",
    // "--force-renderer-accessibility"}.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).split(u' ', Qt::SkipEmptyParts).filter(QRegularExpression("^[^%]"));
    return {};
}

TEST_F(RealBrowser, ChromiumWithoutTheFlagIsNotSampledAndStartedFromTheSetUpItsAddressIsRead)
{
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    QStringList plain = chromiumArgs(profile(), page.address(), false);
    // The same arguments as the first test, minus the one flag that opens Chromium's pages to
    // AT-SPI.
    plain.removeAll("--force-renderer-accessibility");
    {
        Browser browser(chromium, plain, "chromium");
        // Without the flag, the sampler has to report that the browser needs accessibility rather
        // than sample it.
        const QJsonObject seen =
            probeUntil([](const QJsonObject& o) { return field(o, "status") == "browserNeedsAccessibility"; });
        EXPECT_EQ(field(seen, "status"), "browserNeedsAccessibility") << text(seen);
        // As with url, title must be present and null, showing that no sample was taken.
        EXPECT_TRUE(seen.value("title").isNull()) << "no sample: " << text(seen);
    }

    // The set-up the panel offers, into the test desktop's own data home.
    BrowserSetup setup(DesktopEntries::dataHome(), DesktopEntries::defaultApplicationDirs());
    // The entry that setUp writes is read back, and its Exec line must carry the flag.
    ASSERT_TRUE(setup.setUp("chromium")) << setup.lastError().toStdString();
    const QStringList exec = execOf(DesktopEntries::dataHome() + "/applications/chromium.desktop");
    ASSERT_TRUE(exec.contains("--force-renderer-accessibility")) << exec.join(' ').toStdString();
    {
        // The browser starts from the entry's Exec words, followed by this test's arguments. The
        // negative lookahead keeps every argument except exactly the flag, so accessibility can
        // come only from the entry.
        Browser browser(exec.first(), exec.mid(1) + chromiumArgs(profile(), page.address(), false).filter(
                                                        QRegularExpression("^(?!--force-renderer-accessibility$)")),
                        "chromium");
        const QJsonObject seen = probeUntil([&](const QJsonObject& o) { return showsPage(o, page); });
        EXPECT_EQ(field(seen, "status"), "tracking") << text(seen);
        EXPECT_EQ(field(seen, "url"), page.cleaned()) << text(seen);
    }
    // undo has to succeed, and isSetUp has to report false afterwards.
    EXPECT_TRUE(setup.undo("chromium"));
    EXPECT_FALSE(setup.isSetUp("chromium"));
}

TEST_F(RealBrowser, FirefoxAddressIsReadCleanedAndPrivateBrowsingIsPrivate)
{
    const QString firefox = QStandardPaths::findExecutable("firefox-esr");
    if (firefox.isEmpty())
        GTEST_SKIP() << "firefox-esr is not installed (scripts/setup installs it)";
    // The normal window runs first and the private one second, each with a new profile and its own
    // user.js. The Browser is declared inside the loop body, so each pass makes its own.
    for (const bool privateWindow : {false, true}) {
        const QString dir = profile();
        writeFirefoxPreferences(dir);
        // --no-remote stops this Firefox from handing its address to a Firefox that is already
        // running, so the given profile is the one used.
        QStringList args{"--no-remote", "--profile", dir};
        if (privateWindow)
            args << "--private-window";
        // The address is appended to args in place, so it comes after --private-window when that
        // flag is present.
        Browser browser(firefox, args << page.address(), "firefox-esr", firefoxEnvironment());
        if (!privateWindow) {
            const QJsonObject seen = probeUntil([&](const QJsonObject& o) { return showsPage(o, page); });
            EXPECT_EQ(field(seen, "status"), "tracking") << text(seen);
            EXPECT_EQ(field(seen, "url"), page.cleaned()) << text(seen);
            EXPECT_TRUE(field(seen, "title").startsWith(pageTitle)) << text(seen);
        } else {
            const QJsonObject seen = probeUntil([](const QJsonObject& o) { return field(o, "status") == "privateWindow"; });
            EXPECT_EQ(field(seen, "status"), "privateWindow") << text(seen);
            EXPECT_TRUE(seen.value("url").isNull()) << text(seen);
        }
    }
}
