#!/usr/bin/env bash
# stage_playback_seeds.sh [REPLAY_DIR] [OUT_DIR]
# The stage playback target's seeds from the replay corpus's score attacks: one file a stage,
# its first byte the stage and pilot as the target reads them ((stage - 1) + 6 * pilot), then
# the replay's input bytes for the frames it played.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
replays=${1:-$here/../../tests/replays}
out=${2:-$here/corpus/fuzz_stage_playback}
mkdir -p "$out"
byte() { od -An -tu1 -j"$2" -N1 "$1" | tr -d ' '; }
for f in "$replays"/score_attack_stage*.dat; do
  pilot=$(byte "$f" 4)
  stage=$(( $(byte "$f" 5) - 2 ))
  frames=$(( $(byte "$f" 22) + 256 * $(byte "$f" 23) + 65536 * $(byte "$f" 24) ))
  name=$out/$(basename "$f" .dat)
  printf "\\$(printf '%03o' $(( stage - 1 + 6 * pilot )))" > "$name"
  head -c $(( 33 + frames )) "$f" | tail -c +34 >> "$name"
  echo "$name: stage $stage, pilot $pilot, $frames frames"
done
