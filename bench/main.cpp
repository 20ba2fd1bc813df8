/*
 * Runs the registered benchmarks, then turns a steady frame that allocated into exit code 1, so
 * the process can fail after every benchmark has run.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

namespace orv::bench {
bool SteadyFrameAllocated();  // frame_bench.cpp
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (orv::bench::SteadyFrameAllocated()) {
    std::fprintf(stderr, "FAILED: a steady frame allocated (see the allocs/frame counters above)\n");
    return 1;
  }
  return 0;
}
