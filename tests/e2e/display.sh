#!/usr/bin/env bash
# The game never runs unseen. A display that cannot be reached, or none at all, ends it within a
# few seconds with a message and status 1; a display that comes up while the game waits for it
# is taken; only a driver named with SDL_VIDEODRIVER runs it without a window. The full-screen
# question closed by a SIGTERM or by its window's close button ends the program with status 0
# instead of being taken for an answer.
source "$(dirname "$0")/lib.bash"

CLOSE_WINDOW=${CLOSE_WINDOW:-$GAME_SRC/../tests/close_window}
[ -x "$CLOSE_WINDOW" ] || { echo "no close_window helper at $CLOSE_WINDOW"; exit 1; }
fail() { echo "FAIL: $*" >&2; game_report; exit 1; }

# start_game_with ENV-ARGS...: start_game with the environment changed (as `env` takes it)
start_game_with() {
  ( cd "$WORK/game" && exec env "$@" ./quorvan4 ) >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

# A display number nobody serves (no lock file, no answer).
free_display() {
  local n
  for n in $(seq 4000 4200); do
    [ -e "/tmp/.X$n-lock" ] && continue
    DISPLAY=:$n xdotool getdisplaygeometry >/dev/null 2>&1 && continue
    echo ":$n"; return 0
  done
  return 1
}

# ---- no window to be had: status 1 and the reason, not a game running unseen ----
# expect_refusal WHAT TEXT ENV-ARGS...: the game must end with status 1 and TEXT on stderr.
expect_refusal() {
  local what=$1 text=$2 t0 rc=0; shift 2
  t0=$(date +%s%N)
  start_game_with "$@"
  wait_exit 30 || rc=$?
  [ "$rc" -ne 99 ] || fail "$what: the game did not end"
  [ "$rc" -eq 1 ] || fail "$what: exit status $rc, not 1"
  grep -qF "$text" "$WORK/stderr" || fail "$what: the message does not say '$text'"
  echo "$what: status 1 after $(ms_since "$t0") ms, saying:"
  sed 's/^/    /' "$WORK/stderr"
}
dead=$(free_display) || fail "no free display number"
expect_refusal "display $dead unreachable" "the X display '$dead' (DISPLAY) could not be reached" \
  -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$dead"
expect_refusal "no display set" "no display is set" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER

# ---- a display that comes up while the game is trying it is taken ----
late=$(free_display) || fail "no free display number"
start_game_with -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$late"
sleep 0.2
Xvfb "$late" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
LATE_XVFB=$!
trap 'kill "$LATE_XVFB" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do DISPLAY=$late xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
box=$(DISPLAY=$late wait_window "Quorvan" 30) || fail "no question box on the display that came up late"
echo "display $late up late: the question box came; $(grep -h "answered" "$WORK/stderr" || echo "the first attempt reached it")"
kill "$GAME_PID"
wait_exit 10 || fail "the question box did not end the game on SIGTERM"
kill "$LATE_XVFB"; wait "$LATE_XVFB" 2>/dev/null || true

# ---- an invisible driver asked for by name runs, and a SIGTERM ends it with status 0 ----
start_game_with -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
sleep 4
kill -0 "$GAME_PID" 2>/dev/null || fail "the game did not run on the dummy driver it was given"
kill "$GAME_PID"
rc=0; wait_exit 10 || rc=$?
[ "$rc" -eq 0 ] || fail "SIGTERM while running: exit status $rc, not 0"
echo "SDL_VIDEODRIVER=dummy: ran without a window; SIGTERM ended it with status 0"

# ---- the full-screen question ended without an answer ends the program ----
# close_question HOW: the question box comes up, is closed by HOW, and the game must end with
# status 0 without opening its window.
close_question() {
  local how=$1 box rc=0
  start_game
  box=$(wait_window "Quorvan" 30) || fail "no start-up question"
  [ -z "$(question_box)" ] && fail "the first window is not the question box"
  sleep 0.3  # the box is drawn and waiting
  case $how in
    SIGTERM) kill -TERM "$GAME_PID" ;;
    close) "$CLOSE_WINDOW" "$box" ;;
  esac
  wait_exit 10 || rc=$?
  [ "$rc" -ne 99 ] || fail "the question closed by $how was taken for an answer: the game goes on"
  [ "$rc" -eq 0 ] || fail "the question closed by $how: exit status $rc, not 0"
  echo "question closed by $how: status 0"
}
close_question SIGTERM
close_question close
# Answering still works, and Esc is still No: a window, then Esc ends the game.
start_game
wait_window "Quorvan" 30 >/dev/null || fail "no start-up question"
win=$(answer_question Escape) || fail "Esc on the question did not lead to the game window"
title_up() { [ "$(lit_pixels "$1" 0 0 640 480)" -gt 60000 ]; }
wait_screen "$win" 30 "the title" title_up || fail "no title"
press "$win" Escape
wait_exit 10 || fail "Esc did not end the game with status 0"
echo "ok"
