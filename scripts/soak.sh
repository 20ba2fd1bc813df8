#!/usr/bin/env bash
# The long random-input soak: every debug-menu scene for ORVELLE_SOAK_FRAMES frames
# (100 000 unless set) under AddressSanitizer and UndefinedBehaviorSanitizer, one
# process per scene so the run spreads over the cores. Logs go to build/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)" --target orvelle_tests
export ORVELLE_SOAK_FRAMES="${ORVELLE_SOAK_FRAMES:-100000}"
rm -rf build/soak
mkdir -p build/soak
tests="$(./build/asan/tests/orvelle_tests --gtest_list_tests --gtest_filter='DebugMenu/Soak.*' |
  awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}')"
# Every scene runs to its end even when another fails; the summary names the failures.
if echo "$tests" | xargs -P "${ORVELLE_SOAK_JOBS:-$(nproc)}" -I{} sh -c \
  './build/asan/tests/orvelle_tests --gtest_filter="{}" >"build/soak/$(echo {} | tr / _).log" 2>&1 &&
   echo "passed {}" || { echo "FAILED {} (see build/soak/)"; exit 1; }'; then
  echo "== soak passed: $ORVELLE_SOAK_FRAMES frames per scene"
else
  echo "== soak FAILED (logs in build/soak/)"
  exit 1
fi
