#!/usr/bin/env bash
# The analyzer's start-up and exit with LeakSanitizer on, in a sanitizer
# build: a headless run and, when xvfb-run is there, a window run, each
# ended by the exit command after a few frames. Leaks of SDL's display
# libraries are suppressed (lsan.supp); every other leak fails.
#   leaks.sh TARVO LSAN_SUPP
# Exit status: 0 passed, 1 failed.
set -u
tarvo=${1:?usage: leaks.sh TARVO LSAN_SUPP}
supp=${2:?usage: leaks.sh TARVO LSAN_SUPP}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
export HOME=$tmp XDG_CONFIG_HOME=$tmp
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
printf '3 key e\n' >exit.txt
TARVO_VIDEO=none TARVO_SCRIPT=exit.txt timeout 120 "$tarvo" </dev/null >out.txt 2>err.txt
st=$?
[ "$st" = 0 ] || { cat err.txt; echo "leaks: the headless run ended with status $st"; exit 1; }
if command -v xvfb-run >/dev/null; then
  unset SDL_VIDEODRIVER
  TARVO_SCRIPT=exit.txt timeout 120 xvfb-run -a -s "-screen 0 640x480x24" "$tarvo" </dev/null >wout.txt 2>werr.txt
  st=$?
  [ "$st" = 0 ] || { cat werr.txt; echo "leaks: the window run ended with status $st"; exit 1; }
fi
exit 0
