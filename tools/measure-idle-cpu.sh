#!/usr/bin/env bash
# Measures what an idle plug-in costs: the standalone application, and the VST3 and LV2 in a host
# (the tests' JUCE host) with their windows open, opened and closed again, or never opened, beside
# the host alone with an empty window and with nothing at all (the host's own share); and, where
# Ardour 7 is installed, headless Ardour (ardour7-lua) holding a session with the VST3, with the
# LV2, and without a plug-in. Everything chosen runs side by side and is measured over the same
# span, after it settled, so that the figures share the machine's load. For every process it
# prints the CPU time over the measured span as a share of one core (from /proc/<pid>/stat, and the
# more exact per-thread run time from /proc/<pid>/task/*/schedstat) and the wake-ups per second
# (the voluntary context switches of all its threads, /proc/<pid>/task/*/status).
#
#   tools/measure-idle-cpu.sh [--seconds N] [--settle N] [--only KIND]... [--threads] [--baseline BUILD_DIR]
#
# KIND: standalone, empty, none, vst3, lv2, vst3-closed, lv2-closed, vst3-headless, lv2-headless,
# ardour (all by default; ardour only where ardour7-lua is installed).
# --threads adds a line per thread that ran (its name, run time as a share of a core, wake-ups per
# second), which tells the plug-in's own threads (its "JUCE Timer", "thumb cache") from the host's.
# JUCE's plug-in message thread carries the process's name (its own name is too long for Linux);
# JUCE's LV2 host (the tests' host) runs a worker thread of its own, also unnamed, that wakes every
# millisecond.
# --baseline runs every chosen kind a second time from another build folder (an older commit, say),
# beside this build's, its lines marked "(baseline)": a change measured before and after at once.
#
# Builds nothing: needs build/Cuewright_artefacts (the standalone, VST3 and LV2) and
# build/tests/hosting/cuewright-idle-window-host (also in the baseline's folder). Starts its own
# Xvfb (one screen of 1280 x 1024) with a desktop's work area set on the root window, as a window
# manager would, so that JUCE reads the screen's refresh rate; set CUEWRIGHT_MEASURE_DISPLAY to
# measure on an X server of your own.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"
baseline_dir=""
ardour_lua=$(command -v ardour7-lua || true)
ardour_lib=/usr/lib/ardour7

# What a build folder holds.
standalone_in() { echo "$1/Cuewright_artefacts/Release/Standalone/Cuewright"; }
host_in() { echo "$1/tests/hosting/cuewright-idle-window-host_artefacts/Release/cuewright-idle-window-host"; }
vst3_bundle_in() { echo "$1/Cuewright_artefacts/Release/VST3/Cuewright.vst3"; }
lv2_bundle_in() { echo "$1/Cuewright_artefacts/Release/LV2/Cuewright.lv2"; }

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
        --baseline) baseline_dir=$(cd "$2" && pwd); shift 2 ;;
        -h|--help) sed -n '2,28p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

if [ ${#only[@]} -eq 0 ]; then
    only=(standalone empty vst3 lv2 none vst3-closed lv2-closed vst3-headless lv2-headless)
    [ -n "$ardour_lua" ] && only+=(ardour)
fi

builds=("$build_dir")
[ -n "$baseline_dir" ] && builds+=("$baseline_dir")

for what in "${only[@]}"; do
    case "$what" in
        standalone|ardour|empty|none|vst3|lv2|vst3-closed|lv2-closed|vst3-headless|lv2-headless) ;;
        *)
            echo "unknown kind: $what (standalone, empty, none, vst3, lv2, vst3-closed, lv2-closed, vst3-headless, lv2-headless, ardour)" >&2
            exit 2
            ;;
    esac

    if [ "$what" = ardour ] && [ -z "$ardour_lua" ]; then
        echo "ardour7-lua is not installed" >&2
        exit 1
    fi

    for build in "${builds[@]}"; do
        case "$what" in
            standalone) needed=("$(standalone_in "$build")") ;;
            ardour) needed=("$(vst3_bundle_in "$build")" "$(lv2_bundle_in "$build")") ;;
            *) needed=("$(host_in "$build")") ;;
        esac

        for binary in "${needed[@]}"; do
            if [ ! -e "$binary" ]; then
                echo "missing $binary: build it first (cmake --build $build --target Cuewright_Standalone Cuewright_VST3 Cuewright_LV2 cuewright-idle-window-host)" >&2
                exit 1
            fi
        done
    done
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

# Fresh user folders for each process (use_home below): no stored state, no preferences, no update
# check over the network.
export CUEWRIGHT_UPDATE_API="" CUEWRIGHT_UPDATE_OFFLINE=1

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

