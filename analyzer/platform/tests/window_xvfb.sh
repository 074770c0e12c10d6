#!/usr/bin/env bash
# The window on a real X display: runs `vidpat ega` in a window on an
# Xvfb screen of 640 x 480, takes a screenshot of the screen, and checks
# it against the headless snapshot of the same program stretched to 4:3.
# Then types Esc into the window and expects the program to end with
# status 0.
#
#   window_xvfb.sh VIDPAT
#
# Exit status: 0 passed, 1 failed, 77 skipped (no xvfb-run).
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inside" ]; then
    inside=1
    shift
else
    inside=0
fi
vidpat=${1:?usage: window_xvfb.sh VIDPAT}

fail() {
    echo "window_xvfb: $*" >&2
    exit 1
}

# Pixels of an image file as lines "R G B", row after row.
pixels() {
    convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3
}

# Compares the screenshot (640 x 480 window at OX, OY) with the snapshot
# (640 x ROWS): every snapshot pixel whose eight neighbours have its
# colour lies inside a uniform area, so the window pixel at its centre
# must show exactly that colour. Prints the number of points compared,
# the number of distinct colours among them, and the first mismatches.
compare() {  # snapshot.txt rows screen.txt screenwidth ox oy
    awk -v rows="$2" -v sw="$4" -v ox="$5" -v oy="$6" '
        FNR == NR { snap[NR - 1] = $1 " " $2 " " $3; next }
        { scr[FNR - 1] = $1 " " $2 " " $3 }
        END {
            points = 0; bad = 0; ncol = 0
            for (y = 1; y < rows - 1; y++)
                for (x = 1; x < 639; x++) {
                    c = snap[y * 640 + x]
                    uniform = 1
                    for (dy = -1; dy <= 1 && uniform; dy++)
                        for (dx = -1; dx <= 1; dx++)
                            if (snap[(y + dy) * 640 + x + dx] != c) { uniform = 0; break }
                    if (!uniform) continue
                    wy = oy + int((y + 0.5) * 480 / rows)
                    w = scr[wy * sw + ox + x]
                    points++
                    if (!(c in seen)) { seen[c] = 1; ncol++ }
                    if (w != c && bad++ < 5)
                        printf "snapshot %d,%d is %s, window %d,%d is %s\n", x, y, c, ox + x, wy, w
                }
            printf "%d points, %d colours, %d different\n", points, ncol, bad
            exit (bad > 0 || points < 10000 || ncol < 8)
        }' "$1" "$3"
}

if [ "$inside" = 1 ]; then
    # On the Xvfb display: the window run.
    tmp=$2
    unset SDL_VIDEODRIVER SDL_RENDER_DRIVER TARVO_VIDEO TARVO_SCRIPT TARVO_FRAMES
    # In a sanitizer build: the display's own libraries (D-Bus, Mesa's
    # GLX) keep allocations until the process ends; lsan.supp names them,
    # and full stacks let the suppressions see them. Leak detection stays
    # on for everything else.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp:print_suppressions=0"
    "$vidpat" ega >"$tmp/window.out" 2>&1 &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^tarvo$' | head -n 1)
    [ -n "$wid" ] || { kill "$pid" 2>/dev/null; fail "no window titled tarvo appeared"; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || { kill "$pid"; fail "the window opened at ${WIDTH} x ${HEIGHT}, not 640 x 480"; }

    # The pattern is drawn once and then stays: take screenshots until
    # two in a row agree and show more than one colour.
    stable=0
    : >"$tmp/last.txt"
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || { cat "$tmp/window.out"; fail "the program ended before its screen could be taken"; }
        import -window root "$tmp/screen.png" || { kill "$pid"; fail "import could not take a screenshot"; }
        pixels "$tmp/screen.png" >"$tmp/screen.txt"
        if cmp -s "$tmp/screen.txt" "$tmp/last.txt" &&
            awk 'NR == 1 { first = $0 } $0 != first { found = 1; exit } END { exit !found }' "$tmp/screen.txt"; then
            stable=1
            break
        fi
        mv "$tmp/screen.txt" "$tmp/last.txt"
        sleep 0.2
    done
    [ "$stable" = 1 ] || { kill "$pid"; fail "the window's picture did not settle"; }
    if ! compare "$tmp/snap.txt" "$ROWS" "$tmp/screen.txt" 640 "$X" "$Y"; then
        kill "$pid"
        fail "the window does not show the snapshot's pattern"
    fi

    # Esc typed into the window ends the program.
    xdotool windowfocus --sync "$wid" key Escape
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        fail "the program did not end after Esc"
    fi
    wait "$pid"
    status=$?
    cat "$tmp/window.out"
    [ "$status" = 0 ] || fail "the program ended with status $status after Esc"
    exit 0
fi

command -v xvfb-run >/dev/null || { echo "window_xvfb: xvfb-run is not installed; skipped"; exit 77; }
for tool in xdotool import convert od awk; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$vidpat" ] || fail "no program $vidpat"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The headless snapshot of the same program.
printf '2 snap %s\n' "$tmp/snap.png" >"$tmp/snap.script"
TARVO_VIDEO=none TARVO_SCRIPT="$tmp/snap.script" TARVO_FRAMES=3 "$vidpat" ega ||
    fail "the headless run of vidpat ega failed"
[ -s "$tmp/snap.png" ] || fail "the headless run wrote no snapshot"
size=$(identify -format '%w %h' "$tmp/snap.png") || fail "the snapshot is not an image"
read -r width rows <<<"$size"
[ "$width" = 640 ] || fail "the snapshot is $size, not 640 wide"
pixels "$tmp/snap.png" >"$tmp/snap.txt"

ROWS=$rows xvfb-run -a -s "-screen 0 640x480x24" "$0" --inside "$vidpat" "$tmp"
