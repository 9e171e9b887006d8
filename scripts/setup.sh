#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the plug-in, installs
# the VST3 and LV2 into the user's plug-in folders and the factory presets into
# the preset folder, and renders the demo loop through the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build -j2

artefacts=build/TorvanisRavlok_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Torvanis Ravlok.vst3" "$HOME/.lv2/Torvanis Ravlok.lv2"
cp -r "$artefacts/VST3/Torvanis Ravlok.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Torvanis Ravlok.lv2" "$HOME/.lv2/"
echo "Installed: $HOME/.vst3/Torvanis Ravlok.vst3, $HOME/.lv2/Torvanis Ravlok.lv2"
echo "Standalone: $artefacts/Standalone/Torvanis Ravlok"

# The factory bank goes where the plug-in and the renderer look for presets.
scripts/install-presets.sh
preset_count=$(build/apps/render/ravlok-render --list-presets | wc -l)
echo "Presets: $preset_count listed by build/apps/render/ravlok-render --list-presets"

# Screenshots are an extra here: the manual marks a picture that is missing.
if ! scripts/screenshots.sh build 2> build/screenshots.log; then
    echo "Screenshots: not all could be taken (details in build/screenshots.log); going on without them"
fi
scripts/build-manual.sh --install

mkdir -p out
build/apps/render/ravlok-render --demo --out out/demo-dry.wav \
    --set paramPunchBypass=off --set paramBoostBypass=off --set paramBodyBypass=off --set paramHeatBypass=off \
    --set paramSizzleBypass=off --set paramWidthBypass=off --set paramClipBypass=off --set paramFilterBypass=off \
    --set paramEQBypass=off
build/apps/render/ravlok-render --demo --out out/demo-processed.wav --report \
    --set paramPunch=60 --set paramBoost=40 --set paramBoostFrequency=20 --set paramBody=35 \
    --set paramHeat=40 --set paramHeatMode=Flame --set paramClip=50 --set paramWidth=65
build/apps/render/ravlok-render --demo --out out/demo-bus-glue.wav --preset "Factory/_03 Drum Bus/Bus Glue.torvanis"

cat << EOF

Torvanis Ravlok is ready. What to do next:
  - In your DAW, rescan plug-ins: the VST3 is in $HOME/.vst3, the LV2 in $HOME/.lv2.
  - Or open the Standalone app: "$artefacts/Standalone/Torvanis Ravlok"
  - Listen to the demo renders in out/: demo-dry.wav (the loop as it goes in),
    demo-processed.wav (through the plug-in), demo-bus-glue.wav (factory preset Bus Glue).
  - Read the manual: build/manual/Torvanis Ravlok Manual.pdf (the plug-in's help menu opens it too).
  - Render your own files: build/apps/render/ravlok-render --help
EOF
