#!/usr/bin/env bash
# End to end: starts the built standalone program on a virtual display, with a scratch home and the
# window's screenshot hook, waits for the screenshot, stops the program and checks the picture. Then,
# with a small window manager, works the window as a user does (xdotool): saves a preset through the
# save panel, picks up a preset file and a click file that appear in the folders while it runs, and
# resets with INIT. The screenshots of the last run stay in build/e2e/ for anyone to look at.
set -euo pipefail
cd "$(dirname "$0")/.."

app=build/deliverables/Thudmill_artefacts/Release/Standalone/Thudmill
probe=build/tests/thudmill_png_probe
grab=build/tests/thudmill_screen_grab
out=build/e2e
for f in "$app" "$probe" "$grab"; do
    [ -x "$f" ] || { echo "e2e: $f is missing; run scripts/build.sh first" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

scratch=$(mktemp -d)
e2e_name=e2e
# shellcheck source=scripts/e2e-common.sh
source scripts/e2e-common.sh
xvfb_pid=""
app_pid=""
wm_pid=""

cleanup() {
    stop "$app_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT

start_display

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

# The window worked by hand. Positions are the window's logical coordinates (980 x 724, 100 %), as
# the layout places the controls; the program's window is moved to a fixed place first.
ui() { env DISPLAY="$display" "$@"; }
origin_x=0
origin_y=0
click_at() { # x, y in the window
    ui xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 1
    sleep 0.6
}
grab_screen() { # name [x,y,w,h in the window]
    local area=""
    if [ $# -gt 1 ]; then
        IFS=, read -r gx gy gw gh <<<"$2"
        area="$((origin_x + gx)),$((origin_y + gy)),$gw,$gh"
    fi
    ui "$grab" "$out/$1.png" $area
}
wait_for_file() { # path: up to 10 s
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# Tries a step (a function that acts, then waits for its effect) up to three times: a busy machine
# may swallow a pointer or key event, and Escape closes whatever a lost attempt left open.
with_retries() {
    for _ in 1 2 3; do
        "$@" && return 0
        ui xdotool key Escape
        sleep 0.5
    done
    return 1
}
# SAVE, then Return: under the given name, or the one the panel offers when it is empty. Uses the
# caller's $save point; an optional second argument names a screenshot of the open panel.
save_as() { # name [screenshot]
    click_at ${save/,/ }
    [ $# -gt 1 ] && grab_screen "$2"
    if [ -n "$1" ]; then
        ui xdotool key ctrl+a
        ui xdotool type --delay 20 "$1"
    fi
    ui xdotool key Return
}
wait_for_attribute() { # file, attribute, value: up to 5 s
    for _ in $(seq 50); do
        [ -s "$1" ] && [ "$(attribute "$1" "$2")" = "$3" ] && return 0
        sleep 0.1
    done
    return 1
}
# The value of an attribute or parameter in a preset file.
attribute() { grep -o "$2=\"[^\"]*\"" "$1" | head -n 1 | cut -d'"' -f2; }
parameter() { grep -o "<PARAM id=\"$2\" value=\"[^\"]*\"" "$1" | head -n 1 | cut -d'"' -f4; }

work_the_window() {
    local home="$scratch/menus"
    local presets="$home/Documents/Velmora Audio/Thudmill"
    mkdir -p "$home/tmp"
    echo "e2e: menus, save panel and INIT worked by hand"

    # A small window manager gives the program's windows (the save panel's box, menus) their focus.
    printf 'NoTitle\nRandomPlacement\nUsePPosition "on"\nBorderWidth 0\n' >"$scratch/twmrc"
    ui twm -f "$scratch/twmrc" >"$out/menus-twm.log" 2>&1 &
    wm_pid=$!

    env -i PATH="$PATH" DISPLAY="$display" HOME="$home" TMPDIR="$home/tmp" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        "$app" >"$out/menus.log" 2>&1 &
    app_pid=$!

    local window
    window=$(ui timeout 30 xdotool search --sync --onlyvisible --name '^Thudmill$' | head -n 1) || true
    if [ -z "$window" ]; then
        check "window shown" no yes
        return
    fi
    ui xdotool windowmove --sync "$window" 100 60 || true
    sleep 1
    # The editor sits at the window's bottom, inside an equal border on the left, right and bottom.
    local geometry wx wy ww wh border
    geometry=$(ui xdotool getwindowgeometry --shell "$window")
    wx=$(sed -n 's/^X=//p' <<<"$geometry")
    wy=$(sed -n 's/^Y=//p' <<<"$geometry")
    ww=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    wh=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    border=$(((ww - 980) / 2))
    origin_x=$((wx + border))
    origin_y=$((wy + wh - 724 - border))

    # Points of the header and the CLICK section.
    local preset_box=296,22 save=466,22 init=610,22 click_box=500,471
    local preset_box_area=216,10,160,24

    grab_screen menus-start
    grab_screen menus-preset-box-start "$preset_box_area"

    # Save through the panel: the file lands in a subfolder of the user preset folder.
    local saved="$presets/E2E/Saved Kick.bwpreset"
    save_first() {
        save_as "E2E/Saved Kick" menus-save-panel
        wait_for_file "$saved"
    }
    with_retries save_first || true
    [ -s "$saved" ] && check "preset saved through the panel" yes yes || check "preset saved through the panel" no yes
    [ -s "$saved" ] && check "saved preset's name" "$(attribute "$saved" presetName)" "E2E/Saved Kick"
    sleep 0.5
    grab_screen menus-saved

    # A preset file copied into the folder (louder than the rest) is in the menu within 2 s.
    sed 's/<PARAM id="outGain" value="[^"]*"/<PARAM id="outGain" value="4.5"/' "$saved" >"$scratch/copied.xml"
    cp "$scratch/copied.xml" "$presets/Copied.bwpreset"
    sleep 4.5  # two rescans of the folders (every 2 s), with room for a busy machine
    local copied="$presets/Copied.bwpreset"
    choose_copied() {
        click_at ${preset_box/,/ }
        grab_screen menus-preset-menu
        # The menu opens below the box: Copied, the E2E heading, Saved Kick. Items are chosen by
        # mouse, since the keyboard focus of a popup follows where the window manager saw the pointer.
        click_at 296 48
        grab_screen menus-copied-chosen
        # Saving again under the name the panel offers shows what was loaded.
        save_as ""
        wait_for_attribute "$copied" presetName Copied
    }
    with_retries choose_copied || true
    check "copied preset chosen from the menu: its name" "$(attribute "$copied" presetName)" Copied
    check "copied preset chosen from the menu: its sound" "$(parameter "$copied" outGain)" 4.5

    # A WAV put into Clicks/Noise is listed under NOISE and becomes the click when chosen.
    mkdir -p "$presets/Clicks/Noise"
    cp "resources/Click 7.wav" "$presets/Clicks/Noise/Air.wav"
    sleep 4.5  # two rescans of the folders (every 2 s), with room for a busy machine
    local with_air="$presets/E2E/With Air.bwpreset"
    choose_air() {
        click_at ${click_box/,/ }
        grab_screen menus-click-menu
        # Air is the last click of the list, just above "Load file..." and "Show clicks folder...".
        click_at 500 809
        grab_screen menus-click-chosen
        save_as "E2E/With Air"
        wait_for_attribute "$with_air" clickName Noise/Air
    }
    with_retries choose_air || true
    check "chosen click's name" "$( [ -s "$with_air" ] && attribute "$with_air" clickName)" Noise/Air
    check "chosen click's file" "$( [ -s "$with_air" ] && attribute "$with_air" clickSamplePath)" \
        "$presets/Clicks/Noise/Air.wav"

    # INIT: the header shows "Preset" again, as at the start.
    sleep 0.5
    grab_screen menus-preset-box-before-init "$preset_box_area"
    cmp -s "$out/menus-preset-box-before-init.png" "$out/menus-preset-box-start.png" &&
        check "header shows a preset name before INIT" no yes
    click_at ${init/,/ }
    # The header follows at the window's next timer tick, which a busy machine may delay.
    local reset=no
    for _ in $(seq 20); do
        grab_screen menus-preset-box-after-init "$preset_box_area"
        cmp -s "$out/menus-preset-box-after-init.png" "$out/menus-preset-box-start.png" && { reset=yes; break; }
        sleep 0.25
    done
    grab_screen menus-init
    check "INIT resets the header to \"Preset\"" "$reset" yes

    local running=yes
    kill -0 "$app_pid" 2>/dev/null || running=no
    check "program still running" "$running" yes
    stop "$app_pid"
    app_pid=""
    stop "$wm_pid"
    wm_pid=""
}
work_the_window

if [ "$failures" -ne 0 ]; then
    echo "e2e: $failures check(s) failed; screenshots and logs in $out/" >&2
    exit 1
fi
echo "e2e: all checks passed; screenshots in $out/"
