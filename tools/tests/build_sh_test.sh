#!/usr/bin/env bash
# build.sh's commands that need no build: `help` and no command print the
# command table of its header (every command named), and `run ARGS` starts
# the analyzer with ARGS in the caller's folder. A copy of build.sh runs
# in a scratch folder beside a stand-in analyzer, with dpkg-query and
# cmake stand-ins first on PATH, so that nothing is installed or built.
#   build_sh_test.sh BUILD_SH
set -uo pipefail
script=${1:?usage: build_sh_test.sh BUILD_SH}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "build_sh_test: $*" >&2
  exit 1
}

mkdir -p "$tmp/tree/build/release/bin" "$tmp/fake" "$tmp/caller"
cp "$script" "$tmp/tree/build.sh"
printf '#!/bin/sh\necho "install ok installed"\n' >"$tmp/fake/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$tmp/fake/cmake"
cat >"$tmp/tree/build/release/bin/tarvo" <<'TARVO'
#!/bin/sh
pwd >ran.txt
for a in "$@"; do echo "[$a]" >>ran.txt; done
TARVO
chmod +x "$tmp/fake/dpkg-query" "$tmp/fake/cmake" "$tmp/tree/build/release/bin/tarvo"
export PATH="$tmp/fake:$PATH"

out=$("$tmp/tree/build.sh" help) || fail "help: status $?"
for c in run test build bench fuzz package help; do
  grep -q "^  ./build.sh $c\\b" <<<"$out" || fail "help does not name '$c': $out"
done
err=$("$tmp/tree/build.sh" 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || fail "no command: status $status, not 2"
[ "$err" = "$out" ] || fail "no command: not the table on standard error: $err"

(cd "$tmp/caller" && "$tmp/tree/build.sh" run -sr8000 "two words" -dc >/dev/null) || fail "run: status $?"
want=$(printf '%s\n[-sr8000]\n[two words]\n[-dc]' "$tmp/caller")
[ "$(cat "$tmp/caller/ran.txt" 2>/dev/null)" = "$want" ] ||
  fail "run: the analyzer ran as '$(cat "$tmp/caller/ran.txt" 2>/dev/null)', not '$want'"
echo "build_sh_test: passed"
