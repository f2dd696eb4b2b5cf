#!/usr/bin/env bash
# Plays every replay of the corpus with the checker and sums the frames and the time taken.
#   tools/replay_corpus/check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-${BUILD_DIR:-build}}
CHECK=$BUILD/game/quorvan4-replay
total_frames=0
failed=0
start=$(date +%s.%N)
for replay in tests/replays/*.dat; do
  out=$("$CHECK" --game "$BUILD/game" "$replay") || failed=$((failed + 1))
  frames=$(sed -n 's/^frames: *//p' <<<"$out")
  printf '%-28s %7s frames  %-44s %s\n' "$(basename "$replay" .dat)" "$frames" \
    "$(sed -n 's/^stage: *//p' <<<"$out")" "$(sed -n 's/^check: *//p' <<<"$out")"
  total_frames=$((total_frames + frames))
done
end=$(date +%s.%N)
awk -v f="$total_frames" -v s="$start" -v e="$end" 'BEGIN {
  t = e - s
  printf "total: %d frames (%.1f minutes of play) checked in %.1f s: %.0f x real time\n", f, f / 3600, t, f / 60 / t
}'
exit $((failed > 0))
