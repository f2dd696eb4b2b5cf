#!/usr/bin/env bash
# debian.sh [--check] [--install] [WORK_DIR]
# Builds the Debian source package and its binary packages as a distribution would: the
# sources git knows (committed or not, nothing of a build folder) copied to a clean folder,
# an upstream tarball without debian/, then dpkg-buildpackage -us -uc. Then:
#   - lintian on the source and every package: no error, no warning (overrides say why);
#   - the packages' fields and contents, and the server's dependencies (no media stack);
#   - the hardening of every program, from readelf (stack protector, fortify, full RELRO,
#     PIE), printed as figures.
# --check runs the package's own tests inside the build (DEB_BUILD_OPTIONS without nocheck:
# the unit tests and the replay corpus); without it the build skips them, as they already
# ran in this tree's ctest.
# --install installs the built packages on this machine with apt, plays the attract demo
# with the installed replay checker and data, starts the installed server on them, then
# purges the packages and checks that nothing of them is left. It changes the machine: only
# on request.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
check=0 install=0
while [ $# -gt 0 ]; do
  case $1 in
    --check) check=1 ;;
    --install) install=1 ;;
    -*) echo "usage: $0 [--check] [--install] [WORK_DIR]" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
# Under /work by default so that ccache's base folder makes repeated builds cheap.
WORK=${1:-$SRC/build/debian-package}
fail() { echo "FAIL: $*"; exit 1; }

version=$(dpkg-parsechangelog -l "$SRC/debian/changelog" -S Version)
upstream=${version%-*}
rm -rf "$WORK"
mkdir -p "$WORK/quorvan4-$upstream"
TREE=$WORK/quorvan4-$upstream
# Every file git knows or would add, as it is in the working tree.
(cd "$SRC" && git ls-files -z --cached --others --exclude-standard |
   while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
   tar --null -T - -cf -) | tar -xf - -C "$TREE"
tar -C "$WORK" --exclude="quorvan4-$upstream/debian" -cJf "$WORK/quorvan4_$upstream.orig.tar.xz" \
  "quorvan4-$upstream"

options="parallel=$(nproc)"
[ $check = 1 ] || options="nocheck $options"
# ccache's compiler links, when there, serve the compilers dpkg-buildpackage calls.
[ -d /usr/lib/ccache ] && export PATH=/usr/lib/ccache:$PATH
t0=$(date +%s)
(cd "$TREE" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc) >"$WORK/build.log" 2>&1 ||
  { tail -60 "$WORK/build.log"; fail "dpkg-buildpackage (log: $WORK/build.log)"; }
