#!/usr/bin/env bash
# Runs the benchmarks on a release build and times the start-up to the first frame.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target orvelle orvelle_bench
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
# A steady frame that allocates fails the benchmarks: the rest still runs, and the
# script ends with the failure.
bench_status=0
./build/release/bench/orvelle_bench --benchmark_min_time=0.5 "$@" || bench_status=$?
# The rendered frames again on 1, 2 and 4 cores: the compositor's bands follow the cores
# the process may use.
cores=$(nproc)
for n in 1 2 4; do
  if [ "$n" -gt "$cores" ]; then
    echo "rendered frames on $n cores: not measured (this machine has $cores)"
    continue
  fi
  echo "== rendered frames at 1920x1080 on $n core(s) (taskset -c 0-$((n - 1)))"
  taskset -c "0-$((n - 1))" ./build/release/bench/orvelle_bench --benchmark_min_time=0.5 \
    --benchmark_filter='BM_Rendered(Battle|Rush)Frame1080p$' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median' || true
done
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
# The same up to the first frame alone: until the trace's exit line, which is written once
# the frame is presented and before the program closes its devices.
first_frame_runs() {
  local label=$1; shift
  python3 - "$label" "$@" <<'PY'
import statistics, subprocess, sys, time
samples = []
for _ in range(11):
    t0 = time.perf_counter()
    p = subprocess.Popen(sys.argv[2:] + ["--trace", "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for line in p.stdout:
        if b'"event":"exit"' in line:
            samples.append((time.perf_counter() - t0) * 1000)
            break
    p.stdout.read()
    p.wait()
print(f"{sys.argv[1]}: {statistics.median(samples):.0f} ms (median of 11)")
PY
}
first_frame_runs "start to first presented frame, headless" ./build/release/orvelle --headless --frames 1
first_frame_runs "start to first presented frame, window (dummy video, software renderer)" \
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ./build/release/orvelle --frames 1
# The same in a real X window: on the display BENCH_DISPLAY names, or else on an Xvfb of
# our own on a free display number. -noreset: an X server with no client left resets
# itself, and the next run's connection would wait the ~40 ms that takes; a desktop's
# server always has clients. The machine's own sound device (or its absence) is used.
xvfb_pid=""
stop_xvfb() { if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; }
trap stop_xvfb EXIT
x_display=${BENCH_DISPLAY:-}
if [[ -z $x_display ]]; then
  if command -v Xvfb >/dev/null; then
    for n in $(seq 90 199); do
      [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
      Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/tmp/orvelle-bench-xvfb.log 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X$n ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
      done
      if [[ -e /tmp/.X11-unix/X$n ]]; then x_display=":$n"; else stop_xvfb; xvfb_pid=""; fi
      break
    done
  fi
fi
if [[ -n $x_display ]]; then
  first_frame_runs "start to first presented frame, window under Xvfb $x_display (software renderer)" \
    env DISPLAY="$x_display" SDL_RENDER_DRIVER=software ./build/release/orvelle --frames 1
  stop_xvfb
  xvfb_pid=""
else
  echo "start to first presented frame, window under Xvfb: not measured (no Xvfb, or it did not start:" \
    "see /tmp/orvelle-bench-xvfb.log; BENCH_DISPLAY=:N names a display to use instead)"
fi
# A window's quit to the end of its process, median of 11: from the run's last trace line
# (written as the run ends, as on a close of the window) to the trace's end of file, which
# comes when the process is gone.
quit_runs() {
  local label=$1; shift
  local samples=()
  for _ in $(seq 11); do
    local line t_exit="" t_end
    exec 3< <("$@" --frames 30 --trace - 2>/dev/null)
    while IFS= read -r line <&3; do
      if [[ $line == *'"event":"exit"'* ]]; then t_exit=$EPOCHREALTIME; fi
    done
    t_end=$EPOCHREALTIME
    exec 3<&-
    samples+=($(( ${t_end/./} - ${t_exit/./} )))  # microseconds
  done
  local median
  median=$(printf '%s\n' "${samples[@]}" | sort -n | sed -n 6p)
  echo "$label: $(( median / 1000 )).$(( median % 1000 / 100 )) ms (median of 11)"
}
quit_runs "quit to process exit, window (dummy video and audio, software renderer)" \
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ./build/release/orvelle
# A whole game played by the autoplay, headless: frames per second as a multiple of
# real time at 60 fps, and the peak resident memory.
# Median of 9 runs: one run on a shared machine says little.
samples=()
for _ in $(seq 9); do
  t0=$(date +%s%N)
  ./build/release/orvelle --headless --autoplay --until StartUp:2 --trace /tmp/orvelle-bench-trace.jsonl >/dev/null 2>&1
  t1=$(date +%s%N)
  samples+=($(( (t1 - t0) / 1000000 )))
done
ms=$(printf '%s\n' "${samples[@]}" | sort -n | sed -n 5p)
exitline=$(tail -n 1 /tmp/orvelle-bench-trace.jsonl)
frames=$(echo "$exitline" | sed -E 's/.*"frames":([0-9]+).*/\1/')
rss=$(echo "$exitline" | sed -E 's/.*"peakRssKb":([0-9]+).*/\1/')
echo "whole autoplay run, headless (median of 9): $frames frames in $ms ms = $(( frames * 1000 / (ms > 0 ? ms : 1) )) fps = $(( frames * 1000 / 60 / (ms > 0 ? ms : 1) ))x real time; peak RSS ${rss} kB"
t0=$(date +%s%N)
env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ./build/release/orvelle --autoplay \
  --until StartUp:2 --trace /tmp/orvelle-bench-trace.jsonl >/dev/null 2>&1
t1=$(date +%s%N)
rss=$(tail -n 1 /tmp/orvelle-bench-trace.jsonl | sed -E 's/.*"peakRssKb":([0-9]+).*/\1/')
echo "whole autoplay run, rendered at 1280x720 (software, paced at 60 fps): $(( (t1 - t0) / 1000000 )) ms; peak RSS ${rss} kB"
# What an installation takes: the stripped program, its content and its desktop files.
install_dir=$(mktemp -d)
cmake --install build/release --prefix "$install_dir" --strip >/dev/null
echo "installed size (cmake --install --strip): $(du -sb "$install_dir" | cut -f1) bytes apparent," \
  "$(du -sk "$install_dir" | cut -f1) kB on disk"
rm -rf "$install_dir"
if [ "$bench_status" -ne 0 ]; then
  echo "FAILED: orvelle_bench exited with $bench_status (a steady frame allocated)"
  exit "$bench_status"
fi
