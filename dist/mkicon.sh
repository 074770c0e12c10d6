#!/usr/bin/env bash
# Makes tarvo.png, the desktop entry's icon: a headless snapshot of the
# analyzer's own screen (frame 3, the demo signal's spectrum), scaled to
# 64 x 48 and centred on a transparent 64 x 64 square. Run once from the
# source folder after a build, and commit the result:
#   dist/mkicon.sh build/release/bin/tarvo
set -euo pipefail
tarvo=$(realpath "${1:-build/release/bin/tarvo}")
out=$(realpath "$(dirname "$0")")/tarvo.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '3 snap screen.png\n' > s.txt
TARVO_VIDEO=none TARVO_SCRIPT=s.txt TARVO_FRAMES=3 "$tarvo" < /dev/null > /dev/null
convert screen.png -resize '64x48!' -background none -gravity center -extent 64x64 \
  -strip -define png:exclude-chunks=date,time "$out"
