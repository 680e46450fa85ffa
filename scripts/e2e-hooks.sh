#!/usr/bin/env bash
# End to end: the developer hooks on the built standalone program, on a virtual display, each run with a
# scratch home and temporary folder of its own. A synthesised kick goes through the state self-test,
# a folder of presets through the re-embedding, and the kick and a preset saved from it into the window,
# checked from its screenshots. Reports, screenshots and logs of the last run stay in build/e2e-hooks/.
set -euo pipefail
cd "$(dirname "$0")/.."

app=build/deliverables/Thudmill_artefacts/Release/Standalone/Thudmill
probe=build/tests/thudmill_png_probe
fixtures=build/tests/thudmill_e2e_fixtures
out=build/e2e-hooks
for f in "$app" "$probe" "$fixtures"; do
    [ -x "$f" ] || { echo "e2e-hooks: $f is missing; run scripts/build.sh first" >&2; exit 1; }
done
command -v tesseract >/dev/null || { echo "e2e-hooks: tesseract is missing; run scripts/install-debian-packages.sh" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/*

scratch=$(mktemp -d)
e2e_name=e2e-hooks
# shellcheck source=scripts/e2e-common.sh
source scripts/e2e-common.sh
xvfb_pid=""
app_pid=""

cleanup() {
    stop "$app_pid"
    stop "$xvfb_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT

start_display

# The environment of a run in the scratch home of the given name: nothing of the caller's but PATH.
home_env() { # name
    local home="$scratch/$1"
    mkdir -p "$home/tmp"
    home_vars=(PATH="$PATH" DISPLAY="$display" HOME="$home" TMPDIR="$home/tmp"
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache")
}

# Starts the program in its scratch home with the given hook variables and waits for each named file
# (a PNG only once its end chunk is there), then stops it. Sets $running to whether it was still
# running when the files were there.
run() { # name, "file ...", VARIABLE=value ...
    local name=$1 files=$2
    shift 2
    home_env "$name"
    # Started straight from this shell (env replaces itself with the program), so that $! is the
    # program's own process id.
    env -i "${home_vars[@]}" "$@" "$PWD/$app" >"$out/$name.log" 2>&1 &
    app_pid=$!

    for _ in $(seq 600); do
        local missing=no f
        for f in $files; do
            if [ ! -s "$f" ]; then
                missing=yes
            elif [[ $f == *.png ]] && ! tail -c 12 "$f" | grep -q IEND; then
                missing=yes
            fi
        done
        [ $missing = no ] && break
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    running=yes
    kill -0 "$app_pid" 2>/dev/null || running=no
    stop "$app_pid"
    app_pid=""
    echo "e2e-hooks: $name ($*)"
    check "program still running when its files were written" "$running" yes
}

# Checks that a report is UTF-8 text without a byte-order mark whose every line ends with CR LF.
check_report_form() { # file
    local name mark=without
    name=$(basename "$1")
    [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' \n')" = efbbbf ] && mark=with
    check "$name: written without a byte-order mark" "$mark" without
    check "$name: lines ending with CR LF" "$(grep -c $'\r$' "$1" || true) of $(wc -l <"$1")" \
        "$(wc -l <"$1") of $(wc -l <"$1")"
    check "$name: ends with CR LF" "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" 0d0a
    check_that "$name: UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$1"
}

# Lines of a report without their CR.
lines_of() { tr -d '\r' <"$1"; }

files="$scratch/files"
mkdir -p "$files"
"$fixtures" kick "$files/kick.wav"
"$fixtures" click "$files/snap.wav"
"$fixtures" reembed "$files/presets" "$files/kick.wav" "$files/snap.wav"
cp -r "$files/presets" "$files/presets-before"

# --- The self-tests: the state test's report to the default file, the re-embedding's to its own.
home="$scratch/selftests"
state_report="$home/tmp/thudmill-statetest.txt"
reembed_report="$scratch/reports/reembed.txt"
mkdir -p "$scratch/reports"
run selftests "$state_report $reembed_report" \
    THUDMILL_STATETEST="$files/kick.wav" THUDMILL_REEMBED="$files/presets" THUDMILL_REEMBED_OUT="$reembed_report"
cp "$state_report" "$out/statetest.txt" 2>/dev/null || true
cp "$reembed_report" "$out/reembed.txt" 2>/dev/null || true

if [ -s "$state_report" ]; then
    check_report_form "$state_report"
    mapfile -t state < <(lines_of "$state_report")
    check "state test: lines" "${#state[@]}" 15
    check "state test: ok lines" "$(lines_of "$state_report" | grep -c '^  ok   ' || true)" 13
    check "state test: no FAIL line" "$(lines_of "$state_report" | grep -c 'FAIL' || true)" 0
    check "state test: imported top restored" "${state[3]:-}" \
        "  ok   geimporteerde top hersteld zonder bronbestand: kick (top)"
    check_that "state test: state size line" grep -qxE $'  state: [1-9][0-9]* kB\r' "$state_report"
    check "state test: verdict" "${state[14]:-}" "STATE TEST OK"
else
    check "state test report written to \$TMPDIR/thudmill-statetest.txt" no yes
fi
check "state test: the kick it was given is still there" "$(test -s "$files/kick.wav" && echo yes)" yes
check "state test: its folder is gone" "$(test -e "$home/tmp/thudmill-statetest" && echo left || echo gone)" gone
check "state test: its preset is gone" "$(find "$home" -name '__statetest*' | wc -l)" 0

if [ -s "$reembed_report" ]; then
    check_report_form "$reembed_report"
    mapfile -t reembed < <(lines_of "$reembed_report")
    check "re-embedding: lines" "${#reembed[@]}" 6
    check "re-embedding: built-in click" "${reembed[0]:-}" "  skip Builtin.bwpreset (ingebouwde click)"
    check "re-embedding: embedded click" "${reembed[1]:-}" "  skip Embedded.bwpreset (al ingebed)"
    check "re-embedding: factory click" "${reembed[2]:-}" "  skip Factory.bwpreset (factory:Click 4)"
    check_that "re-embedding: imported top" \
        grep -qxE "  ok   Imported\.bwpreset: click 'kick \(top\)', max verschil 0\.000[0-9]{3}, [0-9]+ kB"$'\r' \
        "$reembed_report"
    check "re-embedding: moved click file" "${reembed[4]:-}" \
        "  FAIL Moved.bwpreset: bronbestand ontbreekt: $files/gone.wav"
    check_that "re-embedding: user click" \
        grep -qxE "  ok   Sub/User\.bwpreset: click 'snap', max verschil 0\.000[0-9]{3}, [0-9]+ kB"$'\r' \
        "$reembed_report"
else
    check "re-embedding report written to THUDMILL_REEMBED_OUT" no yes
fi
check "re-embedding: no report in the default file" "$(test -e "$home/tmp/thudmill-reembed.txt" && echo written || echo none)" none
for preset in Imported Sub/User; do
    f="$files/presets/$preset.bwpreset"
    check "re-embedding: $preset holds its click's audio" "$(grep -c 'clickData="[A-Za-z0-9+/=]' "$f" || true)" 1
    check "re-embedding: $preset names no source file" "$(grep -cE 'importedTop=|clickSamplePath=' "$f" || true)" 0
done
for preset in Builtin Embedded Factory Moved; do
    check_that "re-embedding: $preset unchanged" cmp -s "$files/presets/$preset.bwpreset" "$files/presets-before/$preset.bwpreset"
done

# --- The window: a plain one, one with the kick imported, one with a preset saved from that import.
home_env preset
env -i "${home_vars[@]}" "$fixtures" preset "E2E/Deep Kick" "$files/kick.wav"
run plain "$out/plain.png" THUDMILL_TAB=amp THUDMILL_SCREENSHOT="$PWD/$out/plain.png"
run import "$out/import.png" THUDMILL_IMPORT="$files/kick.wav" THUDMILL_TAB=amp THUDMILL_SCREENSHOT="$PWD/$out/import.png"
run preset "$out/preset.png" THUDMILL_PRESET="E2E/Deep Kick" THUDMILL_TAB=AMP THUDMILL_SCREENSHOT="$PWD/$out/preset.png"

# Areas of the screenshots, at twice the window's logical size: the envelope editor, the text of the
# click box and of the preset box (their arrows left out).
curves=28,296,1904,600
click_text=840,924,250,40
preset_text=436,22,250,44

# The text of an area, read as a person would (by OCR).
text_in() { # png, area
    "$probe" --crop "$1" "$2" "$scratch/text.png" >/dev/null || return 0
    tesseract "$scratch/text.png" - --psm 7 2>/dev/null | tr -d '\f' | sed -e 's/[[:space:]]*$//' -e '/^$/d' | head -n 1
}

echo "e2e-hooks: screenshots"
for name in plain import preset; do
    if [ ! -s "$out/$name.png" ]; then
        check "$name screenshot written" no yes
        continue
    fi
    mapfile -t values < <("$probe" "$out/$name.png" 206,159)
    check "$name: screenshot size" "${values[0]:-}" "1960 1448"
    check "$name: AMP tab chosen" "${values[1]:-}" ff4cc4a6
done
if [ -s "$out/plain.png" ] && [ -s "$out/import.png" ] && [ -s "$out/preset.png" ]; then
    changed=$("$probe" --diff "$out/import.png" "$out/plain.png" "$curves")
    check_that "import: the curves and the preview are the imported kick's ($changed pixels changed)" \
        test "$changed" -gt 20000
    check "preset: the curves and the preview are those of the import it was saved from" \
        "$("$probe" --diff "$out/preset.png" "$out/import.png" "$curves") pixels differ" "0 pixels differ"
    check "plain: click box" "$(text_in "$out/plain.png" "$click_text")" "Built-in click"
    check "import: click box shows the imported top" "$(text_in "$out/import.png" "$click_text")" "kick (top)"
    check "preset: click box shows the preset's imported top" "$(text_in "$out/preset.png" "$click_text")" "kick (top)"
    check "preset: preset box shows the preset's name" "$(text_in "$out/preset.png" "$preset_text")" "Deep Kick"
fi

if [ "$failures" -ne 0 ]; then
    echo "e2e-hooks: $failures check(s) failed; reports, screenshots and logs in $out/" >&2
    exit 1
fi
echo "e2e-hooks: all checks passed; reports and screenshots in $out/"
