# Sourced by the perf tools. start_private_display DIR: a private Xvfb (1024x768) that picks a
# free display itself and writes its number to DIR/display once it is ready; sets XVFB_PID and
# exports DISPLAY.
start_private_display() {
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$1/display" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 200); do [ -s "$1/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -1 "$1/display")
}
