// The sampler's desktop reads on the real GNOME Shell (through DAXO's
// extension) and KWin (through DAXO's script), each started headless with
// buses of its own by scripts/wayland-desktop; compare with
// bench_capture_x11's BM_TickReadsX11. Needs gnome-shell and kwin-wayland:
//   build/bench/bench_capture_desktop_shells
#include "capture/gnome/GnomeDesktop.h"
#include "capture/kde/KdeDesktop.h"

#include "RunWithQt.h"
#include "TickReads.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <csignal>

using namespace daxo;

namespace {

// A headless desktop shell and one GTK window in front of it.
class Shell {
public:
    explicit Shell(const QString& kind)
    {
        if (kind == "gnome") {
            const QString extension = m_root.filePath("extensions/daxo-activity@daxo.app");
            QDir().mkpath(extension);
            for (const char* file : {"metadata.json", "extension.js"})
                QFile::copy(QStringLiteral(DAXO_GNOME_EXTENSION "/") + file, extension + "/" + file);
        }
        // setsid: the shell and all it starts form one group, ended at once.
        m_launcher.start("setsid", {DAXO_WAYLAND_DESKTOP, kind, m_root.path()});
        if (!m_launcher.waitForFinished(90000) || m_launcher.exitCode() != 0)
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QByteArray& line : m_launcher.readAllStandardOutput().split('\n'))
            if (const int eq = line.indexOf('='); eq > 0)
                env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        env.insert("GDK_BACKEND", "wayland");
        bus = QDBusConnection::connectToBus(env.value("DBUS_SESSION_BUS_ADDRESS"), "bench-" + kind);
        waylandDisplay = (env.value("XDG_RUNTIME_DIR") + "/" + env.value("WAYLAND_DISPLAY")).toUtf8();
        if (kind == "gnome") {
            QDBusMessage enable = QDBusMessage::createMethodCall(
                "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions", "EnableExtension");
            enable.setArguments({QString::fromLatin1(GnomeDesktop::extensionUuid)});
            bus.call(enable, QDBus::Block, 5000);
            bus.interface()->registerService(GnomeDesktop::probeBusName);
        }
        m_window.setProcessEnvironment(env);
        m_window.start("/usr/bin/python3", {DAXO_WAYLAND_WINDOW, "org.gnome.TextEditor", "Plan.txt (~/Projects/Harbor)"});
        ok = m_window.waitForReadyRead(20000) && m_window.readLine().trimmed() == "shown";
    }
    ~Shell()
    {
        m_window.kill();
        m_window.waitForFinished();
        QDBusConnection::disconnectFromBus(bus.name());
        if (m_launcher.processId() > 0)
            ::kill(-pid_t(m_launcher.processId()), SIGKILL);
    }

    bool ok = false;
    QDBusConnection bus{QString()};
    QByteArray waylandDisplay;

private:
    QTemporaryDir m_root;
    QProcess m_launcher;
    QProcess m_window;
};

// What a tick reads for a window in front: trust, front application,
// window, idle time.
void BM_TickReadsGnome(benchmark::State& state)
{
    Shell shell("gnome");
    if (!shell.ok) {
        state.SkipWithError("GNOME Shell did not start");
        return;
    }
    GnomeDesktop desktop(std::make_shared<DesktopEntries>(), shell.bus);
    bench::tickReads(state, desktop);
}

void BM_TickReadsKde(benchmark::State& state)
{
    Shell shell("kde");
    if (!shell.ok) {
        state.SkipWithError("KWin did not start");
        return;
    }
    KdeDesktop desktop(std::make_shared<DesktopEntries>(), shell.bus, shell.waylandDisplay);
    bench::tickReads(state, desktop);
}

} // namespace

BENCHMARK(BM_TickReadsGnome)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickReadsKde)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return daxo::bench::runWithQt<QCoreApplication>(argc, argv);
}
