#!/usr/bin/env bash
# The ranking server as operators run it: Debian's nginx, with the site the server package
# ships (on loopback ports, its own prefix, a throwaway certificate), in front of a server
# that trusts it for X-Forwarded-For. Through nginx: uploads from several player addresses,
# a replay submission, the page in headless Chromium at a desktop's and a phone's width
# (screenshots into $SHOT_DIR when set), a flood from one player and slow clients.
set -euo pipefail
export LANG=C.UTF-8
GAME=$(cd "${1:?game folder}" && pwd)
BUILD=$(dirname "$GAME")
SRC=$(cd "$(dirname "$0")/../.." && pwd)
SITE=$SRC/packaging/nginx/quorvan4-ranking.conf
SERVER=$BUILD/tools/ranking_server/quorvan4-ranking-server
LOAD=$BUILD/tools/ranking_server/quorvan4-ranking-load
CHECKER=$GAME/quorvan4-replay
DEMO=$GAME/save/replay_00.dat
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$NGINX" ] || { echo "nginx is not installed (build.sh installs it)"; exit 77; }
BROWSER=$(command -v chromium || command -v chromium-browser || true)
[ -n "$BROWSER" ] || { echo "chromium is not installed (build.sh installs it)"; exit 77; }

WORK=$(mktemp -d /tmp/q4nginx.XXXXXX)
SERVER_PID= NGINX_PID=
cleanup() {
  for pid in $NGINX_PID $SERVER_PID; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  if [ -n "${KEEP_E2E:-}" ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in server.log nginx-error.log; do [ -s "$WORK/$f" ] && { echo "--- $f"; tail -15 "$WORK/$f"; }; done
  exit 1
}

# The server, replays played over a game folder of its own (the data, default options).
mkdir -p "$WORK/game/save" "$WORK/temp"
for d in data sound up_data01; do ln -s "$GAME/$d" "$WORK/game/$d"; done
"$SERVER" --port 0 --data "$WORK/ranking" --game "$WORK/game" --trusted-proxy 127.0.0.1 \
  >"$WORK/server.out" 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 100); do
  SERVER_PORT=$(grep -o 'http://[0-9.]*:[0-9]*/' "$WORK/server.out" 2>/dev/null | grep -o ':[0-9][0-9]*/' | tr -d ':/' || true)
  [ -n "$SERVER_PORT" ] && break
  sleep 0.05
done
[ -n "$SERVER_PORT" ] || fail "the server did not start"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
  -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null || fail "no certificate"

# The shipped site with this run's ports and certificate; every change must take.
start_nginx() {
  HTTP_PORT=$((20000 + RANDOM % 20000)) TLS_PORT=$((40000 + RANDOM % 20000))
  sed -e "s#^\( *\)listen 80;#\1listen 127.0.0.1:$HTTP_PORT;#" \
      -e "s#^\( *\)listen 443 ssl http2;#\1listen 127.0.0.1:$TLS_PORT ssl http2;#" \
      -e '/listen \[::\]/d' \
      -e "s#server 127.0.0.1:8080;#server 127.0.0.1:$SERVER_PORT;#" \
      -e "s#/etc/ssl/certs/ssl-cert-snakeoil.pem#$WORK/cert.pem#" \
      -e "s#/etc/ssl/private/ssl-cert-snakeoil.key#$WORK/key.pem#" "$SITE" >"$WORK/site.conf"
  for want in "listen 127.0.0.1:$HTTP_PORT;" "listen 127.0.0.1:$TLS_PORT ssl" "server 127.0.0.1:$SERVER_PORT;" "$WORK/cert.pem" "$WORK/key.pem"; do
    grep -qF "$want" "$WORK/site.conf" || fail "the site file no longer has what this test adapts ($want)"
  done
  {
    [ "$(id -u)" = 0 ] && echo "user root;"
    cat <<CONF
worker_processes 1;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log warn;
events { worker_connections 2048; }
http {
  access_log $WORK/access.log;
  client_body_temp_path $WORK/temp/body;
  proxy_temp_path $WORK/temp/proxy;
  fastcgi_temp_path $WORK/temp/fastcgi;
  uwsgi_temp_path $WORK/temp/uwsgi;
  scgi_temp_path $WORK/temp/scgi;
  include $WORK/site.conf;
}
CONF
  } >"$WORK/nginx.conf"
  "$NGINX" -p "$WORK/" -e "$WORK/nginx-error.log" -c "$WORK/nginx.conf" -g 'daemon off;' &
  NGINX_PID=$!
  for _ in $(seq 100); do
    kill -0 "$NGINX_PID" 2>/dev/null || { NGINX_PID=; return 1; }
    curl -s -o /dev/null "http://127.0.0.1:$HTTP_PORT/quorvan4_v102_00.log" && return 0
    sleep 0.05
  done
  return 1
}
started=
for _ in 1 2 3 4 5; do start_nginx && { started=1; break; }; done
[ -n "$started" ] || fail "nginx did not start"
URL="http://127.0.0.1:$HTTP_PORT/"
echo "nginx on $URL and https://127.0.0.1:$TLS_PORT/ in front of the server on port $SERVER_PORT"

