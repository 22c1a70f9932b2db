// The main of the benchmarks: the kernel they link started (harness_kernel_start.h), then
// Google Benchmark's own main.
#include <benchmark/benchmark.h>

#include "cmake/harness_kernel_start.h"

int main(int argc, char** argv) {
    VtStartLinkedKernel();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
