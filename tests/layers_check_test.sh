#!/usr/bin/env bash
# The layer check on small trees: one that keeps the rule passes; an include pointing up, an
# include from no layer, a file outside the layer folders and SDL outside the platform each
# fail, naming the file.
set -u
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
tree() {
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src/base" "$tmp/src/world" "$tmp/src/enemy/bosses" "$tmp/src/screens"
  printf '#include "base/a.h"\n#include "b.h"\n' > "$tmp/src/world/w.cpp"
  printf '#include "world/w.h"\n#include "player/p.h"\n#include <vector>\n' > "$tmp/src/enemy/bosses/boss_1.cpp"
  printf '#include "records/r.h"\n' > "$tmp/src/screens/s.h"
  : > "$tmp/src/base/a.h"
}
expect() {  # expect STATUS TEXT: the check's status and a line of its output
  local out status
  out=$(bash "$check" "$tmp/src" 2>&1)
  status=$?
  if [[ $status -ne $1 ]] || ! grep -qF -- "$2" <<<"$out"; then
    echo "expected status $1 and \"$2\", got $status:"
    echo "$out"
    fail=1
  fi
}
tree
expect 0 "points down"
tree
printf '#include "screens/s.h"\n' >> "$tmp/src/world/w.cpp"
expect 1 'world/w.cpp:3: world includes "screens/s.h" from screens, a layer above it'
tree
printf '#include "frontend/menu.h"\n' >> "$tmp/src/base/a.h"
expect 1 'base/a.h:1: includes "frontend/menu.h" from no layer'
tree
: > "$tmp/src/main.cpp"
expect 1 "main.cpp: not in a layer folder"
tree
printf '#include <vector>\n#include <SDL.h>\n' >> "$tmp/src/screens/s.h"
expect 1 "screens/s.h:3: includes SDL outside src/platform"
tree
mkdir -p "$tmp/src/platform"
printf '#include <SDL.h>\n' > "$tmp/src/platform/video.cpp"
expect 0 "points down"
exit $fail
