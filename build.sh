#!/usr/bin/env bash
# One entry point for players, developers and CI:
#   ./build.sh run    build everything (generated assets included) and start the game
#   ./build.sh test   build everything and run every test, then the sanitizer run
#                     (tools/sanitize/run.sh: build-asan/, see docs/testing.md)
#   ./build.sh package  build everything and make the Debian packages with CPack
#                     (build/packages/: the game, its data, and the ranking server)
#   ./build.sh debian [--check] [--install]  build the Debian source package and its
#                     packages with dpkg-buildpackage from a clean copy of the sources and
#                     check them with lintian (tests/packaging/debian.sh; --install also
#                     installs, runs and purges them on this machine)
#   ./build.sh        build only
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config g++ libgtest-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-vlgothic xfonts-shinonome xfonts-base
  librsvg2-dev libcairo2-dev libfreetype-dev libvorbis-dev
  libcurl4-openssl-dev libsqlite3-dev libmicrohttpd-dev libxxhash-dev
  xvfb xauth xdotool imagemagick sox vorbis-tools chromium nginx openssl
  clang libclang-rt-14-dev ccache dpkg-dev file debhelper lintian gettext)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Debian packages are built from a clean copy of the sources, not from this build.
if [ "${1:-}" = debian ]; then
  shift
  exec tests/packaging/debian.sh "$@"
fi

BUILD=${BUILD_DIR:-build}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  # ccache keeps rebuilds of a fresh clone (and the sanitizer build beside it) short.
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
fi
cmake --build "$BUILD" -j"$(nproc)"

case "${1:-}" in
  run)
    shift
    exec "$BUILD/game/quorvan4" "$@"
    ;;
  test)
    status=0
    (cd "$BUILD" && ctest --output-on-failure -j"$(nproc)") || status=$?
    BUILD_DIR=$BUILD tools/sanitize/run.sh || status=$?
    exit "$status"
    ;;
  package)
    (cd "$BUILD" && cpack -G DEB)
    ls -l "$BUILD"/packages/*.deb
    ;;
  debian) ;;  # before the build above
  "") ;;
  *) echo "usage: $0 [run|test|package|debian]" >&2; exit 2 ;;
esac
