#!/usr/bin/env bash
# Start the real program, answer the full-screen question with N, see the start prompt,
# press Esc: status 0 and nothing written under save.
source "$(dirname "$0")/lib.bash"

before=$(cd "$WORK/game/save" && find . -type f -exec md5sum {} + | sort)
t0=$(date +%s%N)
start_game
box=$(wait_window "Quorvan" 10)  # the question box comes first
press "$box" n
win=$(wait_window "Holvenark" 10)

# The prompt "ｽﾀｰﾄｼﾞｭﾝﾋﾞ" in the 32-pixel font at (64, 64): wait until it is drawn.
ok=
for _ in $(seq 100); do
  shot "$win" "$WORK/prompt.png"
  lit=$(lit_pixels "$WORK/prompt.png" 64 64 240 32)
  if [ "$lit" -gt 200 ]; then ok=1; break; fi
  sleep 0.05
done
t1=$(date +%s%N)
[ -n "$ok" ] || { echo "start prompt not seen (lit=$lit)"; cat "$WORK/stderr"; exit 1; }
geom=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
echo "window $geom, start prompt after $(( (t1 - t0) / 1000000 )) ms (including the question)"
[ "$geom" = "640x480" ] || { echo "windowed mode should open at 640x480"; exit 1; }
[ -n "${SHOT_DIR:-}" ] && cp "$WORK/prompt.png" "$SHOT_DIR/startup_prompt.png"

press "$win" Escape
rc=0; wait_exit 10 || rc=$?
[ "$rc" -eq 0 ] || { echo "exit status $rc"; cat "$WORK/stderr"; exit 1; }
after=$(cd "$WORK/game/save" && find . -type f -exec md5sum {} + | sort)
if [ "$before" != "$after" ]; then
  echo "files written under save:"; diff <(echo "$before") <(echo "$after"); exit 1
fi
echo "ok"
