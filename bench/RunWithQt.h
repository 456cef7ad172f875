#pragma once

// The main() of a benchmark that needs Qt: App is QCoreApplication, or
// QApplication where widgets are drawn.
#include <benchmark/benchmark.h>

namespace daxo::bench {

template <typename App>
int runWithQt(int argc, char** argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace daxo::bench
