#!/usr/bin/env bash
# Start the real program, answer the full-screen question with N, see the start prompt,
# press Esc: status 0 and nothing saved. Start-up itself writes the empty ranking file when
# there is none, so a first run makes it and a second run must leave every file as it was.
source "$(dirname "$0")/lib.bash"

run_to_prompt_and_quit() {
  local t0 t1 box win ok= lit=0 geom rc=0
  t0=$(date +%s%N)
  start_game
  box=$(wait_window "Quorvan" 10)  # the question box comes first
  press "$box" n
  win=$(wait_window "Holvenark" 10)
  # The prompt "ｽﾀｰﾄｼﾞｭﾝﾋﾞ" in the 32-pixel font at (64, 64): wait until it is drawn.
  for _ in $(seq 200); do
    dismiss_missing_file_notices
    shot "$win" "$WORK/prompt.png" 2>/dev/null || true
    lit=$(lit_pixels "$WORK/prompt.png" 64 64 240 32 2>/dev/null || echo 0)
    # "GRAPHICﾖﾐｺﾐﾁｭｳ" of the loading screen stands at the same place but runs on past
    # x = 304, where the ten cells of the prompt end.
    if [ "$lit" -gt 200 ] && [ "$(lit_pixels "$WORK/prompt.png" 312 64 80 32)" -eq 0 ] &&
       [ -z "$(xdotool search --onlyvisible --name '\\.(bmp|fmf|ogg|wav)$' 2>/dev/null)" ]; then
      ok=1; break
    fi
    sleep 0.05
  done
  t1=$(date +%s%N)
  [ -n "$ok" ] || { echo "start prompt not seen (lit=$lit)"; cat "$WORK/stderr"; return 1; }
  geom=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
  echo "window $geom, start prompt after $(( (t1 - t0) / 1000000 )) ms (including the question)"
  [ "$geom" = "640x480" ] || { echo "windowed mode should open at 640x480"; return 1; }
  [ -n "${SHOT_DIR:-}" ] && cp "$WORK/prompt.png" "$SHOT_DIR/startup_prompt.png"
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
echo "ok"
