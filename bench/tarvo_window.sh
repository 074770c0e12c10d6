#!/usr/bin/env bash
# The whole analyzer on its demo spectrum in a 640 x 480 window under Xvfb
# (a 1280 x 1024 x 24 screen): frames per second, and the process's CPU
# share of one core over the steady state (from its utime + stime in
# /proc, read once start-up is over and again before the end) and over
# the whole run with start-up; once with SDL's default choice of
# renderer and once with its software renderer (TARVO_BENCH_RENDERERS
# lists them; "default" leaves SDL_RENDER_DRIVER unset). Then the
# latency from a frame's picture being handed to the window to its
# showing on the X screen, seen by a second X client (window_latency),
# with each renderer.
#   bench/tarvo_window.sh BUILD_TREE
set -euo pipefail
tree=$(cd "${1:-build/release}" && pwd)
bin=$tree/bin/tarvo
[ -x "$bin" ] || { echo "tarvo_window: $bin not built" >&2; exit 1; }
command -v xvfb-run >/dev/null 2>&1 || { echo "window: not measured (xvfb-run missing)"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The first run makes the demo table file; the timed runs only read it.
TARVO_VIDEO=none TARVO_FRAMES=2 "$bin" >/dev/null

settle=${TARVO_BENCH_SETTLE:-3}   # seconds of start-up left out of the steady state
steady=${TARVO_BENCH_STEADY:-30}  # seconds of steady state measured
# Frames enough for start-up, the steady state and a second to spare at 60 Hz.
wframes=$(( (settle + steady + 1) * 60 ))

# Inside the X session: the run, its CPU ticks at the two reads and at
# the end (the shell's children's times), and the wall times.
inner='
  bin=$1 frames=$2 settle=$3 steady=$4
  cpu() { read -r -a s <"/proc/$1/stat"; echo $(( s[13] + s[14] )); }
  t0=$(date +%s.%N)
  TARVO_FRAMES=$frames "$bin" >/dev/null 2>win.err &
  pid=$!
  sleep "$settle"; c1=$(cpu "$pid"); t1=$(date +%s.%N)
  sleep "$steady"; c2=$(cpu "$pid"); t2=$(date +%s.%N)
  wait "$pid"
  t3=$(date +%s.%N)
  times >times.txt
  echo "$t0 $t1 $t2 $t3 $c1 $c2 $(tail -1 times.txt)"'
hz=$(getconf CLK_TCK)
for renderer in ${TARVO_BENCH_RENDERERS:-default software}; do
  if [ "$renderer" = default ]; then driver=(env -u SDL_RENDER_DRIVER); else driver=(env SDL_RENDER_DRIVER="$renderer"); fi
  if out=$("${driver[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$inner" \
             bash "$bin" "$wframes" "$settle" "$steady" 2>&1); then
    read -r t0 t1 t2 t3 c1 c2 cu cs <<<"$(echo "$out" | tail -1)"
    awk -v n="$wframes" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" -v c1="$c1" -v c2="$c2" \
        -v cu="$cu" -v cs="$cs" -v hz="$hz" -v d="$renderer" '
      function secs(s,  m) { m = s; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", s); sub(/s$/, "", s); return 60 * m + s }
      BEGIN {
        whole = secs(cu) + secs(cs)
        printf "window (%s renderer): %d frames in %.2f s (%.1f frames/s); steady state (%.0f s after %.0f s): CPU %.3f s, %.2f %% of one core; whole run: CPU %.2f s, %.2f %% of one core (%.2f s of CPU in the first %.0f s)\n",
               d, n, t3 - t0, n / (t3 - t0), t2 - t1, t1 - t0, (c2 - c1) / hz, 100 * (c2 - c1) / hz / (t2 - t1),
               whole, 100 * whole / (t3 - t0), c1 / hz, t1 - t0
      }'
  else
    echo "window ($renderer renderer): not measured ($(echo "$out" | tail -1))"
  fi
done

lat=$tree/bin/window_latency
if [ -x "$lat" ]; then
  for renderer in ${TARVO_BENCH_RENDERERS:-default software}; do
    if [ "$renderer" = default ]; then driver=(env -u SDL_RENDER_DRIVER); else driver=(env SDL_RENDER_DRIVER="$renderer"); fi
    "${driver[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" "$lat" "${TARVO_BENCH_LATENCY_FRAMES:-600}" ||
      echo "window latency ($renderer renderer): not measured"
  done
else
  echo "window latency: not measured ($lat not built)"
fi
