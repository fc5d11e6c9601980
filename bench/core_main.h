// The entry point of a benchmark that needs a Qt Core application (Qt SQL loads its drivers
// through it; the links and the station run on its event loop).
#pragma once
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#define QUELVANE_CORE_BENCHMARK_MAIN()            \
    int main(int argc, char **argv) {             \
        QCoreApplication application(argc, argv); \
        benchmark::Initialize(&argc, argv);       \
        benchmark::RunSpecifiedBenchmarks();      \
        benchmark::Shutdown();                    \
        return 0;                                 \
    }
