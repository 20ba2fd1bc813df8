#!/usr/bin/env bash
# The sound report: every effect and piece the game ships, measured as the game plays it
# (true peak, loudness, loop seam, full-scale samples; see tools/sound_report.cpp), then
# a windowed autoplay run through the title, the first story and the first battle (the
# rush, the finishing blow, the win) and a lost battle, played on SDL's disk audio
# driver, whose output is measured the same way. Fails when a clip peaks above -1 dBFS
# or the output reaches full scale.
#
#   scripts/sound_report.sh [BUILD_DIR]      (default build/debug)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/debug}" && pwd)"
report="$build/tools/sound_report"
game="$build/orvelle"
for f in "$report" "$game"; do
  [ -x "$f" ] || { echo "sound_report.sh: $f is not built (cmake --build --preset debug)" >&2; exit 1; }
done

status=0
"$report" --content "$root/content" || status=1

# The disk driver writes its file into the working folder unless told otherwise: run in
# a folder of our own and name the file.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
run() {  # name, then the game's options
  local name="$1"
  shift
  (cd "$tmp" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/$name.raw" SDL_VIDEODRIVER=dummy \
    SDL_RENDER_DRIVER=software "$game" --content "$root/content" --autoplay --trace "$tmp/$name.jsonl" "$@" \
    >/dev/null 2>"$tmp/$name.log") || {
    echo "sound_report.sh: the $name run failed:" >&2
    cat "$tmp/$name.log" >&2
    status=1
  }
  echo "$name: $(grep -c '"autoplay: rush"' "$tmp/$name.jsonl" || true) rush(es), $(grep -c '"level_complete"' "$tmp/$name.jsonl" || true) won, $(grep -c '"level_fail"' "$tmp/$name.jsonl" || true) lost"
}
echo
echo "Output of whole runs on the disk audio driver (16-bit mono, 44.1 kHz):"
run stage1-won --frames 1300
run stage1-lost --autoplay-lose 1 --frames 5000  # she loses slowly: about 80 s
"$report" --raw "$tmp/stage1-won.raw" --raw "$tmp/stage1-lost.raw" || status=1
exit $status
