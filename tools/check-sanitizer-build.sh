#!/usr/bin/env bash
# Builds the test program with AddressSanitizer (our code and JUCE's alike) in build-asan/ and runs
# the window tests under it on a virtual display: a window deleted by its own click or close
# request, the first paintings of every kind of window, drops through a host's XDND proxy and
# hostile drag messages. Any use of freed memory, overflow or double free fails the run.
#
# Not part of the default test command: the sanitized tree compiles the JUCE modules once more.
# Usage: tools/check-sanitizer-build.sh [jobs] [ctest regular expression of the tests to run]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
asan_dir="${CUEWRIGHT_ASAN_BUILD_DIR:-$source_dir/build-asan}"
jobs="${1:-3}"
tests="${2:-WindowDeletedByIts|WindowsPaintWhenShown|ProxiedMidiDrop|HostileXdnd|DialogWindowsShown|EditorWindow}"

export CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros
sanitize="-fsanitize=address -fno-omit-frame-pointer"

cmake -S "$source_dir" -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_C_FLAGS="$sanitize" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" \
      -DCUEWRIGHT_BUILD_TESTS=ON -DCUEWRIGHT_BUILD_BENCHMARKS=OFF
cmake --build "$asan_dir" --parallel "$jobs" --target CuewrightTests

# Leaks are the debug build's business (JUCE's leak detector); this run is about memory misuse.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1"

cd "$asan_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest -R "$tests" --output-on-failure
