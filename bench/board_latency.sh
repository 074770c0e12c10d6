#!/usr/bin/env bash
# Latency of the live board source, from a block's last sample entering
# the board to the frame that shows it being presented, in a window under
# Xvfb (headless where xvfb-run is missing): a tone on the board's clock
# at two block times, and audio captured through SDL's disk driver, at the
# device's own rate and converted to another.
#   bench/board_latency.sh BUILD_TREE
set -euo pipefail
tree=$(cd "${1:-build/release}" && pwd)
bin=$tree/bin/board_latency
[ -x "$bin" ] || { echo "board_latency: $bin not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Ten seconds of a 1 kHz tone at 48000 samples/s for the capture run.
LC_ALL=C awk 'BEGIN { for (i = 0; i < 480000; i++) { v = int(16000 * sin(6.283185307 * 1000 * i / 48000)); if (v < 0) v += 65536;
             printf "%c%c", v % 256, int(v / 256) } }' > tone.raw

# The last run opens the device at 48000 samples/s and converts to 8000.
runs=("tone:1000 6000 1024 40" "tone:1000 48000 512 300" "capture 48000 512 300" "capture 8000 1024 40 48000")
if command -v xvfb-run >/dev/null 2>&1; then
  for r in "${runs[@]}"; do
    # shellcheck disable=SC2086
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=tone.raw xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" $r
  done
else
  for r in "${runs[@]}"; do
    # shellcheck disable=SC2086
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=tone.raw TARVO_VIDEO=none "$bin" $r
  done
fi
