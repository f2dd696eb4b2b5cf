#!/usr/bin/env bash
# Plays every replay of the corpus with quorvan4-readability (two at a time) and prints the
# table of docs/readability.md: per stage the bullet-frames measured, the share readable at the
# goal contrast, the sets that failed most, and the effect clouds' cover of the field.
#   tools/readability/run.sh [BUILD_DIR] [EVERY] [SHOT_DIR] [REPLAY...]
# (every replay of tests/replays unless some are named)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-${BUILD_DIR:-build}}
EVERY=${2:-4}
SHOTS=${3:-}
shift $(($# < 3 ? $# : 3))
replays=("$@")
[ ${#replays[@]} -eq 0 ] && replays=(tests/replays/*.dat)
TOOL=$BUILD/game/quorvan4-readability
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
args=(--every "$EVERY")
[ -n "$SHOTS" ] && mkdir -p "$SHOTS" && args+=(--shots "$SHOTS")
for replay in "${replays[@]}"; do
  name=$(basename "$replay" .dat)
  "$TOOL" "${args[@]}" "$replay" >"$out/$name.txt" 2>"$out/$name.err" &
  while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n || true; done
done
wait
grep -h '^verified\|^DIFFERS\|^no check' "$out"/*.txt | sort | uniq -c >&2
cat "$out"/*.txt | awk '
  $1 == "stage" {
    s = $2; f[s] += $4; b[s] += $6; r[s] += $8; cr[s] += $10
    n = split($12, sets, ",")
    for (i = 1; i <= n; i++) if (sets[i] != "-") { split(sets[i], kv, ":"); fail[s, kv[1]] += kv[2] }
    hm[s] += $14 * $4; if ($16 > hp[s]) hp[s] = $16; if ($18 > run[s]) run[s] = $18
  }
  END {
    print "| stage | sampled frames | bullet-frames measured | in crowds | readable (>= 3:1) | most unreadable sets | field hidden: mean | worst 1 % of frames | longest run over 15 % (frames) |"
    print "|---|---|---|---|---|---|---|---|---|"
    for (s = 1; s <= 6; s++) {
      if (!(s in b)) continue
      worst = ""
      for (k = 0; k < 16; k++) { c[k] = fail[s, k] + 0 }
      for (t = 0; t < 3; t++) {
        m = -1; mk = -1
        for (k = 0; k < 16; k++) if (c[k] > m) { m = c[k]; mk = k }
        if (m > 0) { worst = worst (worst == "" ? "" : ", ") mk " (" m ")"; c[mk] = -1 }
      }
      printf "| %d | %d | %d | %d | %.2f %% | %s | %.1f %% | %.1f %% | %d |\n", s, f[s], b[s], cr[s],
        b[s] ? 100 * r[s] / b[s] : 100, worst == "" ? "-" : worst, 100 * hm[s] / f[s], 100 * hp[s], run[s]
    }
  }'
