#!/usr/bin/env bash
# playthrough.sh RECORDER CHECKER GAME_DIR STAGE
# Flies the stage's score attack with the automatic pilot (quorvan4-demo --stage), headless,
# then plays the recorded game back (quorvan4-replay): the playback must reproduce it.
set -euo pipefail
recorder=$1 checker=$2 game=$3 stage=$4
map=$(printf '%s/data/map_%02d.fmf' "$game" "$stage")
if [ ! -f "$map" ]; then
  echo "no map for stage $stage: $map" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each stage with another pilot, so every pilot's shots and bombs take a turn.
character=$(( (stage - 1) % 6 ))
"$recorder" --game "$game" --out "$work/stage.dat" --stage "$stage" --character "$character"
"$checker" --game "$game" "$work/stage.dat"
