#!/usr/bin/env bash
# Builds the plug-ins in a debug configuration (JUCE's assertions and leak detector switched on)
# and checks them on virtual displays: the hosting tests of the release tree load the debug VST3
# and LV2 (through CUEWRIGHT_HOSTED_VST3_BUNDLE and CUEWRIGHT_HOSTED_LV2_BUNDLE), open, resize and
# close their windows and unload the modules again and again; a failed JUCE assertion or a "Leaked
# objects detected" report of the plug-in fails the test it came from.
#
# Not part of the default test command: the debug tree compiles the JUCE modules once more
# (about 1.5 minutes on 2 cores on their own). Usage: tools/check-debug-build.sh [jobs]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"
debug_dir="${CUEWRIGHT_DEBUG_BUILD_DIR:-$source_dir/build-debug}"
jobs="${1:-3}"

export CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

cmake -S "$source_dir" -B "$debug_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCUEWRIGHT_BUILD_TESTS=ON -DCUEWRIGHT_BUILD_BENCHMARKS=OFF
cmake --build "$debug_dir" --parallel "$jobs" --target Cuewright_VST3 Cuewright_LV2

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCUEWRIGHT_BUILD_TESTS=ON -DCUEWRIGHT_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$jobs" --target CuewrightHostingTests

artefacts="$debug_dir/Cuewright_artefacts/Debug"
export CUEWRIGHT_HOSTED_VST3_BUNDLE="$artefacts/VST3/Cuewright.vst3"
export CUEWRIGHT_HOSTED_LV2_BUNDLE="$artefacts/LV2/Cuewright.lv2"

# Each of these tests starts an X server of its own.
cd "$build_dir"
ctest -R '^(PluginBinaries|PluginWindowsInAHost|ModuleUnloading)\.' --output-on-failure
