#!/usr/bin/env bash
# Starts the standalone application on the current X display, lets it run for the given seconds
# (its window opens and paints), then asks its window to close as a window manager's close button
# does (WM_DELETE_WINDOW) and waits for the application to quit. Fails when it does not quit, or
# when its output holds a failed JUCE assertion or a leak report (debug builds write them).
# Usage: tools/close-standalone-after.sh APPLICATION SECONDS
set -euo pipefail

application="$1"
seconds="${2:-8}"
output=$(mktemp)
trap 'rm -f "$output"' EXIT

"$application" >"$output" 2>&1 &
pid=$!
sleep "$seconds"

window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)

if [[ -z "$window" ]]; then
    echo "no window of the application appeared" >&2
    kill "$pid" 2>/dev/null || true
    cat "$output"
    exit 1
fi

python3 - "$window" <<'PYTHON'
import ctypes, sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

display = x11.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage()
event.type = 33  # ClientMessage
event.window = window
event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.format = 32
event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.data[1] = 0  # CurrentTime
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PYTHON

for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done

if kill -0 "$pid" 2>/dev/null; then
    echo "the application did not quit when its window was closed" >&2
    kill "$pid" 2>/dev/null || true
    cat "$output"
    exit 1
fi

status=0
wait "$pid" || status=$?
cat "$output"

if grep -qE "JUCE Assertion failure|Leaked objects detected" "$output"; then
    echo "the application reported failed assertions or leaked objects" >&2
    exit 1
fi

exit "$status"
