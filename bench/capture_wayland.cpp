// The sampler's desktop reads on a wlroots compositor. Run under
// scripts/test-desktop, which starts a headless sway:
//   scripts/test-desktop build/bench/bench_capture_wayland
#include "capture/wayland/WlrootsDesktop.h"

#include "RunWithQt.h"
#include "TickReads.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace daxo;

namespace {

// What a tick reads for a window in front: trust (one exchange with the
// compositor), front application, window, idle time.
void BM_TickReadsWlroots(benchmark::State& state)
{
    const QByteArray socket = qgetenv("DAXO_TEST_WAYLAND_DISPLAY");
    if (socket.isEmpty()) {
        state.SkipWithError("no compositor: run under scripts/test-desktop");
        return;
    }
    QProcess foot;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WAYLAND_DISPLAY", QString::fromUtf8(socket));
    foot.setProcessEnvironment(env);
    foot.start("foot", {"--app-id", "org.gnome.TextEditor", "--title", "Plan.txt (~/Projects/Harbor)", "sleep", "600"});
    WlrootsDesktop desktop(std::make_shared<DesktopEntries>(), socket);
    bench::tickReads(state, desktop);
    foot.kill();
    foot.waitForFinished();
}

} // namespace

BENCHMARK(BM_TickReadsWlroots)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return daxo::bench::runWithQt<QCoreApplication>(argc, argv);
}
