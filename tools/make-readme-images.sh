#!/usr/bin/env bash
# Renders the README's pictures of the window with the snapshot tool and puts them under
# docs/images. Needs a build with the tests (the snapshot tool links the test harness):
# ./tools/build-and-test.sh or ./tools/build.sh -DCUEWRIGHT_BUILD_TESTS=ON.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"
tool="$build_dir/tools/snapshots/cuewright-snapshots"
out="$source_dir/docs/images"

if [ ! -x "$tool" ]; then
    echo "No snapshot tool at $tool: build with -DCUEWRIGHT_BUILD_TESTS=ON first." >&2
    exit 1
fi

# The scenes shown in the README: the work page with a cue track (Standard, English), a song
# playing in Tactical mode in Chinese, and the settings page's cue text preview.
scenes=(views-waveform-ready-standard-en window-playing-tactical-zh settings-preview-standard-en)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tool renders offscreen in temporary user folders of its own: no display, no real settings.
arguments=(--out "$work")
for scene in "${scenes[@]}"; do arguments+=(--scene "$scene"); done
"$tool" "${arguments[@]}"

mkdir -p "$out"
for scene in "${scenes[@]}"; do
    cp "$work/$scene.png" "$out/$scene.png"
done
echo "Wrote ${#scenes[@]} pictures to $out"
