#!/usr/bin/env bash
# A soak run, not part of run_all.sh: one million headless frames of the
# demo spectrum while the input script cycles every command but exit
# every 300 frames (averaging, hold, window, graticule, resolution,
# function, help with its pages and its way out, the source dialogue
# answered "1" on standard input) and dumps the screen every 100 000
# frames into the scratch folder. The analyzer's resident memory and open
# descriptors are read from /proc/PID near the start and near the end.
#   bench/soak.sh BUILD_TREE [FRAMES]
set -euo pipefail
tree=$(cd "${1:-build/release}" && pwd)
bin=$tree/bin/tarvo
frames=${2:-1000000}
[ -x "$bin" ] || { echo "soak: $bin not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v n="$frames" 'BEGIN {
    for (f = 100; f + 300 <= n; f += 300) {
        printf "%d key a\n%d key h\n%d key w\n%d key g\n%d key r\n%d key f\n", f, f+10, f+20, f+30, f+40, f+50
        printf "%d key ?\n%d key PgDn\n%d key o\n%d key 3\n%d key PgUp\n%d key ?\n", f+60, f+60, f+60, f+60, f+60, f+60
        printf "%d key s\n", f+100
        if (int((f + 300) / 100000) > int(f / 100000)) printf "%d key *\n", f+150
    }
}' >script.txt
awk -v n="$frames" 'BEGIN { for (i = 0; i < n / 300 + 10; i++) print 1 }' >answers.txt

sample() {  # pid: "RSS_KB FDS"
  local rss fds
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  fds=$(ls "/proc/$1/fd" 2>/dev/null | wc -l) || return 1
  [ -n "$rss" ] && echo "$rss $fds"
}

start=$(date +%s)
TARVO_VIDEO=none TARVO_SCRIPT=script.txt TARVO_FRAMES=$frames TARVO_PRINTER=$work/soak.prn \
  "$bin" <answers.txt >out.txt 2>err.txt &
pid=$!
sleep 0.5
first=$(sample "$pid" || echo "? ?")
last=$first
while kill -0 "$pid" 2>/dev/null; do
  s=$(sample "$pid") && last=$s
  sleep 1
done
status=0
wait "$pid" || status=$?
end=$(date +%s)
read -r rss0 fd0 <<<"$first"
read -r rss1 fd1 <<<"$last"
echo "soak: $frames frames in $((end - start)) s, status $status"
echo "soak: resident memory ${rss0} kB after 0.5 s, ${rss1} kB at the end"
echo "soak: open descriptors ${fd0} after 0.5 s, ${fd1} at the end"
echo "soak: $(ls tarvo*.png 2>/dev/null | wc -l) pictures, printer file $(stat -c %s soak.prn 2>/dev/null || echo 0) bytes"
[ -s err.txt ] && { echo "soak: standard error:"; cat err.txt; }
[ "$status" = 0 ]
