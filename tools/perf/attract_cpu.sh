#!/bin/bash
# tools/perf/attract_cpu.sh BUILD_DIR [--seconds N] [--fullscreen] [--perf FILE] [--shot FILE]
# The processor time the real game takes while the title's attract demo plays, drawn by the
# software path in a private Xvfb (no graphics card): percent of one core over N seconds (30)
# of the demo, for the whole process and per thread. The game runs windowed at scale 1 unless
# --fullscreen (the Xvfb screen is 1024 x 768, so the frame is scaled). --perf records the
# same seconds with `perf record -g` into FILE; --shot takes a screenshot (PNG) at their end.
# The X server's own share is printed too: the frame's way to the screen ends there.
set -euo pipefail
BUILD=${1:?usage: attract_cpu.sh BUILD_DIR [--seconds N] [--fullscreen] [--perf FILE] [--shot FILE]}
shift
SECONDS_TO_SAMPLE=30
MODE=--windowed
PERF_OUT=
SHOT=
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) SECONDS_TO_SAMPLE=$2; shift 2 ;;
    --fullscreen) MODE=--fullscreen; shift ;;
    --perf) PERF_OUT=$2; shift 2 ;;
    --shot) SHOT=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
GAME_SRC=$(cd "$BUILD/game" && pwd)
[ -x "$GAME_SRC/quorvan4" ] || { echo "no game in $GAME_SRC" >&2; exit 2; }
[ -f "$GAME_SRC/save/replay_00.dat" ] || { echo "no attract demo in $GAME_SRC/save" >&2; exit 2; }

WORK=$(mktemp -d /tmp/q4attract.XXXXXX)
mkdir -p "$WORK/save"
cp "$GAME_SRC/save/replay_00.dat" "$WORK/save/"
source "$(dirname "${BASH_SOURCE[0]}")/display.bash"
XVFB_PID=
GAME_PID=
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$GAME_PID" ] && wait "$GAME_PID" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
start_private_display "$WORK"

( cd "$GAME_SRC" && exec ./quorvan4 "$MODE" --save-dir "$WORK/save" ) >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
timeout 30 xdotool search --sync --onlyvisible --name "Holvenark" >/dev/null 2>&1 || {
  echo "the game window did not appear" >&2; cat "$WORK/stderr" >&2; exit 1; }
# The title waits eight idle seconds before the demo; a few more for a slow start.
sleep 12
kill -0 "$GAME_PID" 2>/dev/null || { echo "the game ended" >&2; cat "$WORK/stderr" >&2; exit 1; }

ticks() {  # utime + stime of a /proc stat file, in clock ticks
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1" 2>/dev/null || echo 0
}
declare -A before
for t in /proc/$GAME_PID/task/*; do before[$(basename "$t")]=$(ticks "$t/stat"); done
total0=$(ticks /proc/$GAME_PID/stat)
x0=$(ticks /proc/$XVFB_PID/stat)
start=$(date +%s.%N)
if [ -n "$PERF_OUT" ]; then
  perf record -g -o "$PERF_OUT" -p "$GAME_PID" -- sleep "$SECONDS_TO_SAMPLE" >/dev/null 2>&1
else
  sleep "$SECONDS_TO_SAMPLE"
fi
total1=$(ticks /proc/$GAME_PID/stat)
x1=$(ticks /proc/$XVFB_PID/stat)
end=$(date +%s.%N)
HZ=$(getconf CLK_TCK)
wall=$(echo "$end - $start" | bc -l)
printf 'attract demo, %s, %.1f s: %.1f%% of a core (whole process)\n' "${MODE#--}" "$wall" \
  "$(echo "($total1 - $total0) * 100 / $HZ / $wall" | bc -l)"
printf '  the X server (Xvfb)        %5.1f%%\n' "$(echo "($x1 - $x0) * 100 / $HZ / $wall" | bc -l)"
for t in /proc/$GAME_PID/task/*; do
  id=$(basename "$t")
  now=$(ticks "$t/stat")
  was=${before[$id]:-0}
  name=$(cat "$t/comm" 2>/dev/null || echo "?")
  printf '  thread %-8s %-16s %5.1f%%\n' "$id" "$name" "$(echo "($now - $was) * 100 / $HZ / $wall" | bc -l)"
done
if [ -n "$SHOT" ]; then
  win=$(xdotool search --onlyvisible --name "Holvenark" | head -1)
  import -window "$win" "$SHOT"
fi
