#!/usr/bin/env bash
# memory.sh [BUILD_DIR] [SECONDS]: the resident memory high-water mark (VmHWM) of the real game
# in a 640x480 window on a private Xvfb display (no graphics card: the software drawing path),
# at the title and for each stage.
#
# One process per figure, since the high-water mark only grows. "title" is read with the title
# up and its logo at rest. "stageN" plays tests/replays/score_attack_stageN.dat as the attract
# demo (it starts after eight idle seconds at the title); without SECONDS it is read when the
# demo has played the whole stage (boss and clear tally) and the title is back, with SECONDS
# that long into the stage. VmRSS is shown beside it.
#   STAGES="1 3"    the stages to play (default all six)
#   PARALLEL=2      games at a time (default 1; each plays in real time)
#   QUORVAN4=FILE   another build of the program, run from BUILD_DIR/game (to compare)
#   SDL_AUDIODRIVER=dummy   as if there were a sound card (music and sounds are then decoded)
#   SHOT_DIR=DIR    keeps a screenshot of each game as it was read
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-build-rel}
[[ $BUILD = /* ]] || BUILD=$ROOT/$BUILD
HOLD=${2:-}
STAGES=${STAGES:-"1 2 3 4 5 6"}
PARALLEL=${PARALLEL:-1}
GAME=$BUILD/game
PROGRAM=${QUORVAN4:-$GAME/quorvan4}
[ -x "$PROGRAM" ] || { echo "no program $PROGRAM (build the quorvan4 target)" >&2; exit 2; }
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "memory.sh needs $tool" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/q4mem.XXXXXX)
source "$(dirname "${BASH_SOURCE[0]}")/display.bash"
XVFB_PID=
cleanup() {
  local p
  for p in "$WORK"/*.pid; do [ -f "$p" ] && kill -9 "$(cat "$p")" 2>/dev/null || true; done
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
start_private_display "$WORK"

# stop PID: a game that does not take the hint within 3 s is killed
stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# The title's credit line, bottom right: on no other screen.
credit() { convert "$1" -crop 200x12+430+468 +repage "$2" 2>/dev/null; }
at_title() {
  local name=$1 win
  win=$(xdotool search --onlyvisible --pid "$2" --name Holvenark 2>/dev/null | head -1) || return 1
  [ -n "$win" ] && import -window "$win" "$WORK/$name.png" 2>/dev/null || return 1
  credit "$WORK/$name.png" "$WORK/$name.credit.png" || return 1
  [ "$(compare -metric AE "$WORK/title.credit.png" "$WORK/$name.credit.png" null: 2>&1)" = 0 ]
}

# run NAME REPLAY: starts the game with REPLAY as its attract demo ("-": none) and prints the
# figures once it is read
run() {
  local name=$1 replay=$2 save=$WORK/save_$1 pid hwm rss start t=0 win
  mkdir -p "$save"
  [ "$replay" != - ] && cp "$replay" "$save/replay_00.dat"
  ( cd "$GAME" && exec "$PROGRAM" --windowed --save-dir "$save" ) >"$WORK/$name.out" 2>&1 &
  pid=$!
  echo "$pid" >"$WORK/$name.pid"
  start=$(date +%s)
  if [ "$replay" = - ]; then
    # Loaded when the credit line is drawn; the logo has come to rest a second later.
    for _ in $(seq 120); do
      sleep 0.5
      win=$(xdotool search --onlyvisible --pid "$pid" --name Holvenark 2>/dev/null | head -1) || continue
      import -window "$win" "$WORK/title.png" 2>/dev/null || continue
      [ "$(convert "$WORK/title.png" -crop 200x16+430+464 +repage -colorspace Gray -threshold 60% \
            -format '%[fx:int(mean*w*h)]' info:)" -gt 100 ] && break
    done
    sleep 1.5
    import -window "$win" "$WORK/title.png" && credit "$WORK/title.png" "$WORK/title.credit.png"
  elif [ -n "$HOLD" ]; then
    sleep $((10 + HOLD))
  else
    # The demo leaves the title 8 s in; it is over when the title is back.
    sleep 30
    while kill -0 "$pid" 2>/dev/null && ! at_title "$name" "$pid"; do sleep 3; done
  fi
  t=$(($(date +%s) - start))
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: the game ended early"; cat "$WORK/$name.out"; return 1
  fi
  [ -n "${SHOT_DIR:-}" ] && mkdir -p "$SHOT_DIR" && import -window root "$SHOT_DIR/$name.png" 2>/dev/null
  hwm=$(status_kb "$pid" VmHWM)
  rss=$(status_kb "$pid" VmRSS)
  stop "$pid"
  rm -f "$WORK/$name.pid"
  printf '%-8s VmHWM %7s MB   VmRSS %7s MB   (read %3d s after start)\n' "$name" "$(mb "$hwm")" "$(mb "$rss")" "$t"
}

echo "$PROGRAM, ${SDL_AUDIODRIVER:-default} audio, $(date -u +%H:%M:%S), stages read $([ -n "$HOLD" ] && echo "$HOLD s in" || echo "at their end")"
run title -
pids=()
for n in $STAGES; do
  run "stage$n" "$ROOT/tests/replays/score_attack_stage$n.dat" >"$WORK/result_$n" &
  pids+=($!)
  if [ "${#pids[@]}" -ge "$PARALLEL" ]; then wait "${pids[0]}" || true; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p" || true; done
for n in $STAGES; do cat "$WORK/result_$n"; done
