#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without a word, hints
# included, and starts tarvo from the home folder:
#   desktop_test.sh ENTRY
set -uo pipefail
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate is missing: skipped"; exit 77; }
out=$(desktop-file-validate "$1" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$out" ]; then echo "$out"; exit 1; fi
grep -qx 'Exec=sh -c "cd ~ && exec tarvo"' "$1" || { echo "Exec does not start tarvo in the home folder"; exit 1; }
grep -qx 'Icon=tarvo' "$1" || { echo "no Icon=tarvo"; exit 1; }
