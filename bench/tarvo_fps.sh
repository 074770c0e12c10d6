#!/usr/bin/env bash
# Frames per second of the whole analyzer on its demo spectrum at 1024
# points, headless.
#   bench/tarvo_fps.sh BUILD_TREE
set -euo pipefail
tree=$(cd "${1:-build/release}" && pwd)
bin=$tree/bin/tarvo
[ -x "$bin" ] || { echo "tarvo_fps: $bin not built" >&2; exit 1; }

source "$(dirname "$0")/processor.bash"
processor_line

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

# The window's frames per second, CPU share and latency: bench/tarvo_window.sh.
