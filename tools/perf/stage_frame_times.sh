#!/bin/bash
# tools/perf/stage_frame_times.sh BUILD_DIR [--fullscreen] [--stages "1 2 ..."] [--frames DIR]
# Plays each stage's score-attack replay of the corpus (tests/replays/score_attack_stageN.dat)
# in the real game window under a private Xvfb, one after another, with quorvan4-frametime,
# and prints per stage the frame work (step, drawing, showing; the frame wait left out): wall
# mean / 99th percentile / worst and where the worst is, the densest frame (most sprites) and
# the worst wall time within 30 frames of it, the frames over a 60 Hz tick, and the processor
# time of the same frames (both drawing bands; a busy machine stretches the wall time, not
# this). Each stage plays in real time (about four minutes). --frames keeps each stage's
# per-frame figures in DIR.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/display.bash"
cd "$(dirname "$0")/../.."
BUILD=${1:?usage: stage_frame_times.sh BUILD_DIR [--fullscreen] [--stages "1 2 ..."] [--frames DIR]}
shift
MODE=
STAGES="1 2 3 4 5 6"
FRAMES_DIR=
while [ $# -gt 0 ]; do
  case $1 in
    --fullscreen) MODE=--fullscreen; shift ;;
    --stages) STAGES=$2; shift 2 ;;
    --frames) FRAMES_DIR=$2; mkdir -p "$FRAMES_DIR"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
TOOL=$BUILD/game/quorvan4-frametime
[ -x "$TOOL" ] || { echo "no $TOOL" >&2; exit 2; }
WORK=$(mktemp -d /tmp/q4frames.XXXXXX)
XVFB_PID=
cleanup() {
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
start_private_display "$WORK"

field() {  # field PATTERN: the first group of the line of the tool's output that matches
  sed -n "s/$1/\\1/p" "$WORK/out" | head -1
}
printf '%-5s | %-20s | %-24s | %-34s | %5s | %-20s | %s\n' stage "wall mean/p99/worst" \
  "worst at frame (sprites)" "densest: sprites @frame: ms (30)" over "cpu mean/p99/worst" check
for n in $STAGES; do
  args=()
  [ -n "$MODE" ] && args+=("$MODE")
  [ -n "$FRAMES_DIR" ] && args+=(--frames "$FRAMES_DIR/stage$n.txt")
  "$TOOL" "${args[@]}" "tests/replays/score_attack_stage$n.dat" >"$WORK/out" 2>"$WORK/stderr" || true
  wall=$(field '^work per frame: mean \([0-9.]*\) ms.*')/$(field '^work per frame: .*percentile \([0-9.]*\) ms.*')/$(field '^worst frame: *\([0-9.]*\) ms.*')
  at=$(field '^worst frame: .* at replay frame \([0-9-]*\) .*')" ("$(field '^worst frame: .*(\([0-9]*\) sprites.*')")"
  dense=$(field '^densest frame: \([0-9]*\) sprites.*')" @"$(field '^densest frame: .*replay frame \([0-9-]*\):.*')": "$(field '^densest frame: .*: \([0-9.]*\) ms, cpu.*')" ("$(field '^densest frame: .*30 frames: \([0-9.]*\) ms.*')")"
  cpu=$(field '^cpu per frame: mean \([0-9.]*\) ms.*')/$(field '^cpu per frame: .*percentile \([0-9.]*\) ms.*')/$(field '^cpu per frame: .*worst \([0-9.]*\) ms.*')
  over=$(field '^over 16.7 ms: *\([0-9]*\).*')
  check=$(field '^check: *\([A-Za-z ]*[A-Za-z]\) (.*')
  [ -n "$check" ] || check="not played: $(tail -1 "$WORK/stderr")"
  printf '%-5s | %-20s | %-24s | %-34s | %5s | %-20s | %s\n' "$n" "$wall" "$at" "$dense" "$over" "$cpu" "$check"
done
