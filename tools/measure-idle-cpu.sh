#!/usr/bin/env bash
# Measures what an idle window costs: the standalone application and the VST3 and LV2 windows
# opened in a host (the tests' JUCE host, and an empty host window of the same size for the host's
# own share), each left alone on a virtual X screen after it settled. For every process it prints
# the CPU time over the measured span as a share of one core (from /proc/<pid>/stat, and the more
# exact per-thread run time from /proc/<pid>/task/*/schedstat) and the wake-ups per second (the
# voluntary context switches of all its threads, /proc/<pid>/task/*/status).
#
#   tools/measure-idle-cpu.sh [--seconds N] [--settle N] [--only standalone|vst3|lv2|empty]... [--threads]
#
# --threads adds a line per thread (its name, run time as a share of a core, wake-ups per second),
# which tells the plug-in's own threads (its "JUCE Timer", "thumb cache") from the host's.
#
# Builds nothing: needs build/Cuewright_artefacts (the standalone, VST3 and LV2) and
# build/tests/hosting/cuewright-idle-window-host. Starts its own Xvfb (one screen of 1280 x 1024)
# with a desktop's work area set on the root window, as a window manager would, so that JUCE reads
# the screen's refresh rate; set CUEWRIGHT_MEASURE_DISPLAY to measure on an X server of your own.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"
standalone="$build_dir/Cuewright_artefacts/Release/Standalone/Cuewright"
host="$build_dir/tests/hosting/cuewright-idle-window-host_artefacts/Release/cuewright-idle-window-host"

seconds=30
settle=8
only=()
threads=0

while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --settle) settle="$2"; shift 2 ;;
        --only) only+=("$2"); shift 2 ;;
        --threads) threads=1; shift ;;
        -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

if [ ${#only[@]} -eq 0 ]; then
    only=(standalone empty vst3 lv2)
fi

for what in "${only[@]}"; do
    binary="$host"
    [ "$what" = standalone ] && binary="$standalone"

    if [ ! -x "$binary" ]; then
        echo "missing $binary: build it first (cmake --build build --target Cuewright_Standalone cuewright-idle-window-host)" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cuewright-idle-XXXXXX")
pids=()

cleanup()
{
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private X server unless one is given.
if [ -n "${CUEWRIGHT_MEASURE_DISPLAY:-}" ]; then
    export DISPLAY="$CUEWRIGHT_MEASURE_DISPLAY"
else
    # The server picks a free display itself and names it once it takes connections (no race with
    # servers starting beside it); -noreset keeps the root window's properties when xprop leaves.
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    read -r -t 60 number <"$work/display" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$number"

    # What a window manager announces; without it JUCE takes no refresh rate from the screen.
    xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1280, 1024"
fi

# Fresh user folders: no stored state, no preferences, no update check over the network.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export TMPDIR="$work/tmp"
export CUEWRIGHT_UPDATE_API="" CUEWRIGHT_UPDATE_OFFLINE=1
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"

ticks_per_second=$(getconf CLK_TCK)

# utime + stime of the process (all threads), in clock ticks.
cpu_ticks()
{
    # The command name may hold spaces: the fields after its closing parenthesis.
    local rest
    rest=$(sed 's/^.*) //' "/proc/$1/stat")
    set -- $rest
    echo $(( ${12} + ${13} ))
}

# Nanoseconds on the CPU, summed over the threads alive now.
run_nanoseconds()
{
    local total=0 task value
    for task in /proc/"$1"/task/*; do
        value=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)
        total=$((total + value))
    done
    echo "$total"
}

# Voluntary context switches, summed over the threads alive now.
wakeups()
{
    local total=0 task value
    for task in /proc/"$1"/task/*; do
        value=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)
        total=$((total + ${value:-0}))
    done
    echo "$total"
}

# One line per thread: id, name (spaces taken out), run nanoseconds, voluntary context switches.
thread_figures()
{
    local task name
    for task in /proc/"$1"/task/*; do
        name=$(tr -d ' ' <"$task/comm" 2>/dev/null || echo '?')
        echo "${task##*/} ${name:-?} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0) $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)"
    done
}

measure()
{
    local name="$1" pid="$2"
    sleep "$settle"

    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$name: the process ended before it was measured" >&2
        return 1
    fi

    local t0 n0 w0 t1 n1 w1
    t0=$(cpu_ticks "$pid"); n0=$(run_nanoseconds "$pid"); w0=$(wakeups "$pid")
    [ "$threads" = 1 ] && thread_figures "$pid" >"$work/threads-before"
    sleep "$seconds"
    t1=$(cpu_ticks "$pid"); n1=$(run_nanoseconds "$pid"); w1=$(wakeups "$pid")
    [ "$threads" = 1 ] && thread_figures "$pid" >"$work/threads-after"

    awk -v name="$name" -v s="$seconds" -v hz="$ticks_per_second" \
        -v dt="$((t1 - t0))" -v dn="$((n1 - n0))" -v dw="$((w1 - w0))" \
        'BEGIN { printf "%-11s cpu %6.3f %% of a core (stat), %6.3f %% (schedstat), %7.1f wake-ups/s over %d s\n",
                        name, 100 * dt / hz / s, 100 * dn / 1e9 / s, dw / s, s }'

    if [ "$threads" = 1 ]; then
        # Threads alive at both ends: id, name, run nanoseconds, voluntary switches.
        awk -v s="$seconds" 'NR == FNR { run[$1] = $3; woke[$1] = $4; next }
                             ($1 in run) { printf "    thread %-16s cpu %6.3f %%, %7.1f wake-ups/s\n", $2, 100 * ($3 - run[$1]) / 1e9 / s, ($4 - woke[$1]) / s }' \
            "$work/threads-before" "$work/threads-after"
    fi
}

for what in "${only[@]}"; do
    case "$what" in
        standalone)
            "$standalone" >"$work/standalone.log" 2>&1 &
            pid=$!
            pids+=("$pid")
            measure standalone "$pid"
            kill "$pid" 2>/dev/null || true
            ;;
        vst3|lv2|empty)
            "$host" "$what" $((settle + seconds + 30)) >"$work/$what.log" 2>&1 &
            pid=$!
            pids+=("$pid")
            measure "$what" "$pid"
            kill "$pid" 2>/dev/null || true
            ;;
        *)
            echo "unknown window: $what (standalone, vst3, lv2 or empty)" >&2
            exit 2
            ;;
    esac
done
