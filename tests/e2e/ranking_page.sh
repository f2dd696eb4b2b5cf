#!/usr/bin/env bash
# The ranking server's page in a real browser: a server with a few tables and the attract
# demo (a game recorded by the game's own code) submitted with quorvan4-replay --submit,
# a forged copy refused; headless Chromium loads the page at a desktop's and a phone's width,
# takes screenshots (into $SHOT_DIR when set) and gives back the page as it built it.
set -euo pipefail
export LANG=C.UTF-8
GAME=$(cd "${1:?game folder}" && pwd)
BUILD=$(dirname "$GAME")
SERVER=$BUILD/tools/ranking_server/quorvan4-ranking-server
CHECKER=$GAME/quorvan4-replay
DEMO=$GAME/save/replay_00.dat
BROWSER=$(command -v chromium || command -v chromium-browser || true)
[ -n "$BROWSER" ] || { echo "chromium is not installed (build.sh installs it)"; exit 77; }

WORK=$(mktemp -d /tmp/q4page.XXXXXX)
SERVER_PID=
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  if [ -n "${KEEP_E2E:-}" ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/server.log" ] && tail -20 "$WORK/server.log"; exit 1; }

# The server plays replays over a game folder of its own: the data, the default options.
mkdir -p "$WORK/game/save"
for d in data sound up_data01; do ln -s "$GAME/$d" "$WORK/game/$d"; done
"$SERVER" --port 0 --data "$WORK/ranking" --game "$WORK/game" >"$WORK/server.out" 2>"$WORK/server.log" &
SERVER_PID=$!
URL=
for _ in $(seq 100); do
  URL=$(grep -o 'http://[0-9.]*:[0-9]*/' "$WORK/server.out" 2>/dev/null | head -1 || true)
  [ -n "$URL" ] && break
  sleep 0.05
done
[ -n "$URL" ] || fail "the server did not start"

# The demo's header: score (4 bytes, little-endian), pilot, category.
score=$(od -An -tu4 -N4 "$DEMO" | tr -d ' ')
read -r pilot category < <(od -An -tu1 -j4 -N2 "$DEMO")
upload() { curl -sf -o /dev/null "${URL}save_quorvan4_v102.cgi?$1&$2&$3&60&26/12/13&$4&0"; }
upload "$score" HOLVEN "$pilot" "$category"
upload $((score + 50000)) ACE $(((pilot + 1) % 6)) "$category"
upload 777000 "%3CB%3E" 3 1
upload 555000 NOVA 2 1
upload 123450 QUORVAN 4 0
for c in 2 3 5; do upload $((100000 * c + 4321)) "PILOT$c" $((c % 6)) $c; done
curl -s -o /dev/null -w '%{http_code}' "${URL}save_quorvan4_v102.cgi?5&%22X%22&1&60&26/12/13&1&0" | grep -q 400 ||
  fail "a name with quotes was taken"

t0=$(date +%s%N)
"$CHECKER" --submit "$URL" --name HOLVEN "$DEMO" >"$WORK/submit.txt" || fail "the recorded replay was not verified: $(cat "$WORK/submit.txt")"
t1=$(date +%s%N)
grep -q "kept as replay" "$WORK/submit.txt" || fail "no replay kept: $(cat "$WORK/submit.txt")"
cp "$DEMO" "$WORK/forged.dat"
printf '\x30' | dd of="$WORK/forged.dat" bs=1 seek=2000 conv=notrunc status=none
status=0
"$CHECKER" --submit "$URL" --name HOLVEN "$WORK/forged.dat" >"$WORK/forged.txt" || status=$?
[ "$status" -eq 1 ] || fail "the forged replay was not refused (status $status): $(cat "$WORK/forged.txt")"
grep -q "refused: DIFFERS" "$WORK/forged.txt" || fail "no reason given: $(cat "$WORK/forged.txt")"
echo "submitted in $(( (t1 - t0) / 1000000 )) ms: $(tr '\n' ' ' <"$WORK/submit.txt")"
echo "forged: $(tr '\n' ' ' <"$WORK/forged.txt")"

SHOTS=${SHOT_DIR:-$WORK}
mkdir -p "$SHOTS"
# A Japanese reader's browser unless told otherwise (the page follows Accept-Language).
browse() {
  local lang=ja
  case "${1:-}" in --accept-lang=*) lang=${1#--accept-lang=}; shift ;; esac
  timeout 60 "$BROWSER" --headless=new --no-sandbox --disable-gpu --disable-dev-shm-usage \
    --no-first-run --hide-scrollbars --user-data-dir="$WORK/profile-$lang" --lang="$lang" \
    --accept-lang="$lang" "$@" 2>>"$WORK/browser.log"
}
browse --dump-dom "$URL" >"$WORK/dom.html" || fail "chromium could not load the page"
browse --window-size=1200,1500 --screenshot="$SHOTS/ranking_page_desktop.png" "$URL" >/dev/null ||
  fail "no desktop screenshot"
browse --window-size=390,1700 --screenshot="$SHOTS/ranking_page_phone.png" "$URL" >/dev/null ||
  fail "no phone screenshot"

# The page as the browser built it: the known entry, its score, the verified mark on it, the
# replay offered, the hostile name as text.
grouped=$(echo "$score" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
grep -q ">HOLVEN<" "$WORK/dom.html" || fail "HOLVEN is not on the page"
row=$(grep -o ">HOLVEN<.\{0,600\}" "$WORK/dom.html" | head -1)
echo "$row" | grep -q ">$grouped<" || fail "HOLVEN's score $grouped is not in its row: $row"
echo "$row" | sed 's#</tr>.*##' | grep -q "検証済" || fail "HOLVEN's row has no verified mark: $row"
[ "$(grep -o 'class="mark"' "$WORK/dom.html" | wc -l)" -eq 1 ] || fail "more than the one entry is marked"
grep -q 'href="/replay/1.dat"' "$WORK/dom.html" || fail "the replay is not offered"
grep -q '&lt;B&gt;' "$WORK/dom.html" || fail "the name <B> is not shown as text"
grep -qi '<b>' "$WORK/dom.html" && fail "a name became markup"
[ -s "$SHOTS/ranking_page_desktop.png" ] && [ -s "$SHOTS/ranking_page_phone.png" ] || fail "empty screenshots"

# An English reader's browser gets the English page, with the same rows and a link back; the
# link's ?lang=ja gives the Japanese page whatever the browser asks for.
browse --accept-lang=en-US --dump-dom "$URL" >"$WORK/dom_en.html" || fail "chromium could not load the English page"
browse --accept-lang=en-US --window-size=1200,1500 --screenshot="$SHOTS/ranking_page_english.png" "$URL" >/dev/null ||
  fail "no English screenshot"
grep -q '<html lang="en"' "$WORK/dom_en.html" || fail "an English browser did not get the English page"
grep -q '<h1>Net Ranking</h1>' "$WORK/dom_en.html" || fail "the English page has no English heading"
row=$(grep -o ">HOLVEN<.\{0,600\}" "$WORK/dom_en.html" | head -1)
echo "$row" | grep -q ">$grouped<" || fail "HOLVEN's score is not in its English row: $row"
echo "$row" | sed 's#</tr>.*##' | grep -q "Verified" || fail "HOLVEN's English row has no verified mark: $row"
grep -q 'href="/?lang=ja"' "$WORK/dom_en.html" || fail "the English page has no link to the Japanese one"
grep -q 'href="/?lang=en"' "$WORK/dom.html" || fail "the Japanese page has no link to the English one"
browse --accept-lang=en-US --dump-dom "${URL}?lang=ja" >"$WORK/dom_ja.html" || fail "chromium could not follow the link"
grep -q '<html lang="ja"' "$WORK/dom_ja.html" || fail "?lang=ja did not give the Japanese page"
echo "page checked in Chromium; screenshots in $SHOTS"
