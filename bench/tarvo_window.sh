#!/usr/bin/env bash
# The whole analyzer on its demo spectrum in a 640 x 480 window under Xvfb
# (a 1280 x 1024 x 24 screen): frames per second, and the process's CPU
# share of one core over the steady state (from its utime + stime in
# /proc, read once start-up is over and again before the end) and over
# the whole run with start-up; once with SDL's default choice of
# renderer and once with its software renderer (TARVO_BENCH_RENDERERS
# lists them; "default" leaves SDL_RENDER_DRIVER unset). Beside it, in the
# same X session and over the same seconds, window_baseline: an unchanging
# 640 x 350 picture scaled into a window of the same size and presented
# at the same rate, the least such a window costs; the analyzer's CPU
# time over the steady state is given as a multiple of it. Then the
# latency from a frame's picture being handed to the window to its
# showing on the X screen, seen by a second X client (window_latency),
# with each renderer.
#   bench/tarvo_window.sh BUILD_TREE
set -euo pipefail
tree=$(cd "${1:-build/release}" && pwd)
bin=$tree/bin/tarvo
[ -x "$bin" ] || { echo "tarvo_window: $bin not built" >&2; exit 1; }
command -v xvfb-run >/dev/null 2>&1 || { echo "window: not measured (xvfb-run missing)"; exit 0; }

source "$(dirname "$0")/processor.bash"
processor_line

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The first run makes the demo table file; the timed runs only read it.
TARVO_VIDEO=none TARVO_FRAMES=2 "$bin" >/dev/null

settle=${TARVO_BENCH_SETTLE:-3}   # seconds of start-up left out of the steady state
steady=${TARVO_BENCH_STEADY:-30}  # seconds of steady state measured
# Frames enough for start-up, the steady state and a second to spare at 60 Hz.
wframes=$(( (settle + steady + 1) * 60 ))

base=$tree/bin/window_baseline
[ -x "$base" ] || base=

# Inside the X session: the run (and the baseline's beside it), their CPU
# ticks at the two reads, the analyzer's at the end (the shell's
# children's times), and the wall times.
inner='
  bin=$1 frames=$2 settle=$3 steady=$4 base=$5
  cpu() { read -r -a s <"/proc/$1/stat"; echo $(( s[13] + s[14] )); }
  t0=$(date +%s.%N)
  TARVO_FRAMES=$frames "$bin" >/dev/null 2>win.err &
  pid=$!
  bpid=
  # started from a subshell, so that its times stay out of the analyzer'"'"'s
  if [ -n "$base" ]; then ("$base" "$frames" 640 480 2>base.err & echo $! >base.pid); bpid=$(cat base.pid); fi
  sleep "$settle"; c1=$(cpu "$pid"); b1=${bpid:+$(cpu "$bpid")}; t1=$(date +%s.%N)
  sleep "$steady"; c2=$(cpu "$pid"); b2=${bpid:+$(cpu "$bpid")}; t2=$(date +%s.%N)
  wait "$pid"
  t3=$(date +%s.%N)
  times >times.txt
  while [ -n "$bpid" ] && kill -0 "$bpid" 2>/dev/null; do sleep 0.2; done
  bren=$(sed -n "s/^window_baseline: renderer //p" base.err 2>/dev/null | tr " " _)
  echo "$t0 $t1 $t2 $t3 $c1 $c2 $(tail -1 times.txt) ${b1:--} ${b2:--} ${bren:--}"'
hz=$(getconf CLK_TCK)
for renderer in ${TARVO_BENCH_RENDERERS:-default software}; do
  if [ "$renderer" = default ]; then driver=(env -u SDL_RENDER_DRIVER); else driver=(env SDL_RENDER_DRIVER="$renderer"); fi
  if out=$("${driver[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$inner" \
             bash "$bin" "$wframes" "$settle" "$steady" "$base" 2>&1); then
    read -r t0 t1 t2 t3 c1 c2 cu cs b1 b2 bren <<<"$(echo "$out" | tail -1)"
    awk -v n="$wframes" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" -v c1="$c1" -v c2="$c2" \
        -v cu="$cu" -v cs="$cs" -v hz="$hz" -v d="$renderer" -v b1="$b1" -v b2="$b2" -v bren="$bren" '
      function secs(s,  m) { m = s; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", s); sub(/s$/, "", s); return 60 * m + s }
      BEGIN {
        whole = secs(cu) + secs(cs)
        printf "window (%s renderer): %d frames in %.2f s (%.1f frames/s); steady state (%.0f s after %.0f s): CPU %.3f s, %.2f %% of one core; whole run: CPU %.2f s, %.2f %% of one core (%.2f s of CPU in the first %.0f s)\n",
               d, n, t3 - t0, n / (t3 - t0), t2 - t1, t1 - t0, (c2 - c1) / hz, 100 * (c2 - c1) / hz / (t2 - t1),
               whole, 100 * whole / (t3 - t0), c1 / hz, t1 - t0
        if (b1 != "-") {
          gsub(/_/, " ", bren)
          printf "window baseline (%s renderer, SDL chose %s), same seconds: CPU %.3f s, %.2f %% of one core; analyzer / baseline: %s\n",
                 d, bren, (b2 - b1) / hz, 100 * (b2 - b1) / hz / (t2 - t1),
                 (b2 > b1 ? sprintf("%.2f", (c2 - c1) / (b2 - b1)) : "-")
        }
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
