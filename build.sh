#!/usr/bin/env bash
# Set-up, build and test driver for the tarvo programs.
#
#   ./build.sh run     install what is missing, build, run the analyzer on its demo signal
#   ./build.sh test    install what is missing, build twice (plain and with
#                      AddressSanitizer + UndefinedBehaviorSanitizer), run the whole suite on both
#   ./build.sh build   install what is missing and build the plain tree only
#   ./build.sh bench   install what is missing, build with optimisation and run the benchmarks
#
# The plain tree is build/release, the sanitizer tree build/sanitize.
set -euo pipefail

caller=$PWD
cd "$(dirname "$0")"

# Debian packages the build, the tests and the benchmarks need.
packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev
  console-setup-linux
  libfftw3-dev libkissfft-dev
  xvfb xauth xdotool imagemagick
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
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

configure_and_build() {  # dir, extra cmake arguments...
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_suite() {  # dir
  (cd "$1" && ctest --output-on-failure -j "$jobs")
}

cmd=${1:-}
case "$cmd" in
  run)
    install_missing
    configure_and_build build/release
    if [ -x build/release/bin/tarvo ]; then
      # The analyzer keeps its demo table file in the current folder: run it
      # where build.sh was started from.
      tarvo=$PWD/build/release/bin/tarvo
      cd "$caller"
      exec "$tarvo"
    fi
    echo "Built. The analyzer is not there yet; the programs built so far:"
    ls build/release/bin
    ;;
  test)
    install_missing
    configure_and_build build/release
    configure_and_build build/sanitize -DTARVO_SANITIZE=ON
    echo "== plain build =="
    run_suite build/release
    echo "== sanitizer build =="
    run_suite build/sanitize
    ;;
  build)
    install_missing
    configure_and_build build/release
    ;;
  bench)
    install_missing
    configure_and_build build/release
    bench/run_all.sh build/release
    ;;
  *)
    echo "usage: $0 run|test|build|bench" >&2
    exit 2
    ;;
esac
