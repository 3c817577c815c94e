#!/usr/bin/env bash
# Installs what is missing, builds, installs the plug-ins for the current user (~/.vst3, ~/.lv2)
# and starts the standalone application.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="${CUEWRIGHT_BUILD_DIR:-$source_dir/build}"
artefacts="$build_dir/Cuewright_artefacts/Release"

"$source_dir/tools/install-dependencies.sh"
"$source_dir/tools/build.sh" -DCUEWRIGHT_BUILD_TESTS=OFF -DCUEWRIGHT_BUILD_BENCHMARKS=OFF

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Cuewright.vst3" "$HOME/.lv2/Cuewright.lv2"
cp -R "$artefacts/VST3/Cuewright.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Cuewright.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Cuewright.vst3 and $HOME/.lv2/Cuewright.lv2"

exec "$source_dir/tools/start-standalone.sh"
