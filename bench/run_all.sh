#!/usr/bin/env bash
# Runs every benchmark against the build tree given as $1 (default build/release).
set -euo pipefail
tree=${1:-build/release}
here=$(dirname "$0")
for b in "$tree"/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  "$b" --benchmark_enable_random_interleaving=true --benchmark_repetitions=10 \
       --benchmark_report_aggregates_only=true
done
for s in "$here"/*.sh; do
  case "$(basename "$s")" in run_all.sh | soak.sh) continue ;; esac
  echo "== $(basename "$s") =="
  bash "$s" "$tree"
done
