#!/usr/bin/env bash
# Runs every fuzz target of a TARVO_FUZZ build for a given time, several
# at a time, and sums up what each did.
#
#   fuzz/run.sh BUILD-DIR [SECONDS [JOBS [TARGET...]]]
#
# Each target fuzz_T runs for SECONDS (default 600) from its seed corpus
# fuzz/corpus/T, adding what it finds to BUILD-DIR/fuzz-work/T; a crash,
# a sanitizer report, a leak or an input that takes more than 10 s (a
# hang) ends it, the input kept as BUILD-DIR/fuzz-artifacts/T-*. The log
# of each is BUILD-DIR/fuzz-logs/T.log; the summary, one line a target,
# is printed and kept in BUILD-DIR/fuzz-summary.txt. Status 0 only when
# every target ran its time clean.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
secs=${2:-600}
jobs=${3:-6}
shift $(( $# < 3 ? $# : 3 ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ini cmdlin select relfil intfil script env firdesign byte2int)

mkdir -p "$build/fuzz-logs" "$build/fuzz-artifacts"

one() {  # target: runs it; its status is libFuzzer's
    local t=$1
    mkdir -p "$build/fuzz-work/$t"
    # The harness works in a folder of its own, so every path is absolute.
    "$build/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$t-" \
        "$build/fuzz-work/$t" "$here/corpus/$t" >"$build/fuzz-logs/$t.log" 2>&1
}
export -f one
export build here secs
# The harnesses write their files in a scratch folder under TMPDIR: in
# memory where there is room for it.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

echo "fuzzing ${targets[*]}: $secs s each, $jobs at a time (logs in $build/fuzz-logs)"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'one {}; echo "$? {}" >>"$build/fuzz-logs/status"' 
: >"$build/fuzz-summary.txt"
failed=0
for t in "${targets[@]}"; do
    log=$build/fuzz-logs/$t.log
    st=$(awk -v t="$t" '$2 == t { s = $1 } END { print s }' "$build/fuzz-logs/status")
    runs=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1)
    if [ "$st" = 0 ] && [ -n "$runs" ]; then
        line="$t: clean; $runs(s); $cov"
    else
        line="$t: FAILED (status ${st:-?}); $(grep -m1 -E 'ERROR|SUMMARY|fuzz:|Timeout|leak' "$log")"
        failed=1
    fi
    echo "$line" | tee -a "$build/fuzz-summary.txt"
done
rm -f "$build/fuzz-logs/status"
exit $failed
