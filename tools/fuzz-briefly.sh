#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, a tree of their own) and runs each for a short while with
# inputs up to 1 MB; fails on the first crash, hang or broken promise a target finds (the input
# that shows it is kept in <build>/fuzz-findings).
#   tools/fuzz-briefly.sh [seconds per target, default 30]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"
seconds="${1:-30}"

export CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

# Debian 12's clang-14 (tools/install-dependencies.sh), or whatever clang the machine calls clang.
if command -v clang++-14 > /dev/null; then compiler=(clang-14 clang++-14); else compiler=(clang clang++); fi

CC=${compiler[0]} CXX=${compiler[1]} cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCUEWRIGHT_BUILD_FUZZERS=ON -DCUEWRIGHT_BUILD_TESTS=OFF -DCUEWRIGHT_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --parallel "$(nproc)" --target cuewright_fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

artifacts="$build_dir/fuzz-findings"
mkdir -p "$artifacts"

for source in "$source_dir"/fuzz/*Fuzzer.cpp; do
    name=$(basename "$source" .cpp)
    mkdir -p "$work/$name"
    arguments=(-max_len=1048576 -timeout=25 -rss_limit_mb=4096 -max_total_time="$seconds" -print_final_stats=1
               -artifact_prefix="$artifacts/$name-")
    [ -f "$source_dir/fuzz/$name.dict" ] && arguments+=("-dict=$source_dir/fuzz/$name.dict")
    echo "== $name: ${seconds} s"
    "$build_dir/fuzz/$name" "${arguments[@]}" "$work/$name"
done
