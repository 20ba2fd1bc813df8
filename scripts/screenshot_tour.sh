#!/usr/bin/env bash
# A headless screenshot tour of the whole game at several window sizes, to look over the art
# and layout after a change:
#   scripts/screenshot_tour.sh [path/to/orvelle]
# writes build/tour/<WxH>/NN_name.png. First a few trace runs find the frames worth a picture
# (turn changes, the capture, the rush, the loss), so the tour follows the game when its
# timing changes. Env: TOUR_SIZES="1280x720 1920x1080 2340x1080", TOUR_OUT=build/tour,
# TOUR_WORK=DIR for a fixed scratch folder (the share panel shows its path, so two tours
# compare byte for byte only with the same one).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-${ORVELLE:-}}
if [[ -z "$BIN" ]]; then
  for b in "$ROOT"/build/release/orvelle "$ROOT"/build/debug/orvelle "$ROOT"/build/*/orvelle; do
    if [[ -x "$b" ]]; then BIN=$b; break; fi
  done
fi
[[ -x "${BIN:-}" ]] || { echo "screenshot_tour: no orvelle binary found (pass its path)" >&2; exit 2; }
OUT=${TOUR_OUT:-$ROOT/build/tour}
SIZES=${TOUR_SIZES:-"1280x720 1920x1080 2340x1080"}
if [[ -n "${TOUR_WORK:-}" ]]; then
  WORK=$TOUR_WORK
  rm -rf "$WORK" && mkdir -p "$WORK"
else
  WORK=$(mktemp -d)
fi
trap 'rm -rf "$WORK"' EXIT

run() {  # run LABEL ARGS...: one headless run, its output kept for when it fails
  local label=$1; shift
  if ! "$BIN" --headless --content "$ROOT/content" "$@" >"$WORK/$label.log" 2>&1; then
    echo "screenshot_tour: run '$label' failed:" >&2; tail -20 "$WORK/$label.log" >&2; return 1
  fi
}

tap() {  # tap FRAME TAG [FRAME TAG ...] > input file lines
  while (($#)); do printf '{"frame": %d, "tap": "%s"}\n' "$1" "$2"; shift 2; done
}

# ---- find the frames --------------------------------------------------------------------
tap 60 S1_MAIN >"$WORK/s1.jsonl"
for n in 1 2 3 4 5; do tap 60 "S${n}_MAIN" >"$WORK/s$n.jsonl"; done
echo "screenshot_tour: timing runs with $BIN"
run t_win --debug-menu --input "$WORK/s1.jsonl" --autoplay --until StaffRoll --frames 20000 --trace "$WORK/win.trace" &
run t_idle --debug-menu --input "$WORK/s1.jsonl" --frames 900 --trace "$WORK/idle.trace" &
run t_lose --debug-menu --input "$WORK/s1.jsonl" --autoplay --autoplay-lose 1 --until DemoMainContinue \
  --frames 40000 --trace "$WORK/lose.trace" &
run t_boot --frames 400 --trace "$WORK/boot.trace" &
run t_scene --scene GameMainS1 --frames 300 --trace "$WORK/scene.trace" &
wait

python3 - "$WORK" >"$WORK/frames.sh" <<'EOF'
import json, sys
w = sys.argv[1]
def events(name):
    with open(f"{w}/{name}.trace") as f:
        return [json.loads(l) for l in f if l.strip()]
out = {}
stage = 0
seen5 = set()
for e in events("win"):
    ev, fr = e.get("event"), e["frame"]
    if ev == "scene":
        name = e["name"]
        if name.startswith("GameMainS"):
            stage = int(name[-1])
        out.setdefault("SCENE_" + name, fr)
    elif ev == "battle" and e["StageStatus"] == 5 and stage not in seen5:   # the player's turn
        seen5.add(stage); out[f"PTURN{stage}"] = fr + 45
    elif ev == "log" and stage == 1:
        t = e.get("text", "")
        if t == "autoplay: capture": out.setdefault("DIZZY", fr - 2)
        if t == "autoplay: rush": out.setdefault("RUSH", fr + 150)
    elif ev == "battle" and stage == 1 and e["StageStatus"] == 9:    # the finishing blow landed
        out.setdefault("WIN", fr + 40)
    elif ev == "battle" and stage == 1 and e["StageStatus"] == 11:   # the knock-out: share is offered
        out.setdefault("ENDWAIT1", fr)
for e in events("idle"):
    if e.get("event") == "battle" and e["StageStatus"] == 7:         # her turn: the wind-up
        out.setdefault("WINDUP", e["frame"] + 45)
for e in events("lose"):
    if e.get("event") == "battle" and e["StageStatus"] == 10:
        out.setdefault("LOSE", e["frame"] + 30)
    if e.get("event") == "scene" and e["name"] == "DemoMainContinue":
        out.setdefault("CONTINUE", e["frame"] + 30)
for e in events("boot"):
    if e.get("event") == "scene" and e["name"] == "TitleScene":
        out.setdefault("TITLE", e["frame"])
for e in events("scene"):
    if e.get("event") == "battle" and e["StageStatus"] == 5:          # --scene GameMainS1: her first turn
        out.setdefault("SLOW_SWIPE", e["frame"] + 30)
need = ["PTURN1", "PTURN2", "PTURN3", "PTURN4", "PTURN5", "DIZZY", "RUSH", "WIN", "ENDWAIT1", "WINDUP", "LOSE", "CONTINUE",
        "TITLE", "SCENE_Loading", "SCENE_DemoMainTeaBreak", "SCENE_StaffRoll", "SCENE_DemoMain", "SLOW_SWIPE"]
missing = [k for k in need if k not in out]
if missing:
    sys.exit("screenshot_tour: the timing runs never reached " + ", ".join(missing))
for k, v in sorted(out.items()):
    print(f"{k}={v}")
EOF
# shellcheck disable=SC1091
source "$WORK/frames.sh"
TITLE_SHOT=$((TITLE + 240))

slow_swipe() {  # slow_swipe WxH FRAME > input file: a swipe across her cheek, far too slow to slap
  python3 - "$1" "$2" <<'PY'
import json, sys
w, h = map(int, sys.argv[1].split("x")); frame = int(sys.argv[2]); s = h / 1080
x, y = -143.0, -25.0  # world units: right of her face, at the sweet spot's height; no step ends on a bar
def line(down):
    print(json.dumps({"frame": frame, "down": down, "x": round(w / 2 + x * s, 2), "y": round(h / 2 - y * s, 2)}))
line(False); frame += 1
while x > -470:  # 12 units a frame: a fifth of the speed a slap needs at any size
    line(True); frame += 1; x -= 12
line(False)
PY
}
# The too-slow cue is up, the grey trail behind it, 27 frames after the swipe starts.
SLOW_SHOT=$((SLOW_SWIPE + 27))

# ---- the tour, one folder per size ------------------------------------------------------
tap $((TITLE + 260)) Help_BTN >"$WORK/help.jsonl"
tap 60 S1_BD >"$WORK/story.jsonl"
# Each panel with its status line in use: the mail copied, the share's folder asked for
# (a headless run opens none, so the panel names it: the longest status there is).
tap $((TITLE + 260)) Qes_BTN $((TITLE + 280)) MailCopy_BTN >"$WORK/mail.jsonl"
# The share panel opens once the picture is encoded, off the frame: headless frames outrun
# it, so its picture is taken well after the press (the bot's taps wait on the panel).
SHARE_SHOT=$((ENDWAIT1 + 6000))
tap 60 S1_MAIN $((ENDWAIT1 + 45)) Tweet_BTN $((SHARE_SHOT - 60)) ShareFolder_BTN >"$WORK/share.jsonl"
for size in $SIZES; do
  d="$OUT/$size"
  mkdir -p "$d"
  rm -f "$d"/*.png
  echo "screenshot_tour: $size -> $d"
  slow_swipe "$size" "$SLOW_SWIPE" >"$WORK/slow_$size.jsonl"
  for lang in ja en zh-Hant zh-Hans ko fr; do
    run "slow_${lang}_$size" --screen "$size" --lang "$lang" --scene GameMainS1 --input "$WORK/slow_$size.jsonl" \
      --frames $((SLOW_SHOT + 1)) --screenshot "$SLOW_SHOT:$d/27_too_slow_$lang.png" &
  done
  run "boot_$size" --screen "$size" --frames $((TITLE_SHOT + 1)) \
    --screenshot "40:$d/01_boot_logo.png" --screenshot "$TITLE_SHOT:$d/03_title.png" &
  run "menu_$size" --screen "$size" --debug-menu --frames 31 --screenshot "30:$d/02_debug_menu.png" &
  run "help_$size" --screen "$size" --input "$WORK/help.jsonl" --frames $((TITLE + 400)) \
    --screenshot "$((TITLE + 380)):$d/04_help.png" &
  for lang in ja en zh-Hant zh-Hans ko fr; do
    run "story_${lang}_$size" --screen "$size" --lang "$lang" --debug-menu --input "$WORK/story.jsonl" --frames 521 \
      --screenshot "520:$d/05_story_$lang.png" &
  done
  run "win_$size" --screen "$size" --debug-menu --input "$WORK/s1.jsonl" --autoplay --frames $((SCENE_StaffRoll + 301)) \
    --screenshot "$PTURN1:$d/10_stage1_player_turn.png" --screenshot "$PTURN2:$d/11_stage2_player_turn.png" \
    --screenshot "$PTURN3:$d/12_stage3_player_turn.png" --screenshot "$PTURN4:$d/13_stage4_player_turn.png" \
    --screenshot "$PTURN5:$d/14_stage5_player_turn.png" --screenshot "$DIZZY:$d/16_dizzy_capture.png" \
    --screenshot "$RUSH:$d/17_rush.png" --screenshot "$WIN:$d/18_win.png" \
    --screenshot "$((SCENE_DemoMain + 200)):$d/06_story_after_battle.png" \
    --screenshot "$((SCENE_Loading + 1)):$d/25_loading.png" \
    --screenshot "$((SCENE_DemoMainTeaBreak + 40)):$d/21_tea_break.png" \
    --screenshot "$((SCENE_StaffRoll + 300)):$d/22_staff_roll.png" &
  run "windup_$size" --screen "$size" --debug-menu --input "$WORK/s1.jsonl" --frames $((WINDUP + 1)) \
    --screenshot "$WINDUP:$d/15_opponent_windup.png" &
  run "lose_$size" --screen "$size" --debug-menu --input "$WORK/s1.jsonl" --autoplay --autoplay-lose 1 \
    --frames $((CONTINUE + 1)) --screenshot "$LOSE:$d/19_loss.png" --screenshot "$CONTINUE:$d/20_continue.png" &
  run "result_$size" --screen "$size" --scene Result --frames 241 --screenshot "240:$d/23_result.png" &
  # The continue countdown in its last seconds (the ring red, "2" left), in each language.
  for lang in ja en zh-Hant zh-Hans ko fr; do
    run "countdown_${lang}_$size" --screen "$size" --lang "$lang" --scene DemoMainContinue --frames 546 \
      --screenshot "545:$d/26_continue_countdown_$lang.png" &
  done
  wait
  # The desktop's share panel and the mail shown when nothing can open it, in each language
  # (a headless run opens no mail application). Each share run keeps its own data folder.
  for lang in ja en zh-Hant zh-Hans ko fr; do
    ORVELLE_DATA_DIR="$WORK/data_${lang}_$size" run "share_${lang}_$size" --screen "$size" --lang "$lang" \
      --debug-menu --input "$WORK/share.jsonl" --autoplay --frames $((SHARE_SHOT + 1)) \
      --screenshot "$SHARE_SHOT:$d/30_share_panel_$lang.png" &
    run "mail_${lang}_$size" --screen "$size" --lang "$lang" --input "$WORK/mail.jsonl" --frames $((TITLE + 301)) \
      --screenshot "$((TITLE + 300)):$d/31_mail_panel_$lang.png" &
  done
  wait
  count=$(find "$d" -name '*.png' | wc -l)
  echo "screenshot_tour: $size: $count pictures"
done
missing=0
for size in $SIZES; do
  n=$(find "$OUT/$size" -name '*.png' | wc -l)
  if ((n < 50)); then echo "screenshot_tour: $size has $n of 50 pictures" >&2; missing=1; fi
done
exit $missing
