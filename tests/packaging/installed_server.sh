#!/usr/bin/env bash
# installed_server.sh BUILD_DIR: the ranking server and the game's data installed as their
# packages install them (prefix /usr, into a temporary DESTDIR). Started without --game, the
# installed server finds the installed data by itself and verifies a replay sent to it (the
# attract demo, sent by the replay checker); with --no-replays it takes none.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
WORK=$(mktemp -d /tmp/q4srv.XXXXXX)
SERVER_PID=
cleanup() {
  [ -z "$SERVER_PID" ] || kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/server.log" ] && cat "$WORK/server.log"; exit 1; }
ROOT=$WORK/root
for component in data server; do
  DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr --component $component >>"$WORK/install.log"
done
server=$ROOT/usr/sbin/quorvan4-ranking-server
demo=$ROOT/usr/share/quorvan4/save/replay_00.dat
[ -x "$server" ] && [ -f "$demo" ] || fail "the install lacks the server or the attract demo"

start() {  # ARGS...: starts the installed server on a free port; sets PORT
  rm -rf "$WORK/db"
  "$server" --port 0 --data "$WORK/db" --quiet "$@" >"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do grep -q listening "$WORK/server.log" && break; sleep 0.1; done
  PORT=$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\)\/.*/\1/p' "$WORK/server.log")
  [ -n "$PORT" ] || fail "the installed server did not start"
}
stop() { kill "$SERVER_PID"; wait "$SERVER_PID" || true; SERVER_PID=; }

start
grep -q "replays played with $ROOT/usr/share/quorvan4\$" "$WORK/server.log" ||
  fail "the installed server does not play replays with the installed data"
"$BUILD/game/quorvan4-replay" --submit "http://127.0.0.1:$PORT/" --name DEMO "$demo" >"$WORK/submit.log" 2>&1 ||
  { cat "$WORK/submit.log"; fail "the attract demo was not taken"; }
cat "$WORK/submit.log"
grep -q '^verified' "$WORK/submit.log" || fail "the installed server did not verify the attract demo"
stop

start --no-replays
! grep -q "replays played with" "$WORK/server.log" || fail "--no-replays still plays replays"
status=0
"$BUILD/game/quorvan4-replay" --submit "http://127.0.0.1:$PORT/" --name DEMO "$demo" >"$WORK/submit.log" 2>&1 || status=$?
[ $status -ne 0 ] || { cat "$WORK/submit.log"; fail "a server without replays took one"; }
stop
echo "installed server: finds the installed data and verifies the attract demo; --no-replays takes none"
