#!/usr/bin/env bash
# Starts the Standalone app under a virtual X display and takes a screenshot of
# its real window at each editor size: build/screenshots/ravlok-{small,medium,large}.png,
# plus ravlok-welcome.png of the first start (welcome card shown), the help
# line, the Filter's value bubble at the Small size, the open help, settings
# and save menus, the load dialog, the MIDI-learn overlay (and that Cancel closes it) and the A/B toggle switched
# to B by a click.
# Fails if the window does not appear, a screenshot is blank, or the overlay
# is not on screen over the OpenGL surface.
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

scale_of() # sizeId (first-start opens at the default, Medium)
{
    case $1 in
        1) echo 0.4 ;;
        3) echo 0.5 ;;
        *) echo 0.43 ;;
    esac
}

window_geometry() # window -> "absoluteX absoluteY width height", or nothing
{
    xwininfo -id "$1" 2> /dev/null | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { if (w != "") print x, y, w, h }'
}

# Moves the pointer to a point of the editor given in design units. The
# editor's own position comes from the window tree: the OpenGL surface is a
# child window of exactly the editor's size. Without it, the editor is taken
# to fill the bottom of the window, centred. A move that lands outside the
# window (it was still being laid out) is tried again.
hover() # window editorWidth editorHeight sizeId designX designY
{
    local window=$1 editorWidth=$2 editorHeight=$3 size=$4 designX=$5 designY=$6
    local scale
    scale=$(scale_of "$size")

    for _ in $(seq 1 20); do
        local winX winY width height
        read -r winX winY width height <<< "$(window_geometry "$window")"
        local origin
        origin=$(xwininfo -tree -id "$window" 2> /dev/null \
            | awk -v size="${editorWidth}x${editorHeight}" '$0 ~ " " size "[+-]" { print $NF; exit }')
        local editorX editorY
        if [[ "$origin" =~ ^\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
            editorX=${BASH_REMATCH[1]}
            editorY=${BASH_REMATCH[2]}
        else
            editorX=$((winX + (width - editorWidth) / 2))
            editorY=$((winY + height - editorHeight))
        fi

        local x y
        x=$(awk "BEGIN { print int($editorX + $designX * $scale) }")
        y=$(awk "BEGIN { print int($editorY + $designY * $scale) }")

        if [ "$x" -ge "$winX" ] && [ "$y" -ge "$winY" ] && [ "$x" -lt $((winX + width)) ] && [ "$y" -lt $((winY + height)) ]; then
            xdotool mousemove -- "$x" "$y"
            local at
            at=$(xdotool getmouselocation --shell 2> /dev/null | awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } END { print x, y }')
            [ "$at" = "$x $y" ] && return 0
        fi

        sleep 0.5
    done

    echo "screenshots: could not place the pointer inside the window" >&2
    return 1
}

shoot() # name sizeId showWelcome [hoverX hoverY, in design units [action]]
{
    local name=$1 size=$2 welcome=$3 hoverX=${4:-} hoverY=${5:-} action=${6:-}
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

    # The window is found by name before it has its final size: wait until it
    # holds the editor (design size times the size's scale) and stops changing.
    local editorWidth editorHeight
    editorWidth=$(awk "BEGIN { print int(2234 * $(scale_of "$size")) }")
    editorHeight=$(awk "BEGIN { print int(1532 * $(scale_of "$size")) }")
    local geometry="" previous="" settled=no width height
    for _ in $(seq 1 60); do
        geometry=$(window_geometry "$window")
        if [ -n "$geometry" ] && [ "$geometry" = "$previous" ]; then
            read -r _ _ width height <<< "$geometry"
            if [ "$width" -ge "$editorWidth" ] && [ "$height" -ge "$editorHeight" ]; then
                settled=yes
                break
            fi
        fi
        previous=$geometry
        sleep 0.5
    done

    if [ "$settled" != yes ]; then
        kill "$pid" 2> /dev/null || true
        echo "screenshots: the window never reached the editor's ${editorWidth}x${editorHeight} (last: ${geometry:-none}) ($name)" >&2
        cat "$home/app.log" >&2
        exit 1
    fi

    sleep 2 # let the editor draw its first frames

    if [ -n "$hoverX" ]; then
        hover "$window" "$editorWidth" "$editorHeight" "$size" "$hoverX" "$hoverY"
        sleep 1
    fi

    # Menus are windows of their own: such pictures are cut from the screen.
    local capture=(import -window "$window")
    case "$action" in
        midi-learn | midi-learn-cancel) # the power button's menu, then its last item, "MIDI learn..."
            xdotool click 3
            sleep 1
            xdotool key Up Return
            sleep 1
            if [ "$action" = midi-learn-cancel ]; then # the overlay's Cancel, bottom left
                hover "$window" "$editorWidth" "$editorHeight" "$size" 109 1165
                xdotool click 1
                sleep 1
            fi
            ;;
        click) # a plain click where the pointer rests; the window is shot after it
            xdotool click 1
            sleep 1
            ;;
        menu)
            xdotool click 1
            sleep 1
            local winX winY width height
            read -r winX winY width height <<< "$(window_geometry "$window")"
            capture=(import -window root -crop "${width}x${height}+${winX}+${winY}" +repage)
            ;;
    esac

    # A window that has only just been mapped may not have drawn yet.
    local spread=0
    for _ in $(seq 1 20); do
        rm -f "$out/$name.png"
        "${capture[@]}" "$out/$name.png" 2> /dev/null || true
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
shoot ravlok-filter-bubble 1 0 669 1258 # Small, the pointer on the Filter's right thumb: its value bubble
shoot ravlok-help-menu 2 0 124 66 menu # the help button's menu
shoot ravlok-settings-menu 2 0 58 63 menu
shoot ravlok-preset-menu 2 0 1746 63 menu
shoot ravlok-save-menu 2 0 1814 63 menu
shoot ravlok-midi-learn 2 0 229 277 midi-learn # MIDI learn started from Punch's power button
shoot ravlok-midi-learn-cancelled 2 0 229 277 midi-learn-cancel
shoot ravlok-compare 2 0 1528 67 click # the A/B toggle, clicked over to B, with its help line

# The MIDI-learn overlay must be on screen over the OpenGL surface: it dims
# the whole panel, so the picture is clearly darker than the plain one.
brightness() { convert "$1" -colorspace Gray -format "%[fx:mean]" info:; }
plain=$(brightness "$out/ravlok-medium.png")
learning=$(brightness "$out/ravlok-midi-learn.png")
if ! awk "BEGIN { exit !($learning < 0.7 * $plain) }"; then
    echo "screenshots: the MIDI-learn overlay is not on screen (brightness $learning against $plain)" >&2
    exit 1
fi
cancelled=$(brightness "$out/ravlok-midi-learn-cancelled.png")
if ! awk "BEGIN { exit !($cancelled > 0.9 * $plain) }"; then
    echo "screenshots: Cancel did not close the MIDI-learn overlay (brightness $cancelled against $plain)" >&2
    exit 1
fi
echo "screenshots: MIDI-learn overlay on screen and closed by Cancel (brightness $learning, $cancelled against $plain)"

# The editor with the demo loop playing hot through the processor (off screen).
"$build/apps/editor-shots/ravlok-editor-shots" "$out"
