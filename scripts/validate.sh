#!/usr/bin/env bash
# Runs the host validators on the built bundles: lv2_validate (the LV2
# specification's own checker) on the LV2's metadata, pluginval at strictness
# 10 on the VST3 and the LV2 (under Xvfb, so its editor tests run too) and
# Steinberg's vst3-validator with its extensive tests on the VST3. Fails if
# any reports a failure, and prints the validator's failed lines.
#
#   scripts/validate.sh [BUILD_DIR]
#
# The validators are found in RAVLOK_VALIDATORS (default: ../shared/tools next
# to the checkout, or next to the local checkout this one was cloned from).
# Without that folder the step says so and is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
tools=${RAVLOK_VALIDATORS:-../shared/tools}

# A clone made from a local checkout (as CI makes one) finds the tools next
# to the checkout it came from.
if [ -z "${RAVLOK_VALIDATORS:-}" ] && [ ! -d "$tools" ]; then
    origin=$(git config --get remote.origin.url 2> /dev/null || true)
    if [ -n "$origin" ] && [ -d "$origin/../shared/tools" ]; then
        tools="$origin/../shared/tools"
    fi
fi
artefacts="$build/TorvanisRavlok_artefacts/Release"
vst3="$artefacts/VST3/Torvanis Ravlok.vst3"
lv2="$artefacts/LV2/Torvanis Ravlok.lv2"

# lv2_validate hands its file names to sord_validate split at spaces and
# skips what it then cannot open without saying so: it validates a copy of
# the bundle's metadata at a path without spaces, and must have read all
# three files, and find no error.
if [ ! -d "$lv2" ]; then
    echo "validate: $lv2 is not built" >&2
    exit 1
fi
if ! command -v lv2_validate > /dev/null || ! command -v sord_validate > /dev/null; then
    echo "validate: lv2_validate is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
ttl=$(mktemp -d)
cp "$lv2"/*.ttl "$ttl/"
lv2log="$ttl/lv2_validate.log"
(cd "$ttl" && lv2_validate manifest.ttl dsp.ttl ui.ttl) > "$lv2log" 2>&1 || true
lv2summary=$(grep -E "^Found [0-9]+ errors? among" "$lv2log" | tail -n 1 || true)
found=$(sed -nE 's/^Found ([0-9]+) errors? among.*/\1/p' <<< "$lv2summary")
counted=$(sed -nE 's/^Found [0-9]+ errors? among ([0-9]+) files.*/\1/p' <<< "$lv2summary")
# LV2's own schema files with our manifest alone count two fewer when all three of ours were read.
alone=$(cd "$ttl" && lv2_validate manifest.ttl 2>&1 | sed -nE 's/^Found [0-9]+ errors? among ([0-9]+) files.*/\1/p' || true)
if [ "$found" = "0" ] && ! grep -q "Skipping file $ttl" "$lv2log" \
    && [ -n "$counted" ] && [ "$counted" = "$((${alone:-0} + 2))" ]; then
    echo "validate: lv2_validate passed: $lv2summary"
    rm -rf "$ttl"
else
    echo "validate: lv2_validate FAILED: ${lv2summary:-no summary} (${counted:-?} files, ${alone:-?} without ours)" >&2
    grep -v "^Skipping file /usr" "$lv2log" | head -n 60 >&2
    rm -rf "$ttl"
    exit 1
fi

if [ ! -x "$tools/pluginval" ] || [ ! -x "$tools/vst3-validator" ]; then
    echo "validate: no pluginval and vst3-validator in $tools (set RAVLOK_VALIDATORS): skipped"
    exit 0
fi

for bundle in "$vst3" "$lv2"; do
    if [ ! -d "$bundle" ]; then
        echo "validate: $bundle is not built" >&2
        exit 1
    fi
done

# The validators open the editor and write settings: give them a home of
# their own, so nothing of the user's is read or touched.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data"
isolated=(env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data")

failed=0

run_pluginval() # label bundle
{
    local label=$1 bundle=$2 log="$scratch/pluginval-$1.log" start=$SECONDS
    if "${isolated[@]}" xvfb-run -a "$tools/pluginval" --strictness-level 10 --validate-in-process \
        --validate "$bundle" > "$log" 2>&1; then
        echo "validate: pluginval $label passed at strictness 10 ($((SECONDS - start)) s)"
    else
        echo "validate: pluginval $label FAILED at strictness 10; its failed lines:" >&2
        grep -E -i "fail|!!!|error|exception|crash" "$log" | head -n 40 >&2 || tail -n 40 "$log" >&2
        failed=1
    fi
}

run_pluginval VST3 "$vst3"
run_pluginval LV2 "$lv2"

log="$scratch/vst3-validator.log"
start=$SECONDS
status=0
"${isolated[@]}" "$tools/vst3-validator" -e "$vst3" > "$log" 2>&1 || status=$?
summary=$(grep -E "tests passed|tests failed" "$log" | tail -n 1 || true)

if [ "$status" -eq 0 ] && ! grep -q "\[Failed\]" "$log"; then
    echo "validate: vst3-validator passed: ${summary:-no summary} ($((SECONDS - start)) s)"
else
    echo "validate: vst3-validator FAILED (exit $status): ${summary:-no summary}; its failed lines:" >&2
    grep -B2 -E "\[Failed\]|ERROR" "$log" | head -n 40 >&2 || tail -n 40 "$log" >&2
    failed=1
fi

exit "$failed"
