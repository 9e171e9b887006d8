#!/usr/bin/env bash
# Installs everything the build, the tests and the tools use, from Debian 12's
# packages. Safe to run again.
set -euo pipefail

packages=(
    # compilers and build tools
    g++ clang libclang-rt-14-dev cmake ninja-build pkg-config ccache clang-format git
    # JUCE 7.0.5 and what its modules link
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgl1-mesa-dev
    # the parser every XML document from outside goes through
    libexpat1-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the tests' recorded drum loop, played from the WAV kit "The Black Pearl 1.0"
    hydrogen-drumkits
    # the renderer's loudness figures (EBU R 128)
    libebur128-dev
    # the typeface embedded in the editor and its artwork
    fonts-inter
    # the LV2 metadata's validator (lv2_validate with sord_validate) and lilv's tools
    lv2-dev sordi lilv-utils
    # headless window tests and screenshots
    xvfb xauth x11-utils xdotool imagemagick
    # the user manual (scripts/build-manual.sh): Markdown to PDF, and its monospace face
    pandoc weasyprint fonts-dejavu-core
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
