# Shared by the end-to-end scripts (sourced, not run): stopping what they start, a virtual display
# of their own, and the check lines they print. The sourcing script sets $e2e_name and $scratch.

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

# A display of our own: Xvfb picks a free number and writes it to the given descriptor. Sets
# $display and $xvfb_pid.
start_display() {
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    [ -s "$scratch/display" ] || { echo "$e2e_name: Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
    display=":$(head -n 1 "$scratch/display")"
}

failures=0
check() { # description, actual, expected
    if [ "$2" = "$3" ]; then
        echo "  ok    $1"
    else
        echo "  FAIL  $1: $2, expected $3"
        failures=$((failures + 1))
    fi
}
check_that() { # description, command...
    local description=$1
    shift
    if "$@"; then
        echo "  ok    $description"
    else
        echo "  FAIL  $description"
        failures=$((failures + 1))
    fi
}
