#!/usr/bin/env bash
# Runs the benchmarks on a release build and times the start-up to the first frame.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target orvelle orvelle_bench
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
./build/release/bench/orvelle_bench --benchmark_min_time=0.5 "$@"
# Process start to the first presented frame (and exit), median of 11 runs.
time_runs() {
  local label=$1; shift
  local samples=()
  for _ in $(seq 11); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    samples+=($(( (t1 - t0) / 1000000 )))
  done
  local median
  median=$(printf '%s\n' "${samples[@]}" | sort -n | sed -n 6p)
  echo "$label: ${median} ms (median of 11)"
}
time_runs "start to first frame, headless" ./build/release/orvelle --headless --frames 1
time_runs "start to first frame, window (dummy video, software renderer)" \
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ./build/release/orvelle --frames 1
