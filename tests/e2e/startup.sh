#!/usr/bin/env bash
# Start the real program, answer the full-screen question with N, see the start prompt and
# the title come up, press Esc: status 0 and nothing saved. Start-up itself writes the empty ranking file when
# there is none, so a first run makes it and a second run must leave every file as it was.
source "$(dirname "$0")/lib.bash"

run_to_prompt_and_quit() {
  local t0 t1 win ok= lit=0 geom rc=0
  t0=$(date +%s%N)
  start_game
  wait_window "Quorvan" 10 >/dev/null || return 1  # the question box comes first
  win=$(answer_question n) || return 1
  # The prompt "ｽﾀｰﾄｼﾞｭﾝﾋﾞ" (font 2 at (64, 64), ten cells, nothing past x = 304 in its
  # row, unlike the loading screen's longer "GRAPHICﾖﾐｺﾐﾁｭｳ") stands for a moment; then the
  # title picture fills the screen. Either may be caught by a screenshot; the title must be.
  local prompt_ms= title=0 i
  for i in $(seq 300); do
    [ $((i % 10)) -eq 1 ] && dismiss_missing_file_notices
    shot "$win" "$WORK/frame.png" 2>/dev/null || { sleep 0.02; continue; }
    lit=$(lit_pixels "$WORK/frame.png" 64 64 240 32 2>/dev/null || echo 0)
    if [ -z "$prompt_ms" ] && [ "$lit" -gt 200 ] &&
       [ "$(lit_pixels "$WORK/frame.png" 312 64 80 32)" -eq 0 ]; then
      prompt_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
      cp "$WORK/frame.png" "$WORK/prompt.png"
    fi
    title=$(lit_pixels "$WORK/frame.png" 0 0 640 480 2>/dev/null || echo 0)
    if [ "$title" -gt 60000 ]; then ok=1; break; fi
    sleep 0.02
  done
  t1=$(date +%s%N)
  [ -n "$ok" ] || { echo "title not seen (lit=$title)"; cat "$WORK/stderr"; return 1; }
  geom=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
  echo "window $geom, start prompt seen after ${prompt_ms:-(between screenshots)} ms, title after $(( (t1 - t0) / 1000000 )) ms (including the question)"
  [ "$geom" = "640x480" ] || { echo "windowed mode should open at 640x480"; return 1; }
  if [ -n "${SHOT_DIR:-}" ]; then
    cp "$WORK/frame.png" "$SHOT_DIR/title.png"
    [ -f "$WORK/prompt.png" ] && cp "$WORK/prompt.png" "$SHOT_DIR/startup_prompt.png"
  fi
  press "$win" Escape
  wait_exit 10 || rc=$?
  [ "$rc" -eq 0 ] || { echo "exit status $rc"; cat "$WORK/stderr"; return 1; }
}

snapshot() { (cd "$WORK/game/save" && find . -type f -exec md5sum {} + | sort); }

run_to_prompt_and_quit
first=$(snapshot)
echo "after the first run: $(cd "$WORK/game/save" && ls)"
run_to_prompt_and_quit
second=$(snapshot)
if [ "$first" != "$second" ]; then
  echo "files written under save:"; diff <(echo "$first") <(echo "$second"); exit 1
fi

# A program whose display goes away ends (Xlib exits it) instead of hanging on the way out,
# with its sound running as on a player's machine (the dummy device has no speaker to need).
export SDL_AUDIODRIVER=dummy
start_game
wait_window "Quorvan" 30 >/dev/null || { echo "no start-up question"; exit 1; }
answer_question n >/dev/null || { echo "no game window"; exit 1; }
sleep 1
kill "$XVFB_PID"
rc=0
wait_exit 10 || rc=$?
[ "$rc" -ne 99 ] || { echo "the game outlived its display"; exit 1; }
echo "ok"