echo "dpkg-buildpackage: $(( $(date +%s) - t0 )) s ($options)"
changes=$(ls "$WORK"/quorvan4_"$version"_*.changes)
ls -l "$WORK"/*.deb "$WORK"/*.dsc "$WORK"/*.tar.*

# ---- lintian: errors and warnings fail; overridden tags are listed with their reasons ----
lintian --info --show-overrides "$changes" >"$WORK/lintian.log" 2>&1 || true
cat "$WORK/lintian.log"
! grep -E '^[EW]: ' "$WORK/lintian.log" || fail "lintian errors or warnings (above)"
if grep -q '^O: ' "$WORK/lintian.log"; then
  for f in "$TREE"/debian/*.lintian-overrides "$TREE"/debian/source/lintian-overrides; do
    [ -f "$f" ] || continue
    # Every override has a comment above it saying why.
    awk -v f="$f" '/^#/ { said = 1; next } /^[^#[:space:]]/ { if (!said) { print f ": no reason for " $0; bad = 1 } said = 0 }
                   END { exit bad }' "$f" || fail "an override without its reason"
  done
fi

# ---- what the packages hold ----
deb() { ls "$WORK"/"$1"_"$version"_"$2".deb; }
arch=$(dpkg --print-architecture)
game=$(deb quorvan4 "$arch") data=$(deb quorvan4-data all) server=$(deb quorvan4-ranking-server "$arch")
for p in quorvan4 quorvan4-ranking-server; do
  deb "$p-dbgsym" "$arch" >/dev/null 2>&1 || ls "$WORK/$p-dbgsym_${version}_$arch.ddeb" >/dev/null ||
    fail "no debug symbols package for $p"
done
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$data" Architecture)" = all ] || fail "the data is not Architecture: all"
[ "$(field "$server" Section)" = net ] || fail "the server's section is $(field "$server" Section)"
[[ $(field "$server" Recommends) == "quorvan4-data (= $version)" ]] || fail "the server's Recommends"
[[ $(field "$game" Depends) == *"quorvan4-data (= $version)"* ]] || fail "the game does not depend on its data"
sdepends=$(field "$server" Depends)
for lib in libsdl2 libvorbis libcurl; do
  [[ $sdepends != *"$lib"* ]] || fail "the server depends on $lib: $sdepends"
done
for p in game data server; do dpkg-deb -c "${!p}" >"$WORK/$p.list"; done
grep -q ' ./usr/games/quorvan4$' "$WORK/game.list" || fail "no /usr/games/quorvan4"
grep -q ' ./usr/sbin/quorvan4-ranking-server$' "$WORK/server.list" || fail "no /usr/sbin server"
grep -q ' ./usr/share/quorvan4/data/map_01.fmf$' "$WORK/data.list" || fail "no data/map_01.fmf"
! grep -q ' ./usr/share/quorvan4/' "$WORK/game.list" || fail "data in the program package"
echo "game Depends: $(field "$game" Depends)"
echo "server Depends: $sdepends"

# ---- hardening, from the programs themselves ----
mkdir -p "$WORK/unpacked"
dpkg-deb -x "$game" "$WORK/unpacked"
dpkg-deb -x "$server" "$WORK/unpacked"
printf '%-28s %-15s %-8s %-11s %-4s %s\n' program stack-protector fortify RELRO PIE stripped
for prog in usr/games/quorvan4 usr/games/quorvan4-replay usr/sbin/quorvan4-ranking-server; do
  f=$WORK/unpacked/$prog
  syms=$(readelf --dyn-syms -W "$f")
  dyn=$(readelf -d -W "$f")
  segments=$(readelf -l -W "$f")
  header=$(readelf -h "$f")
  sections=$(readelf -S -W "$f")
  ssp=$(grep -c '__stack_chk_fail' <<<"$syms" || true)
  fortified=$(grep -oE '__[a-z_]+_chk\b' <<<"$syms" | grep -v __stack_chk_fail | sort -u | wc -l)
  relro=none
  grep -q GNU_RELRO <<<"$segments" && relro=partial
  [ $relro = partial ] && grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dyn" && relro=full
  pie=no
  grep -q 'Type:.*DYN' <<<"$header" && grep -q 'FLAGS_1.*PIE' <<<"$dyn" && pie=yes
  stripped=yes
  grep -q '\.debug_info\|\.symtab' <<<"$sections" && stripped=no
  printf '%-28s %-15s %-8s %-11s %-4s %s\n' "${prog##*/}" \
    "$([ "$ssp" -gt 0 ] && echo yes || echo no)" "$fortified fns" "$relro" "$pie" "$stripped"
  [ "$ssp" -gt 0 ] && [ "$fortified" -gt 0 ] && [ $relro = full ] && [ $pie = yes ] && [ $stripped = yes ] ||
    fail "$prog is not fully hardened and stripped"
  if [ "${prog##*/}" != quorvan4 ]; then
    needed=$(grep NEEDED <<<"$dyn" | sed 's/.*\[\(.*\)\]/\1/' | tr '\n' ' ')
    echo "  needs: $needed"
    ! grep -Eq 'SDL|vorbis|ogg' <<<"$needed" || fail "${prog##*/} links the media stack"
  fi
done

[ $install = 1 ] || { echo "built and checked: $WORK"; exit 0; }

# ---- install, run, purge ----
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "$game" "$data" "$server" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "apt-get install"; }
dpkg -s quorvan4 quorvan4-data quorvan4-ranking-server | grep -E '^(Package|Status|Version):'
# The attract demo, played headless by the installed checker over the installed data.
/usr/games/quorvan4-replay --save-dir "$WORK/save" /usr/share/quorvan4/save/replay_00.dat |
  tee "$WORK/replay.log"
grep -q verified "$WORK/replay.log" || fail "the installed checker did not verify the attract demo"
# The installed server finds the installed data by itself and serves a table.
mkdir -p "$WORK/server"
/usr/sbin/quorvan4-ranking-server --port 0 --data "$WORK/server" --quiet >"$WORK/server.log" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q listening "$WORK/server.log" && break; sleep 0.2; done
cat "$WORK/server.log"
port=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\)\/.*/\1/p' "$WORK/server.log")
grep -q 'replays played with /usr/share/quorvan4' "$WORK/server.log" ||
  { kill "$pid"; fail "the installed server does not play replays with the installed data"; }
status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/quorvan4_v102_00.log")
kill "$pid"
wait "$pid" || true
[ "$status" = 200 ] || fail "the installed server answered $status"
echo "installed server: table served (200), replays played with /usr/share/quorvan4"
apt-get purge -y -q quorvan4 quorvan4-data quorvan4-ranking-server >"$WORK/purge.log" 2>&1 ||
  { cat "$WORK/purge.log"; fail "apt-get purge"; }
for p in quorvan4 quorvan4-data quorvan4-ranking-server; do
  ! dpkg -s "$p" >/dev/null 2>&1 || fail "$p still known to dpkg after the purge"
done
for f in /usr/games/quorvan4 /usr/share/quorvan4 /usr/sbin/quorvan4-ranking-server \
         /etc/default/quorvan4-ranking-server /lib/systemd/system/quorvan4-ranking-server.service; do
  [ ! -e "$f" ] || fail "$f left after the purge"
done
echo "installed, ran and purged: nothing left"
