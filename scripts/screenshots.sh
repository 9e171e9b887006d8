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

shoot() # name sizeId showWelcome
{
    local name=$1 size=$2 welcome=$3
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
    import -window "$window" "$out/$name.png"
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    rm -rf "$home"

    local spread
    spread=$(convert "$out/$name.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
    if awk "BEGIN { exit !($spread < 0.02) }"; then
        echo "screenshots: $name.png is blank (spread $spread)" >&2
        exit 1
    fi

    echo "screenshots: $out/$name.png ($(identify -format '%wx%h' "$out/$name.png"))"
}

shoot ravlok-small 1 0
shoot ravlok-medium 2 0
shoot ravlok-large 3 0
shoot ravlok-welcome first-start 1
