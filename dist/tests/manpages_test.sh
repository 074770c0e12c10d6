#!/usr/bin/env bash
# Every manual page formats with groff's man macros without a warning:
#   manpages_test.sh FOLDER-OF-PAGES
set -uo pipefail
command -v groff >/dev/null || { echo "groff is missing: skipped"; exit 77; }
failed=0 n=0
for page in "$1"/*.1; do
  n=$((n + 1))
  warn=$(groff -man -ww -z "$page" 2>&1)
  if [ $? -ne 0 ] || [ -n "$warn" ]; then
    echo "$page:"; echo "$warn"; failed=1
  fi
done
[ "$n" -eq 3 ] || { echo "expected 3 pages in $1, found $n"; failed=1; }
exit $failed