# Measures the processes given as NAME PID pairs over the same span, after the settling time.
measure()
{
    sleep "$settle"

    local -a names=() measured=() t0=() n0=() w0=()
    local i t1 n1 w1

    while [ $# -gt 0 ]; do
        if ! kill -0 "$2" 2>/dev/null; then
            echo "$1: the process ended before it was measured" >&2
            return 1
        fi
        names+=("$1")
        measured+=("$2")
        shift 2
    done

    for i in "${!names[@]}"; do
        t0[$i]=$(cpu_ticks "${measured[$i]}")
        n0[$i]=$(run_nanoseconds "${measured[$i]}")
        w0[$i]=$(wakeups "${measured[$i]}")
        [ "$threads" = 1 ] && thread_figures "${measured[$i]}" >"$work/threads-before-$i"
    done

    sleep "$seconds"

    for i in "${!names[@]}"; do
        if ! kill -0 "${measured[$i]}" 2>/dev/null; then
            echo "${names[$i]}: the process ended while it was measured" >&2
            tail -n 20 "$work/${names[$i]}.log" >&2 2>/dev/null || true
            return 1
        fi
    done

    for i in "${!names[@]}"; do
        t1=$(cpu_ticks "${measured[$i]}")
        n1=$(run_nanoseconds "${measured[$i]}")
        w1=$(wakeups "${measured[$i]}")
        [ "$threads" = 1 ] && thread_figures "${measured[$i]}" >"$work/threads-after-$i"

        awk -v name="${names[$i]}" -v s="$seconds" -v hz="$ticks_per_second" \
            -v dt="$((t1 - t0[$i]))" -v dn="$((n1 - n0[$i]))" -v dw="$((w1 - w0[$i]))" \
            'BEGIN { printf "%-24s cpu %6.3f %% of a core (stat), %6.3f %% (schedstat), %7.1f wake-ups/s over %d s\n",
                            name, 100 * dt / hz / s, 100 * dn / 1e9 / s, dw / s, s }'

        if [ "$threads" = 1 ]; then
            # Threads alive at both ends that ran: id, name, run nanoseconds, voluntary switches.
            awk -v s="$seconds" 'NR == FNR { run[$1] = $3; woke[$1] = $4; next }
                                 ($1 in run) && ($3 > run[$1] || $4 > woke[$1]) { printf "    thread %-16s cpu %6.3f %%, %7.1f wake-ups/s\n", $2, 100 * ($3 - run[$1]) / 1e9 / s, ($4 - woke[$1]) / s }' \
                "$work/threads-before-$i" "$work/threads-after-$i"
        fi
    done
}

# Each process gets user folders of its own (its settings, its log, Ardour's plug-in caches), so
# that the processes running side by side share nothing but the X server.
use_home()
{
    export HOME="$work/homes/$1"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export TMPDIR="$HOME/tmp"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
}

names=()
started=()

# Starts a process in the background, its output in the work folder: NAME COMMAND...
start()
{
    local name="$1"
    shift
    "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
    started+=($!)
}

# Headless Ardour finds the plug-ins in the home: the LV2 through LV2_PATH, the VST3 through the
# scan cache its scanner writes (with the module older than the scan, which Ardour requires).
install_for_ardour()
{
    local build="$1"
    mkdir -p "$HOME/.lv2" "$HOME/.vst3"
    cp -r "$(lv2_bundle_in "$build")" "$HOME/.lv2/"
    cp -r "$(vst3_bundle_in "$build")" "$HOME/.vst3/"
    find "$HOME/.vst3" -type f -exec touch -d '2 minutes ago' {} +
    LD_LIBRARY_PATH="$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
        "$ardour_lib/ardour-vst3-scanner" -q -f "$HOME/.vst3/Cuewright.vst3" >"$HOME/vst3-scan.log" 2>&1
}

# Starts ardour7-lua on a new session holding the plug-in (or none) and waits for its "ready":
# NAME TYPE ID, in the home installed for it.
start_ardour()
{
    local name="$1" type="$2" id="$3" log="$work/$1.log" pid
    # ardour7-lua execs Ardour's luasession: the process id is Ardour's own.
    start "$name" env LV2_PATH="$HOME/.lv2" "$ardour_lua" "$source_dir/tools/idle-ardour-session.lua" \
        "$HOME/session" "$type" "$id" 3600
    pid=${started[-1]}

    for _ in $(seq 600); do
        grep -q '^ready' "$log" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done

    echo "$name: Ardour did not get the session ready:" >&2
    cat "$log" >&2
    return 1
}

for build in "${builds[@]}"; do
    suffix=""
    [ "$build" != "$build_dir" ] && suffix=" (baseline)"
    lv2_uri=$(grep -m 1 -o '^<[^>]*>' "$(lv2_bundle_in "$build")/manifest.ttl" 2>/dev/null | tr -d '<>' || true)

    for what in "${only[@]}"; do
        case "$what" in
            standalone)
                use_home "standalone$suffix"
                start "standalone$suffix" "$(standalone_in "$build")"
                ;;
            ardour)
                for kind in none:none:- vst3:VST3:Cuewright lv2:LV2:"$lv2_uri"; do
                    IFS=: read -r label type id <<<"$kind"
                    # One Ardour on the plug-in-less session is enough for both builds.
                    [ "$label" = none ] && [ -n "$suffix" ] && continue
                    use_home "ardour-$label$suffix"
                    install_for_ardour "$build"
                    start_ardour "ardour-$label$suffix" "$type" "$id" || exit 1
                done
                ;;
            empty|none)
                # The host's own share does not depend on the build.
                [ -n "$suffix" ] && continue
                use_home "$what"
                start "$what" "$(host_in "$build")" "$what" 3600
                ;;
            *)
                use_home "$what$suffix"
                start "$what$suffix" "$(host_in "$build")" "$what" 3600
                ;;
        esac
    done
done

pairs=()
for i in "${!names[@]}"; do
    pairs+=("${names[$i]}" "${started[$i]}")
done

measure "${pairs[@]}"
