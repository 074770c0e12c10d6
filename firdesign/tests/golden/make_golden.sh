#!/usr/bin/env bash
# Makes the golden transcripts again: runs the firdesign given as $1 in a
# temporary directory on each */input.txt here and keeps what it wrote:
# console.txt (standard output), pm.lst and r.dat.
#   firdesign/tests/golden/make_golden.sh build/release/bin/firdesign
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for input in "$here"/*/input.txt; do
    dir=$(dirname "$input")
    rm -f "$work"/*
    (cd "$work" && "$program" < "$input" > console.txt)
    cp "$work/console.txt" "$work/pm.lst" "$work/r.dat" "$dir/"
    echo "made $(basename "$dir")"
done
