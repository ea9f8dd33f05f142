// The main of every benchmark program: runs the benchmarks, then ends the
// application object while the process is still whole (see
// bench::application()).

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    bench::takeOwnOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::endApplication();
    return 0;
}
