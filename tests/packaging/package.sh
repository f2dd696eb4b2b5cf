#!/usr/bin/env bash
# package.sh BUILD_DIR: make the three Debian packages from the built tree with CPack (gzip
# rather than xz, to keep the test short) into a temporary folder and look inside them. (The
# Debian source package in debian/ is built and checked by tests/packaging/debian.sh.)
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
WORK=$(mktemp -d /tmp/q4pkg.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "$*"; exit 1; }

t0=$(date +%s)
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; exit 1; }
echo "packages made in $(( $(date +%s) - t0 )) s:"
ls -l "$WORK"/*.deb
game=$(ls "$WORK"/quorvan4_*_*.deb)
data=$(ls "$WORK"/quorvan4-data_*_all.deb)
server=$(ls "$WORK"/quorvan4-ranking-server_*_*.deb)

# ---- the game ----
dpkg-deb -I "$game" >"$WORK/game.info"
field() { sed -n "s/^ $2: //p" "$1"; }
[ "$(field "$WORK/game.info" Package)" = quorvan4 ] || fail "game package name"
[ "$(field "$WORK/game.info" Version)" = 1.04 ] || fail "game version"
[ "$(field "$WORK/game.info" Section)" = games ] || fail "game section"
depends=$(field "$WORK/game.info" Depends)
# The long description: one space before each line (two would show it as preformatted text).
! dpkg-deb -f "$game" Description | tail -n +2 | grep -q '^  ' || fail "description lines indented twice"
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libcurl4 libc6 'fonts-vlgothic | fonts-japanese-gothic' \
           'quorvan4-data (= 1.04)'; do
  [[ $depends == *"$lib"* ]] || fail "the game does not depend on $lib: $depends"
done
dpkg-deb -c "$game" >"$WORK/game.list"
for f in ./usr/games/quorvan4 ./usr/games/quorvan4-replay ./usr/share/applications/quorvan4.desktop \
         ./usr/share/icons/hicolor/48x48/apps/quorvan4.png \
         ./usr/share/metainfo/org.holvenark.quorvan4.metainfo.xml \
         ./usr/share/man/man6/quorvan4.6.gz ./usr/share/doc/quorvan4/copyright; do
  grep -q " $f\$" "$WORK/game.list" || fail "not in the game package: $f"
done
! grep -q ' ./usr/share/quorvan4/' "$WORK/game.list" || fail "data in the game package"
grep -q '^-rwxr-xr-x root/root .* ./usr/games/quorvan4$' "$WORK/game.list" || fail "the program is not an executable of root"
! grep -E '^-' "$WORK/game.list" | grep -v ' ./usr/games/' | grep -qv '^-rw-r--r-- root/root' ||
  fail "data files should be 0644 root: $(grep -E '^-' "$WORK/game.list" | grep -v ' ./usr/games/' | grep -v '^-rw-r--r-- root/root' | head -3)"
! grep -Eq ' \./(etc|var|home|tmp|lib)/| \./usr/(bin|local)/' "$WORK/game.list" || fail "the game package installs outside its folders"
! grep -q 'ranking-server' "$WORK/game.list" || fail "the server is in the game package"
dpkg-deb --fsys-tarfile "$game" | tar -xO ./usr/share/applications/quorvan4.desktop >"$WORK/quorvan4.desktop"
grep -qx 'Exec=/usr/games/quorvan4' "$WORK/quorvan4.desktop" || fail "desktop entry: $(grep Exec "$WORK/quorvan4.desktop")"
if command -v appstreamcli >/dev/null; then
  dpkg-deb --fsys-tarfile "$game" | tar -xO ./usr/share/metainfo/org.holvenark.quorvan4.metainfo.xml \
    >"$WORK/org.holvenark.quorvan4.metainfo.xml"
  appstreamcli validate --no-net --pedantic "$WORK/org.holvenark.quorvan4.metainfo.xml" \
    >"$WORK/appstream" 2>&1 || fail "AppStream metadata: $(cat "$WORK/appstream")"
  ! grep -E '^[EWI]:' "$WORK/appstream" || fail "AppStream remarks: $(cat "$WORK/appstream")"
  grep -q '<project_license>MIT</project_license>' "$WORK/org.holvenark.quorvan4.metainfo.xml" ||
    fail "AppStream licence"
fi

# ---- the data: the same on every architecture ----
dpkg-deb -I "$data" >"$WORK/data.info"
[ "$(field "$WORK/data.info" Architecture)" = all ] || fail "data architecture"
dpkg-deb -c "$data" >"$WORK/data.list"
for f in ./usr/share/quorvan4/data/q4.dat ./usr/share/quorvan4/data/map_01.fmf \
         ./usr/share/quorvan4/save/replay_00.dat ./usr/share/doc/quorvan4-data/copyright; do
  grep -q " $f\$" "$WORK/data.list" || fail "not in the data package: $f"
done
! grep -Eq ' \./usr/(games|s?bin)/' "$WORK/data.list" || fail "programs in the data package"

# ---- the ranking server ----
dpkg-deb -I "$server" >"$WORK/server.info"
[ "$(field "$WORK/server.info" Package)" = quorvan4-ranking-server ] || fail "server package name"
sdepends=$(field "$WORK/server.info" Depends)
for lib in libmicrohttpd12 libsqlite3-0; do
  [[ $sdepends == *"$lib"* ]] || fail "the server does not depend on $lib: $sdepends"
done
# A headless service: none of the game's media libraries, nor its network client.
for lib in libsdl2 libvorbis libcurl; do
  [[ $sdepends != *"$lib"* ]] || fail "the server depends on $lib: $sdepends"
done
[ "$(field "$WORK/server.info" Section)" = net ] || fail "server section"
[ "$(field "$WORK/server.info" Recommends)" = 'quorvan4-data (= 1.04)' ] || fail "server Recommends"
dpkg-deb -c "$server" >"$WORK/server.list"
for f in ./usr/sbin/quorvan4-ranking-server ./lib/systemd/system/quorvan4-ranking-server.service \
         ./etc/default/quorvan4-ranking-server ./usr/share/man/man8/quorvan4-ranking-server.8.gz \
         ./etc/nginx/sites-available/quorvan4-ranking; do
  grep -q " $f\$" "$WORK/server.list" || fail "not in the server package: $f"
done
! grep -q 'usr/share/quorvan4\|usr/games' "$WORK/server.list" || fail "game files in the server package"
mkdir "$WORK/control"
dpkg-deb -e "$server" "$WORK/control"
for s in postinst prerm postrm; do
  [ -x "$WORK/control/$s" ] || fail "server $s missing or not executable"
  sh -n "$WORK/control/$s" || fail "server $s: syntax"
done
grep -qx /etc/default/quorvan4-ranking-server "$WORK/control/conffiles" || fail "the options file is no conffile"
grep -qx /etc/nginx/sites-available/quorvan4-ranking "$WORK/control/conffiles" || fail "the nginx site is no conffile"
dpkg-deb --fsys-tarfile "$server" | tar -xO ./lib/systemd/system/quorvan4-ranking-server.service >"$WORK/unit"
grep -q '^ExecStart=/usr/sbin/quorvan4-ranking-server --data /var/lib/quorvan4-ranking ' "$WORK/unit" || fail "unit: $(grep ExecStart "$WORK/unit")"
grep -qx 'DynamicUser=yes' "$WORK/unit" || fail "the service does not run as its own user"
grep -qx 'StateDirectory=quorvan4-ranking' "$WORK/unit" || fail "the service has no state folder"
if command -v systemd-analyze >/dev/null; then
  cp "$WORK/unit" "$WORK/quorvan4-ranking-server.service"
  systemd-analyze verify "$WORK/quorvan4-ranking-server.service" 2>&1 | grep -v 'Failed to\|ExecStart' || true
  # How exposed the service is, by systemd's own measure (0 to 10): kept well below 3.
  exposure=$(systemd-analyze security --offline=yes "$WORK/quorvan4-ranking-server.service" 2>/dev/null |
             sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
  echo "service exposure: $exposure"
  awk -v e="$exposure" 'BEGIN { exit !(e != "" && e < 3) }' || fail "service exposure $exposure, not below 3"
fi
echo "game: $(wc -l <"$WORK/game.list") entries, $(du -h "$game" | cut -f1); data: $(wc -l <"$WORK/data.list") entries, $(du -h "$data" | cut -f1); server: $(wc -l <"$WORK/server.list") entries, $(du -h "$server" | cut -f1)"
echo "game Depends: $depends"
