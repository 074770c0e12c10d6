#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR, then the installed programs run
# from there: tarvo headless (with the sample driver found by name in the
# installed drivers' folder), firdesign on a design, byte2int on a file.
#   install_test.sh CMAKE BUILD PREFIX BINDIR DRIVERDIR DOCDIR MANDIR DATADIR VERSION
set -euo pipefail
cmake=$1 build=$2 prefix=$3 bindir=$4 drvdir=$5 docdir=$6 mandir=$7 datadir=$8 version=$9

under() {  # a GNUInstallDirs folder, relative or absolute, inside the root
  case $1 in /*) echo "$root$1" ;; *) echo "$root$prefix/$1" ;; esac
}
fail() { echo "FAIL: $*"; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root "$cmake" --install "$build" > "$root/install.log" || { cat "$root/install.log"; fail "cmake --install"; }

bin=$(under "$bindir")
for f in "$bin/tarvo" "$bin/firdesign" "$bin/byte2int" "$(under "$drvdir")/sampledrv.so" \
         "$(under "$docdir")/README.md" "$(under "$docdir")/LICENSE" \
         "$(under "$docdir")/drivers/README.md" "$(under "$docdir")/drivers/sampledrv.cpp" \
         "$(under "$mandir")/man1/tarvo.1" "$(under "$mandir")/man1/firdesign.1" \
         "$(under "$mandir")/man1/byte2int.1" "$(under "$datadir")/applications/tarvo.desktop" \
         "$(under "$datadir")/icons/hicolor/64x64/apps/tarvo.png"; do
  [ -f "$f" ] || fail "not installed: ${f#"$root"}"
done
[ -x "$bin/tarvo" ] && [ -x "$bin/firdesign" ] && [ -x "$bin/byte2int" ] || fail "a program is not executable"
# Nothing of the build tree is left in the installed page.
if grep -n '@[A-Z]*@' "$(under "$mandir")"/man1/*.1; then fail "a name left unreplaced in a manual page"; fi

# A working folder of its own, also the home folder.
work=$root/work
mkdir "$work"
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/.config
unset TARVO_DRIVER TARVO_SCRIPT TARVO_BOARD SAMPLEDRV_INPUT

[ "$("$bin/tarvo" --version)" = "tarvo $version" ] || fail "tarvo --version: $("$bin/tarvo" --version)"
"$bin/tarvo" --help | grep -qF "$(under "$drvdir" | sed "s,^$root,,")/" || fail "tarvo --help does not name the drivers' folder"

printf '3 snap s.png\n' > s.txt
TARVO_VIDEO=none TARVO_SCRIPT=s.txt TARVO_FRAMES=3 "$bin/tarvo" < /dev/null > out.txt 2> err.txt || { cat err.txt; fail "tarvo headless"; }
[ -s s.png ] || fail "tarvo wrote no snapshot"
[ -s tarvo.dat ] || fail "tarvo made no demo table in its folder"

# The sample driver by its bare name: neither here nor beside tarvo, so
# found in the installed drivers' folder.
head -c 4096 /dev/zero > tone.raw
SAMPLEDRV_INPUT=tone.raw TARVO_DRIVER=sampledrv.so TARVO_VIDEO=none TARVO_SCRIPT=s.txt TARVO_FRAMES=3 \
  "$bin/tarvo" -su < /dev/null > out.txt 2> err.txt || { cat err.txt; fail "tarvo -su with sampledrv.so"; }
[ ! -s err.txt ] || { cat err.txt; fail "tarvo did not load the installed sampledrv.so"; }

printf '32,1,2\n0 .1 .15 .5\n1 0\n1 1\n' | "$bin/firdesign" > out.txt 2> err.txt || { cat err.txt; fail "firdesign"; }
grep -q "Stop - Program terminated." out.txt || fail "firdesign did not end its design"
[ "$(wc -l < r.dat)" -eq 32 ] || fail "firdesign's r.dat has not 32 taps"
TARVO_VIDEO=none TARVO_SCRIPT=s.txt TARVO_FRAMES=3 "$bin/tarvo" -sgr.dat < /dev/null > out.txt 2> err.txt || { cat err.txt; fail "tarvo -sgr.dat"; }

printf '\x80\x00\x00\x00\xff\x12\x81\x7f\x40' > rec.raw
"$bin/byte2int" rec.raw rec.dat > out.txt 2> err.txt || { cat err.txt; fail "byte2int"; }
[ "$(od -An -tx1 rec.dat | tr -d ' \n')" = "000000f0e00f2000" ] || fail "byte2int wrote $(od -An -tx1 rec.dat)"
echo "installed under $prefix and run: tarvo, sampledrv.so by name, firdesign, byte2int"
