#!/usr/bin/env bash
# check_layers.sh [SRC_DIR]
# Every include under src/ points down: a file in one layer folder may include from its own
# folder and the folders listed before it, never from one listed after it. The layers, lowest
# first — the one list of them (docs/architecture.md says what each holds):
LAYERS=(platform base world player enemy records screens app)
# tools/, tests/ and bench/ stand beside the layers and may include any of them.
set -u
src=${1:-$(dirname "$0")/../../src}
rank_of() {
  local i
  for i in "${!LAYERS[@]}"; do
    [[ ${LAYERS[$i]} == "$1" ]] && { echo "$i"; return; }
  done
  echo -1
}
bad=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  own=${rel%%/*}
  own_rank=$(rank_of "$own")
  if [[ $rel != */* || $own_rank -lt 0 ]]; then
    echo "$rel: not in a layer folder (${LAYERS[*]})"
    bad=1
    continue
  fi
  while IFS=: read -r line target; do
    [[ $target == */* ]] || continue  # a bare name is the file's own folder
    layer=${target%%/*}
    rank=$(rank_of "$layer")
    if (( rank < 0 )); then
      echo "$rel:$line: includes \"$target\" from no layer"
      bad=1
    elif (( rank > own_rank )); then
      echo "$rel:$line: $own includes \"$target\" from $layer, a layer above it"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
# SDL is the platform's business: its headers are included nowhere else.
while IFS=: read -r file line _; do
  echo "${file#"$src"/}:$line: includes SDL outside src/platform"
  bad=1
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<SDL' "$src" |
         grep -v "^$src/platform/")
if (( bad )); then
  echo "includes must point down: ${LAYERS[*]} (lowest first)"
  exit 1
fi
echo "layers: every include under $src points down"
