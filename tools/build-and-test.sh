#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The window tests start X servers of their
# own; ctest itself runs under a virtual display all the same, so that nothing started from here can
# reach the desktop of whoever runs it. The half-hour long-run check (label "longrun") is left out:
# run it with `ctest -L longrun` in the build folder.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"

"$source_dir/tools/install-dependencies.sh"
"$source_dir/tools/build.sh" -DCUEWRIGHT_BUILD_TESTS=ON -DCUEWRIGHT_BUILD_BENCHMARKS=ON

cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest -LE longrun --output-on-failure --parallel "$(nproc)"
