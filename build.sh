#!/usr/bin/env bash
# Set-up, build and test driver for the tarvo programs.
#
#   ./build.sh run [ARGS]
#                      install what is missing, build, run the analyzer (on its demo
#                      signal) with ARGS, in the folder build.sh was started from
#   ./build.sh test    install what is missing, build three trees (g++ Release, g++ with
#                      AddressSanitizer + UndefinedBehaviorSanitizer, clang Release) and
#                      run the whole suite on each
#   ./build.sh build   install what is missing and build the plain tree only
#   ./build.sh bench   install what is missing, build with optimisation and run the benchmarks
#   ./build.sh fuzz [SECONDS [JOBS]]
#                      install what is missing, build the fuzz targets with clang's
#                      libFuzzer and the sanitizers (build/fuzz) and run each for
#                      SECONDS (default 600), JOBS at a time (default 6)
#   ./build.sh package install what is missing, build build/package for the prefix
#                      /usr and make the Debian package tarvo_VERSION_ARCH.deb in it
#   ./build.sh help    this table
#
# The trees: build/release (g++, Release: -O3), build/sanitize (g++,
# RelWithDebInfo at -O1 -g1, the sanitizers), build/clang (clang++,
# Release) and build/bench (g++, RelWithDebInfo, the tree the published
# figures come from), build/package (g++, Release, prefix /usr: the Debian
# package's tree). Every tree is built with TARVO_WERROR: a warning stops
# the build. Every tree is built with Ninja, as many jobs at a time as
# there are processors this script may use (nproc, which heeds taskset).
set -euo pipefail

caller=$PWD
cd "$(dirname "$0")"
self=$(basename "$0")

# The command table at the head of this file.
usage() {
  sed -n '3,/^#$/{/^#$/d;s/^# \{0,1\}//;p}' "$self"
}

# Debian packages the build, the tests and the benchmarks need.
packages=(
  g++ cmake make ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev libsoxr-dev
  console-setup-linux
  libfftw3-dev libkissfft-dev
  xvfb xauth xdotool imagemagick
  groff desktop-file-utils
)
# Only `test` builds with the second compiler.
test_packages=(clang)
# `fuzz` needs clang's runtime libraries, libFuzzer among them.
fuzz_packages=(clang libclang-rt-14-dev)
# `package` derives the package's dependencies with dpkg-shlibdeps, which
# CPack runs on the files that `file` names as ELF objects.
package_packages=(dpkg-dev file)

install_missing() {  # extra packages...
  local missing=()
  for p in "${packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing; install them first (as root):" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)

configure() {  # dir, build type, extra cmake arguments...
  local dir=$1 type=$2
  shift 2
  # CMake keeps the generator a tree was first made with: a tree of the
  # Makefile generator (an older build.sh) is configured anew.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTARVO_WERROR=ON "$@" >/dev/null
}

configure_and_build() {  # dir, build type, extra cmake arguments...
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

# The whole suite of a tree, in the background: its output goes to
# dir/ctest.log. suite and suite_dir name the one running.
suite= suite_dir=
start_suite() {  # dir
  (cd "$1" && exec ctest --output-on-failure -j "$jobs") >"$1/ctest.log" 2>&1 &
  suite=$! suite_dir=$1
}

# Waits for the suite started last and shows its output.
finish_suite() {
  wait "$suite" || true
  suite=
  echo "== $suite_dir =="
  cat "$suite_dir/ctest.log"
}

# Each tree's CTest summary, last in the output; fails if any suite failed.
summary() {  # dirs...
  local failed=0 dir
  echo
  echo "== summary =="
  for dir in "$@"; do
    echo "$dir: $(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" || echo 'no CTest summary')"
    sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$dir/ctest.log"
    grep -qE '^100% tests passed' "$dir/ctest.log" || failed=1
  done
  return $failed
}

cmd=${1:-}
case "$cmd" in
  run)
    install_missing
    configure_and_build build/release Release -DCMAKE_CXX_COMPILER=g++
    if [ -x build/release/bin/tarvo ]; then
      # The analyzer keeps its demo table file in the current folder: run it
      # where build.sh was started from.
      tarvo=$PWD/build/release/bin/tarvo
      cd "$caller"
      exec "$tarvo" "${@:2}"
    fi
    echo "Built. The analyzer is not there yet; the programs built so far:"
    ls build/release/bin
    ;;
  test)
    install_missing "${test_packages[@]}"
    trees=(build/release build/sanitize build/clang)
    # The optimised g++ tree first: it is where a compiler's warnings at
    # -O3 show. The sanitizer tree is built at -O1 -g1 instead of
    # RelWithDebInfo's -O2 -g: the sanitizers check every access there too,
    # and its instrumented sources compile in a quarter of the time. -g1
    # keeps the functions and line tables, so a sanitizer's report names
    # the file and line of every frame, inlined ones too; only what a
    # debugger shows of local variables is left out.
    # Each tree's suite runs while the next tree builds: most of a suite's
    # time is its programs' waits, which leave the processors to the
    # compiler. One suite runs at a time, so that no two trees' tests meet
    # (on an X display, or beside a test that runs serially in its own
    # suite). A failed build waits for the running suite before it stops.
    trap 'if [ -n "$suite" ]; then wait "$suite" || true; fi' EXIT
    configure_and_build build/release Release -DCMAKE_CXX_COMPILER=g++
    start_suite build/release
    configure_and_build build/sanitize RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DTARVO_SANITIZE=ON \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    finish_suite
    start_suite build/sanitize
    configure_and_build build/clang Release -DCMAKE_CXX_COMPILER=clang++
    finish_suite
    start_suite build/clang
    finish_suite
    summary "${trees[@]}"
    ;;
  build)
    install_missing
    configure_and_build build/release Release -DCMAKE_CXX_COMPILER=g++
    ;;
  bench)
    install_missing
    configure_and_build build/bench RelWithDebInfo -DCMAKE_CXX_COMPILER=g++
    bench/run_all.sh build/bench
    ;;
  fuzz)
    install_missing "${fuzz_packages[@]}"
    configure build/fuzz RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTARVO_FUZZ=ON
    cmake --build build/fuzz -j "$jobs" --target fuzz_all
    fuzz/run.sh build/fuzz "${2:-600}" "${3:-6}"
    ;;
  package)
    install_missing "${package_packages[@]}"
    configure_and_build build/package Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_INSTALL_PREFIX=/usr
    (cd build/package && cpack -G DEB)
    ls build/package/tarvo_*.deb
    ;;
  help)
    usage
    ;;
  *)
    [ -n "$cmd" ] && echo "$0: unknown command \"$cmd\"" >&2
    usage >&2
    exit 2
    ;;
esac
