#!/usr/bin/env bash
# The sanitizer run: a second build with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, every error fatal) in its own folder, then its tests: the unit tests, a headless
# playthrough of every stage that has a map, and a few seconds of each fuzz target.
# It plays the data of the ordinary build's game folder, which it builds first.
#   tools/sanitize/run.sh [ctest arguments...]
# BUILD_DIR (default build) names the ordinary build, ASAN_BUILD_DIR (default build-asan) this one.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD=${BUILD_DIR:-build}
ASAN=${ASAN_BUILD_DIR:-build-asan}
JOBS=$(nproc)

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j"$JOBS"

GAME_DATA=$(cd "$BUILD/game" && pwd)
if [ ! -f "$ASAN/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  # -O1 with line tables: quick to build, readable stack traces; assertions stay on.
  cmake -S . -B "$ASAN" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DQ4_SANITIZE=ON -DQ4_GAME_DATA="$GAME_DATA" "${launcher[@]}"
elif ! grep -qxF "Q4_GAME_DATA:PATH=$GAME_DATA" "$ASAN/CMakeCache.txt"; then
  cmake -S . -B "$ASAN" -DQ4_GAME_DATA="$GAME_DATA"  # another ordinary build than last time
fi
cmake --build "$ASAN" -j"$JOBS"

cd "$ASAN"
exec ctest --output-on-failure -j"$JOBS" "$@"
