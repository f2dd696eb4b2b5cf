#!/usr/bin/env bash
# Records the replay corpus, tests/replays/, with the automatic pilot: a whole game at normal
# difficulty for each of the six pilots, a score attack of each stage, and two score attacks
# with the effects plain or the story off. The test command checks every file with the replay
# checker, so a change to the game that alters a recorded game shows there. Re-record only on
# purpose, and commit the new files on their own, saying why.
#   tools/replay_corpus/record.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-${BUILD_DIR:-build}}
GAME=$BUILD/game
DEMO=$BUILD/tools/demo_recorder/quorvan4-demo
[ -x "$DEMO" ] || DEMO=$(find "$BUILD" -name quorvan4-demo -type f -perm -u+x | head -1)
OUT=tests/replays
mkdir -p "$OUT"
rm -f "$OUT"/*.dat

jobs=()
record() {  # name, options...
  local name=$1
  shift
  "$DEMO" --game "$GAME" --out "$OUT/$name.dat" "$@" >"$OUT/$name.log" 2>&1 || {
    echo "$name: failed" >&2
    cat "$OUT/$name.log" >&2
    return 1
  }
}
for pilot in 0 1 2 3 4 5; do
  record "game_pilot${pilot}_normal" --whole-game --difficulty 1 --character "$pilot" &
  jobs+=($!)
  # Two at a time: one per core.
  if [ $((pilot % 2)) -eq 1 ]; then wait "${jobs[@]}"; jobs=(); fi
done
for stage in 1 2 3 4 5 6; do
  record "score_attack_stage${stage}" --stage "$stage" --character $(((stage + 2) % 6)) --cap 36000 &
  jobs+=($!)
  if [ $((stage % 2)) -eq 0 ]; then wait "${jobs[@]}"; jobs=(); fi
done
# Played with other options than the defaults, which the replays record: the checker, the
# server and the game's own playback must use those, whatever their save folder holds.
record score_attack_stage1_plain --stage 1 --character 3 --cap 36000 --effects plain &
record score_attack_stage2_story_off --stage 2 --character 0 --cap 36000 --story off &
wait

for log in "$OUT"/*.log; do
  echo "== $(basename "$log" .log)"
  grep -E "^(pilot|options|frames|score|deaths|bombs used):" "$log"
done
rm -f "$OUT"/*.log
