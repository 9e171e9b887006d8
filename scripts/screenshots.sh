#!/usr/bin/env bash
# Starts the Standalone app under a virtual X display and takes a screenshot of
# its real window at each editor size: build/screenshots/ravlok-{small,medium,large}.png,
# plus ravlok-welcome.png of the first start (welcome card shown).
# Fails if the window does not appear or a screenshot is blank.
#
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
app="$build/TorvanisRavlok_artefacts/Release/Standalone/Torvanis Ravlok"
out="$build/screenshots"
mkdir -p "$out"

if [ ! -x "$app" ]; then
    echo "screenshots: $app is not built" >&2
    exit 1
fi

if [ -z "${DISPLAY:-}" ] || [ "${SCREENSHOTS_IN_XVFB:-}" != 1 ]; then
    exec env SCREENSHOTS_IN_XVFB=1 xvfb-run -a -s "-screen 0 2560x1700x24" "$0" "$@"
fi

shoot() # name sizeId showWelcome [hoverX hoverY, in design units]
{
    local name=$1 size=$2 welcome=$3 hoverX=${4:-} hoverY=${5:-}
    local home
    home=$(mktemp -d)
    local settings="$home/config/Torvanis/Torvanis Ravlok"
    mkdir -p "$settings"

    if [ "$size" != first-start ]; then
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<settings>\n  <gui size="%s" enable_animation="0" show_welcome_screen="%s"/>\n</settings>\n' \
            "$size" "$welcome" > "$settings/plugin.settings"
    fi

    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$app" > "$home/app.log" 2>&1 &
    local pid=$! window=""

    for _ in $(seq 1 60); do
        sleep 0.5
        window=$(xwininfo -root -tree 2>/dev/null | grep '"Torvanis Ravlok"' | awk '{print $1}' | head -n 1 || true)
        [ -n "$window" ] && break
    done

    if [ -z "$window" ]; then
        kill "$pid" 2> /dev/null || true
        echo "screenshots: the window did not appear ($name)" >&2
        cat "$home/app.log" >&2
        exit 1
    fi

    sleep 2 # let the editor draw its first frames

    if [ -n "$hoverX" ]; then
        # The editor sits at the bottom of the window, below the app's own bars;
        # Medium is the design size times 0.43.
        local geometry width height
        geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
        width=${geometry% *}
        height=${geometry#* }
        local x y
        x=$(awk "BEGIN { print int(($width - 960) / 2 + $hoverX * 0.43) }")
        y=$(awk "BEGIN { print int($height - 658 - 1 + $hoverY * 0.43) }")
        xdotool mousemove --window "$window" "$x" "$y"
        sleep 1
    fi

    # A window that has only just been mapped may not have drawn yet.
    local spread=0
    for _ in $(seq 1 20); do
        rm -f "$out/$name.png"
        import -window "$window" "$out/$name.png" 2> /dev/null || true
        spread=0
        [ -s "$out/$name.png" ] && spread=$(convert "$out/$name.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
        awk "BEGIN { exit !($spread >= 0.02) }" && break
        sleep 1
    done

    local running=yes
    kill -0 "$pid" 2> /dev/null || running=no
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true

    if awk "BEGIN { exit !($spread < 0.02) }"; then
        echo "screenshots: $name.png is blank (spread $spread; app still running: $running)" >&2
        cat "$home/app.log" >&2
        rm -rf "$home"
        exit 1
    fi

    rm -rf "$home"

    echo "screenshots: $out/$name.png ($(identify -format '%wx%h' "$out/$name.png"))"
}

shoot ravlok-small 1 0
shoot ravlok-medium 2 0
shoot ravlok-large 3 0
shoot ravlok-welcome first-start 1
shoot ravlok-help-line 2 0 279 439 # the pointer resting on the Punch knob

# The editor with the demo loop playing hot through the processor (off screen).
"$build/apps/editor-shots/ravlok-editor-shots" "$out"
