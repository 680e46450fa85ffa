#!/usr/bin/env bash
# End to end: starts the built standalone program on a virtual display, with a scratch home and the
# window's screenshot hook, waits for the screenshot, stops the program and checks the picture. The
# screenshots of the last run stay in build/e2e/ for anyone to look at.
set -euo pipefail
cd "$(dirname "$0")/.."

app=build/deliverables/Thudmill_artefacts/Release/Standalone/Thudmill
probe=build/tests/thudmill_png_probe
out=build/e2e
for f in "$app" "$probe"; do
    [ -x "$f" ] || { echo "e2e: $f is missing; run scripts/build.sh first" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""

# Stops one process we started, by its id: politely, then for good.
stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    stop "$app_pid"
    stop "$xvfb_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the given descriptor.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { echo "e2e: Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
display=":$(head -n 1 "$scratch/display")"

failures=0
check() { # description, actual, expected
    if [ "$2" = "$3" ]; then
        echo "  ok    $1"
    else
        echo "  FAIL  $1: $2, expected $3"
        failures=$((failures + 1))
    fi
}

# Runs the program once with a fresh home and the given curve tab; the screenshot lands in $out/$name.png.
run() { # name, THUDMILL_TAB value
    local name=$1 tab=$2
    local home="$scratch/$name"
    local png="$PWD/$out/$name.png"
    mkdir -p "$home/tmp"

    env -i PATH="$PATH" DISPLAY="$display" HOME="$home" TMPDIR="$home/tmp" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        THUDMILL_SCREENSHOT="$png" THUDMILL_TAB="$tab" \
        "$app" >"$out/$name.log" 2>&1 &
    app_pid=$!

    # The hook writes about one second after the window opens; the file is complete once the
    # program has closed it, which the PNG's end chunk shows.
    for _ in $(seq 600); do
        if [ -s "$png" ] && tail -c 12 "$png" | grep -q IEND; then break; fi
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    local running=yes
    kill -0 "$app_pid" 2>/dev/null || running=no
    stop "$app_pid"
    app_pid=""

    echo "e2e: $name (THUDMILL_TAB=${tab:-unset})"
    check "program still running when the screenshot was written" "$running" yes
    if [ ! -s "$png" ]; then
        check "screenshot written" no yes
        sed 's/^/    /' "$out/$name.log"
        return
    fi

    # Points in the screenshot, at twice the window's logical size.
    local points=(
        1000,190   # window background, in the top strip
        1000,88    # the dark line under the header
        1504,44    # PLAY's fill
        656,1000   # the separator between OSC and CLICK
        200,1420   # footer
        90,159     # under the PITCH tab
        560,159    # under the HARM tab
        206,159    # under the AMP tab
    )
    local answer
    answer=$("$probe" "$png" "${points[@]}") || { check "screenshot readable" no yes; return; }
    mapfile -t values <<<"$answer"
    check "screenshot size" "${values[0]}" "1960 1448"
    check "window background" "${values[1]}" ff26282c
    check "line under the header" "${values[2]}" ff17181b
    check "PLAY filled with the accent" "${values[3]}" ff4cc4a6
    check "section separator" "${values[4]}" ff3a3e44
    check "footer" "${values[5]}" ff222428

    local pitch=ff26282c amp=ff26282c harm=ff26282c
    case "$tab" in
        amp) amp=ff4cc4a6 ;;
        harm) harm=ff4cc4a6 ;;
        *) pitch=ff4cc4a6 ;;
    esac
    check "PITCH tab underline" "${values[6]}" "$pitch"
    check "HARM tab underline" "${values[7]}" "$harm"
    check "AMP tab underline" "${values[8]}" "$amp"
}

run window-pitch ""
run window-amp amp

if [ "$failures" -ne 0 ]; then
    echo "e2e: $failures check(s) failed; screenshots and logs in $out/" >&2
    exit 1
fi
echo "e2e: all checks passed; screenshots in $out/"
