#!/usr/bin/env bash
# Whole-program benchmark of firdesign: runs each design many times in a
# temporary directory, replies piped on standard input, and prints the mean
# wall time per run (process start, dialogue, design, both files, stop).
#   bench/firdesign.sh [build tree]      (default build/release)
set -euo pipefail
tree=${1:-build/release}
if [ ! -x "$tree/bin/firdesign" ]; then
    echo "firdesign.sh: no firdesign in $tree/bin; build it first" >&2
    exit 1
fi
program=$(realpath "$tree/bin/firdesign")
runs=${FIRDESIGN_BENCH_RUNS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf '32 1 2\n0 .1 .15 .5\n1 0\n1 1\n' > lowpass32.txt
printf '128 1 5\n0 .05 .07 .15 .17 .25 .27 .35 .37 .5\n0 1 0 1 0\n1 1 1 1 1\n' > multiband128.txt

for design in lowpass32 multiband128; do
    "$program" < "$design.txt" > /dev/null   # warm-up
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do
        "$program" < "$design.txt" > /dev/null
    done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$runs" -v d="$design" \
        'BEGIN { printf "%-14s %4d runs, mean %.2f ms per run\n", d, n, ns / n / 1e6 }'
done
