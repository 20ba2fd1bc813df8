#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: a debug build, and a build under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds the browser version and
# plays it in headless Chromium (scripts/web.sh --check).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs="$(nproc)"
for preset in debug asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j"$jobs"
done
echo "== browser build and test"
./scripts/web.sh --check
echo "== all tests passed"
