// The sampler's desktop reads on X11, and its CPU use while ticking. Run
// under scripts/test-desktop, after building the fixture-window target:
//   scripts/test-desktop build-x/bench/bench_capture_x11
// DAXO_BENCH_SAMPLER_SECONDS sets how long the sampler ticks (default 60).
#include "capture/AtspiReader.h"
#include "capture/LinuxWindowProbe.h"
#include "capture/Sampler.h"
#include "capture/X11Connection.h"
#include "capture/X11Desktop.h"

#include "RunWithQt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace daxo;

namespace {

// An ordinary window in front: a Qt fixture of a text editor.
class FrontWindow {
public:
    FrontWindow()
    {
        const QString fixture = QCoreApplication::applicationDirPath() + "/../tests/fixtures/fixture-window";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        m_process.setProcessEnvironment(env);
        m_process.start(fixture, {"--wm-class", "gedit,Gedit", "--title", "Plan.txt (~/Projects/Harbor) - gedit"});
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("window "))
            return;
        QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(line.mid(9).toUInt(nullptr, 16))});
        ok = true;
    }
    ~FrontWindow()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint32 pid() const { return qint32(m_process.processId()); }
    bool ok = false;

private:
    QProcess m_process;
};

double cpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// What a tick reads for a window that is tracked: trust, front application,
// window, idle time. `withTree` adds the accessibility read of the window.
void tickReads(benchmark::State& state, bool withTree)
{
    FrontWindow window;
    if (!window.ok) {
        state.SkipWithError("no fixture window (build fixture-window; run under scripts/test-desktop)");
        return;
    }
    auto x11 = std::make_shared<X11Desktop>();
    std::shared_ptr<WindowProbe> probe = x11;
    if (withTree)
        probe = std::make_shared<LinuxWindowProbe>(x11, std::make_shared<AtspiReader>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(x11->isTrusted());
        const auto app = x11->frontApplication();
        if (!app || app->pid != window.pid()) {
            state.SkipWithError("the fixture window is not in front");
            return;
        }
        benchmark::DoNotOptimize(probe->focusedWindow(app->pid, false));
        benchmark::DoNotOptimize(x11->idleSeconds());
    }
}

// One request and its reply: the unit the reads above are made of (a tick's
// X11 reads take four), to tell the server's latency from our own work.
void BM_X11RoundTrip(benchmark::State& state)
{
    X11Connection x;
    if (!x.ensure()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(x.property(x.root(), x.atom(X11Connection::NetActiveWindow)));
}

void BM_TickReadsX11(benchmark::State& state) { tickReads(state, false); }
void BM_TickReadsX11WithAtspi(benchmark::State& state) { tickReads(state, true); }

// Signed in, with the fixture's application allowed whatever the catalog
// calls it.
SamplingPolicy allowingGedit()
{
    SamplingPolicy policy;
    policy.signedIn = true;
    policy.customApps = {TrackedApp{QStringLiteral("Gedit"), {QStringLiteral("gedit")}}};
    for (const TrackedApp& app : AppCatalog::known() + policy.customApps)
        policy.trackedAppNames.insert(app.name);
    return policy;
}

// The real sampler on its own thread, ticking every 5 s with a tracked
// window in front; the whole process's CPU time over the run. Argument 1
// reads the window's accessibility tree too, 0 reads X11 alone.
void BM_SamplerCpuWhileTicking(benchmark::State& state)
{
    const bool withTree = state.range(0) == 1;
    FrontWindow window;
    if (!window.ok) {
        state.SkipWithError("no fixture window");
        return;
    }
    const int seconds = qEnvironmentVariableIntValue("DAXO_BENCH_SAMPLER_SECONDS") > 0
        ? qEnvironmentVariableIntValue("DAXO_BENCH_SAMPLER_SECONDS") : 60;
    for (auto _ : state) {
        Sampler::Platform platform = linuxSamplerPlatform();
        if (!withTree)
            platform.probe = std::dynamic_pointer_cast<X11Desktop>(platform.front);
        Sampler sampler(platform);
        sampler.setPolicy(allowingGedit());
        int ticks = 0, samples = 0;
        QObject::connect(&sampler, &Sampler::sampled, [&](const Sample&) { ++samples; });
        int tracking = 0;
        QObject::connect(&sampler, &Sampler::reported, [&](const SamplerStatus& s) {
            ticks += s != SamplerStatus::stopped();
            tracking += s.kind == SamplerStatus::Kind::Tracking;
        });
        const double cpuBefore = cpuSeconds();
        sampler.start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        sampler.stop();
        const double cpu = cpuSeconds() - cpuBefore;
        state.counters["seconds"] = seconds;
        state.counters["ticks"] = ticks;
        state.counters["samples"] = samples;
        state.counters["tracking"] = tracking;
        state.counters["cpu_ms"] = cpu * 1000;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
        state.counters["cpu_ms_per_tick"] = ticks ? cpu * 1000 / ticks : 0;
    }
}

} // namespace

BENCHMARK(BM_X11RoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickReadsX11)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickReadsX11WithAtspi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SamplerCpuWhileTicking)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return daxo::bench::runWithQt<QCoreApplication>(argc, argv);
}
