#!/usr/bin/env bash
# Frames per second of the whole analyzer on its demo spectrum at 1024
# points: headless, and in a window under Xvfb (CPU share of one core).
#   bench/tarvo_fps.sh BUILD_TREE
set -euo pipefail
tree=$(cd "${1:-build/release}" && pwd)
bin=$tree/bin/tarvo
[ -x "$bin" ] || { echo "tarvo_fps: $bin not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The first run makes the demo table file; the timed runs only read it.
TARVO_VIDEO=none TARVO_FRAMES=2 "$bin" >/dev/null

frames=${TARVO_BENCH_FRAMES:-200000}
for run in 1 2 3; do
  start=$(date +%s.%N)
  TARVO_VIDEO=none TARVO_FRAMES=$frames "$bin" >/dev/null
  end=$(date +%s.%N)
  awk -v n="$frames" -v a="$start" -v b="$end" -v r="$run" \
    'BEGIN { printf "headless run %d: %d frames in %.3f s: %.0f frames/s\n", r, n, b - a, n / (b - a) }'
done

# In a window: a fixed number of frames at the display's refresh rate,
# and the process's CPU time over the run (start-up included), once with
# SDL's default choice of renderer and once with its software renderer
# (TARVO_BENCH_RENDERERS lists them; "default" leaves SDL_RENDER_DRIVER unset).
if command -v xvfb-run >/dev/null 2>&1; then
  wframes=${TARVO_BENCH_WINDOW_FRAMES:-600}
  for renderer in ${TARVO_BENCH_RENDERERS:-default software}; do
    if [ "$renderer" = default ]; then driver=(env -u SDL_RENDER_DRIVER); else driver=(env SDL_RENDER_DRIVER="$renderer"); fi
    # Timed inside the X session so that only the analyzer's CPU time counts.
    if out=$("${driver[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
               'TIMEFORMAT="%R %U %S"; time env TARVO_FRAMES="$1" "$0" >/dev/null 2>"$2"' \
               "$bin" "$wframes" "$work/win.err" 2>&1); then
      read -r real user sys <<<"$(echo "$out" | tail -1)"
      awk -v n="$wframes" -v r="$real" -v u="$user" -v s="$sys" -v d="$renderer" \
        'BEGIN { printf "window (%s renderer): %d frames in %.2f s (%.1f frames/s), CPU %.2f s: %.1f %% of one core\n",
                 d, n, r, n / r, u + s, 100 * (u + s) / r }'
    else
      echo "window ($renderer renderer): not measured ($(head -1 "$work/win.err" 2>/dev/null))"
    fi
  done
else
  echo "window: not measured (xvfb-run missing)"
fi
