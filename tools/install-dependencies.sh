#!/usr/bin/env bash
# Installs what building and testing Cuewright needs on Debian 12. Run as root (or through sudo);
# packages that are already there are left alone.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    # applies cmake/juce-patches to the build tree's copy of JUCE
    patch
    juce-modules-source libflac-dev libvorbis-dev libogg-dev libx11-dev
    # synthetic pointer events for the drag-out test (XTEST); the first-paint tests' watcher of
    # windows (DAMAGE); XCB's headers for the plug-in's checked requests (it links no X library)
    libxtst-dev libxdamage-dev libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    # a window manager and a scripted pointer for the standalone window's size tests
    openbox xdotool
    # the interface's faces: Lato is compiled in from resources/fonts (copied from fonts-lato);
    # Chinese glyphs come from the system's WenQuanYi Micro Hei
    fonts-lato fonts-wqy-microhei
    # the end-to-end test in a real host (tests/e2e): Ardour 7, headless, and its driver
    ardour python3
    # the default voices of speech.pak (tools/speechpack/synthesize-voices.py)
    espeak-ng festival festvox-us-slt-hts flite sox
    # the libFuzzer targets (fuzz/, tools/fuzz-briefly.sh)
    clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
