#!/usr/bin/env bash
# Starts the built standalone application (the last step of install-and-run.sh; the tests start it
# the same way).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"
application="$build_dir/Cuewright_artefacts/Release/Standalone/Cuewright"

if [ -z "${DISPLAY:-}" ]; then
    echo "No display: the standalone application needs one (DISPLAY is not set)." >&2
    exit 1
fi

if [ ! -x "$application" ]; then
    echo "No standalone application at $application: build it first (tools/build.sh)." >&2
    exit 1
fi

exec "$application" "$@"
