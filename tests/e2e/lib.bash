# Shared by the end-to-end scripts: a private X display, a private copy of the game folder,
# and helpers to drive and look at the real program.
set -euo pipefail
export LANG=C.UTF-8

GAME_SRC=${1:?game folder}
WORK=$(mktemp -d /tmp/q4e2e.XXXXXX)
cp -a "$GAME_SRC"/. "$WORK/game/" 2>/dev/null || { mkdir -p "$WORK/game" && cp -a "$GAME_SRC"/. "$WORK/game/"; }
rm -rf "$WORK/game/save" && mkdir -p "$WORK/game/save"
[ -f "$GAME_SRC/save/replay_00.dat" ] && cp "$GAME_SRC/save/replay_00.dat" "$WORK/game/save/"

# Xvfb picks a free display itself and writes its number once it is ready, so runs that
# follow each other (or run beside other X servers) never share or race for a display.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$WORK/display")
GAME_PID=

cleanup() {
  # A game that does not take the hint (a hang is what some tests look for) is not left behind.
  if [ -n "$GAME_PID" ]; then
    kill "$GAME_PID" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$GAME_PID" 2>/dev/null || true
  fi
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  if [ -n "${KEEP_E2E:-}" ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

# game_report: how the game stands and what it wrote to stderr, for a failure message
game_report() {
  # Its status is left for wait_exit (this may run in a subshell, which cannot collect it).
  if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
    echo "the game is no longer running" >&2
  fi
  [ -s "$WORK/stderr" ] && { echo "--- the game's stderr:" >&2; cat "$WORK/stderr" >&2; echo "---" >&2; }
  return 0
}

# wait_window NAME [seconds] -> prints the window id. One xdotool waits (a single X connection
# polling twice a second) rather than a new one every few milliseconds: a burst of connections
# is what a busy X server refuses now and then. A search that ends with nothing found while the
# game still runs (its connection refused, on a server that has just come up) is started again
# until the time is up. Gives up early when the game has ended.
wait_window() {
  local name=$1 limit=${2:-10} helper id="" deadline
  deadline=$(($(date +%s%N) / 1000000 + limit * 1000))
  while :; do
    local left=$((deadline - $(date +%s%N) / 1000000))
    [ "$left" -gt 0 ] || break
    timeout "$((left / 1000 + 1))" xdotool search --sync --onlyvisible --name "$name" \
      >"$WORK/found" 2>>"$WORK/xdotool.err" &
    helper=$!
    while kill -0 "$helper" 2>/dev/null; do
      if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$helper" 2>/dev/null || true
        break
      fi
      sleep 0.1
    done
    wait "$helper" 2>/dev/null || true
    id=$(head -1 "$WORK/found")
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then break; fi
    sleep 0.2
  done
  [ -s "$WORK/xdotool.err" ] && { echo "--- xdotool said:" >&2; tail -5 "$WORK/xdotool.err" >&2; }
  echo "window '$name' did not appear" >&2
  game_report
  return 1
}

# press WINDOW KEY...: focus and hold each key long enough for once-a-frame polling, and let go
# as long, so that a menu sees the release before the next press even when a loaded machine
# draws at 10 frames a second; the keys go through one xdotool, one X connection
press() {
  local win=$1 k cmd=(); shift
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  for k in "$@"; do cmd+=(keydown "$k" sleep 0.1 keyup "$k" sleep 0.1); done
  xdotool "${cmd[@]}"
}

# shot WINDOW FILE: a screenshot of the window
shot() { import -window "$1" "$2"; }

# lit_pixels FILE X Y W H: how many pixels of the region are not black
lit_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -threshold 10% -format '%[fx:int(mean*w*h)]' info:
}

# dismiss_missing_file_notices: answer OK on every "file not found" box (titled with the file)
dismiss_missing_file_notices() {
  local id
  for id in $(xdotool search --onlyvisible --name '\.(bmp|fmf|ogg|wav|txt)$' 2>/dev/null || true); do
    echo "notice: $(xdotool getwindowname "$id")" >&2
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --delay 50 Return
  done
}

# answer_question KEY: answers the full-screen question box, again if the key was lost (a box
# that has just appeared may not take keys yet), and prints the game window's id.
answer_question() {
  local key=$1 box win
  for _ in 1 2 3; do
    box=$(question_box)
    [ -n "$box" ] && press "$box" "$key"
    win=$(wait_window "Holvenark" 10 2>/dev/null) && { echo "$win"; return 0; }
    kill -0 "$GAME_PID" 2>/dev/null || break
  done
  echo "the game window did not appear after the question" >&2
  game_report
  return 1
}
# The question box: a window of the program's whose title is not the game window's.
question_box() {
  local id
  for id in $(xdotool search --onlyvisible --name "Quorvan" 2>/dev/null || true); do
    case "$(xdotool getwindowname "$id" 2>/dev/null)" in
      *Holvenark*) ;;
      *) echo "$id"; return 0 ;;
    esac
  done
}

start_game() {
  ( cd "$WORK/game" && exec ./quorvan4 ) >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

# ms_since START_NS: milliseconds since a `date +%s%N` reading
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

wait_exit() {
  local limit=${1:-10}
  for _ in $(seq $((limit * 20))); do
    kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID"; local rc=$?; GAME_PID=; return $rc; }
    sleep 0.05
  done
  echo "the game did not exit" >&2
  return 99
}

# bright_pixels FILE X Y W H: how many pixels of the region are bright (text, shots), not
# merely lit like a dark background picture
bright_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 60% \
    -format '%[fx:int(mean*w*h)]' info:
}

# same_region FILE1 FILE2 X Y W H: succeeds when the two screenshots agree there pixel for pixel
same_region() {
  convert "$1" -crop "$5x$6+$3+$4" +repage "$WORK/region_a.png"
  convert "$2" -crop "$5x$6+$3+$4" +repage "$WORK/region_b.png"
  [ "$(compare -metric AE "$WORK/region_a.png" "$WORK/region_b.png" null: 2>&1 || true)" = "0" ]
}

# wait_screen WINDOW SECONDS DESCRIPTION TEST...: screenshot into $WORK/frame.png until the
# command TEST (given the file as its last argument) succeeds; missing-file notices are looked
# for about once a second
wait_screen() {
  local win=$1 limit=$2 what=$3; shift 3
  local end=$(( $(date +%s) + limit )) i=0
  while [ "$(date +%s)" -le "$end" ]; do
    [ $((i++ % 5)) -eq 0 ] && dismiss_missing_file_notices
    if shot "$win" "$WORK/frame.png" 2>/dev/null && "$@" "$WORK/frame.png"; then return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || { echo "the game ended while waiting for $what" >&2; game_report; return 1; }
    sleep 0.1
  done
  echo "timed out after ${limit}s waiting for $what" >&2
  [ -n "${SHOT_DIR:-}" ] && cp "$WORK/frame.png" "$SHOT_DIR/timeout.png" 2>/dev/null
  return 1
}

# keep_shot NAME: keep the last screenshot as $SHOT_DIR/NAME.png when SHOT_DIR is set
keep_shot() { [ -z "${SHOT_DIR:-}" ] || cp "$WORK/frame.png" "$SHOT_DIR/$1.png"; }

# le32 FILE OFFSET: the little-endian signed 32-bit integer at OFFSET
le32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

# is_config_menu FILE: the config menu's play statistics, white at the bottom of the play column
# (the title and the key configuration have nothing bright there)
is_config_menu() { [ "$(bright_pixels "$1" 132 450 200 28)" -gt 100 ]; }
