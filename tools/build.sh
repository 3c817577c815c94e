#!/usr/bin/env bash
# Configures and builds everything (plug-ins, standalone, tests, benchmarks) into ./build.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"

# ccache hits across fresh clones need paths relative to the tree and no hashed folder names;
# juce_core stamps __DATE__/__TIME__.
export CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