# Players, each from an address of its own (all of 127.0.0.0/8 is this machine).
score=$(od -An -tu4 -N4 "$DEMO" | tr -d ' ')
read -r pilot category < <(od -An -tu1 -j4 -N2 "$DEMO")
upload() { # FROM SCORE NAME PILOT CATEGORY [curl options]
  local from=$1 s=$2 n=$3 p=$4 c=$5; shift 5
  curl -s -o /dev/null -w '%{http_code}' --interface "$from" "$@" \
    "${URL}save_quorvan4_v102.cgi?$s&$n&$p&60&26/12/13&$c&0"
}
[ "$(upload 127.0.4.1 "$score" HOLVEN "$pilot" "$category")" = 200 ] || fail "upload through nginx"
[ "$(upload 127.0.4.2 "$score" FAKE "$pilot" "$category" -H 'X-Forwarded-For: 6.6.6.6')" = 200 ] || fail "upload"
[ "$(upload 127.0.4.3 777000 NOVA 3 1)" = 200 ] || fail "upload"
grep -q '^[^ ]* 127.0.4.1 GET /save_quorvan4_v102.cgi?[0-9]*&HOLVEN&.* 200 stored$' "$WORK/server.log" ||
  fail "the server did not see the player's own address"
grep -q '^[^ ]* 127.0.4.2 GET .*&FAKE&.* 200 stored$' "$WORK/server.log" ||
  fail "a client's own X-Forwarded-For was believed"
curl -sk "https://127.0.0.1:$TLS_PORT/quorvan4_v102_0$category.log" | grep -q ",HOLVEN," ||
  fail "the table over TLS"

# A replay through nginx, for HOLVEN.
"$CHECKER" --submit "$URL" --name HOLVEN "$DEMO" >"$WORK/submit.txt" ||
  fail "the recorded replay was not verified through nginx: $(cat "$WORK/submit.txt")"
grep -q "kept as replay 1 for HOLVEN" "$WORK/submit.txt" || fail "no replay kept: $(cat "$WORK/submit.txt")"

# A flood from one player: 100 uploads near the largest score in one burst. nginx turns most
# away; of those that reach the server, the player keeps its best three.
for p in $(seq 10 29); do
  [ "$(upload "127.0.4.$p" $((1000 * p)) "P$p" 1 2)" = 200 ] || fail "upload of P$p"
done
flood=()
for i in $(seq 0 99); do flood+=(-o /dev/null "${URL}save_quorvan4_v102.cgi?$((2147483647 - i))&F$i&1&60&26/12/13&2&0"); done
curl -s --interface 127.0.5.1 -w '%{http_code}\n' "${flood[@]}" >"$WORK/flood.txt"
[ "$(wc -l <"$WORK/flood.txt")" -eq 100 ] || fail "the flood was not sent: $(head -3 "$WORK/flood.txt")"
table=$(curl -s "${URL}quorvan4_v102_02.log")
for p in $(seq 10 29); do echo "$table" | grep -q ",P$p," || fail "P$p was pushed out by the flood"; done
[ "$(echo "$table" | grep -c ',F[0-9]*,')" -le 3 ] || fail "the flood holds more than three places: $table"
echo "flood: $(grep -cx 200 "$WORK/flood.txt") of 100 reached the server, $(grep -cx 429 "$WORK/flood.txt") turned away by nginx; $(echo "$table" | grep -c ',F[0-9]*,') kept, 20 other players all still there"

# The page through nginx in Chromium.
SHOTS=${SHOT_DIR:-$WORK}
mkdir -p "$SHOTS"
browse() {
  timeout 60 "$BROWSER" --headless=new --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --disable-dev-shm-usage \
    --hide-scrollbars --user-data-dir="$WORK/profile" "$@" 2>>"$WORK/browser.log"
}
browse --dump-dom "${URL}?lang=ja" >"$WORK/dom.html" || fail "chromium could not load the page through nginx"
browse --window-size=1200,1500 --screenshot="$SHOTS/ranking_page_desktop.png" "$URL" >/dev/null || fail "no desktop screenshot"
browse --window-size=390,1700 --screenshot="$SHOTS/ranking_page_phone.png" "$URL" >/dev/null || fail "no phone screenshot"
row() { grep -o ">$1<.\{0,600\}" "$WORK/dom.html" | head -1 | sed 's#</tr>.*##'; }
row HOLVEN | grep -q "検証済" || fail "HOLVEN's row has no verified mark: $(row HOLVEN)"
[ -n "$(row FAKE)" ] || fail "FAKE is not on the page"
row FAKE | grep -q "検証済" && fail "FAKE borrowed the mark: $(row FAKE)"
[ "$(grep -o 'class="mark"' "$WORK/dom.html" | wc -l)" -eq 1 ] || fail "more than the one entry is marked"
[ -s "$SHOTS/ranking_page_desktop.png" ] && [ -s "$SHOTS/ranking_page_phone.png" ] || fail "empty screenshots"

# Slow clients: 280 connections from 20 addresses sending a header byte a second. nginx ends
# them (its whole-header time-out); the page loads meanwhile.
"$LOAD" --url "$URL" --slow 280 --slow-addresses 20 >"$WORK/slow.txt" || fail "slow clients through nginx: $(cat "$WORK/slow.txt")"
cat "$WORK/slow.txt"
# The server wrote one line per request, whole (and the library's own remarks, whole too).
pattern='^\([0-9-]*T[0-9:]*Z [0-9a-f.:?]* \(GET\|POST\|HEAD\|-\) \|microhttpd: \)'
bad=$(grep -vc "$pattern" "$WORK/server.log" || true)
[ "$bad" -eq 0 ] || fail "log lines not of one request each: $(grep -v "$pattern" "$WORK/server.log" | head -3)"
echo "through nginx: upload, replay, page (screenshots in $SHOTS), flood and slow clients checked"
