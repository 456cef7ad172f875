#pragma once

// What one sampler tick reads of a desktop layer, for the capture benchmarks:
// trust, front application, its focused window and the idle time.
#include <QThread>
#include <benchmark/benchmark.h>

namespace daxo::bench {

template <class Desktop>
void tickReads(benchmark::State& state, Desktop& desktop)
{
    // A desktop started for the benchmark needs a moment to show its window.
    for (int i = 0; i < 100 && !(desktop.isTrusted() && desktop.frontApplication()); ++i)
        QThread::msleep(100);
    for (auto _ : state) {
        benchmark::DoNotOptimize(desktop.isTrusted());
        const auto app = desktop.frontApplication();
        if (!app) {
            state.SkipWithError("no window in front");
            break;
        }
        benchmark::DoNotOptimize(desktop.focusedWindow(app->pid, false));
        benchmark::DoNotOptimize(desktop.idleSeconds());
    }
}

} // namespace daxo::bench
