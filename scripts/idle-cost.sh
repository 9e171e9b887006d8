#!/usr/bin/env bash
# Measures what the editor costs while nothing plays: the Standalone app under
# a virtual X display (software OpenGL), at each size with the animation on
# and off, as the share of one core its process uses over a quiet stretch.
# Also prints the process's resident memory at the end of that stretch, and
# the CPU time and wall time from the start to the editor's first drawn frame
# (the first time the window shows more than one flat colour, looked for every
# 50 ms, so the figures can be late by that much).
#
#   scripts/idle-cost.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
seconds=${2:-10}
app="$build/TorvanisRavlok_artefacts/Release/Standalone/Torvanis Ravlok"

if [ ! -x "$app" ]; then
    echo "idle-cost: $app is not built" >&2
    exit 1
fi

if [ -z "${DISPLAY:-}" ] || [ "${IDLE_COST_IN_XVFB:-}" != 1 ]; then
    exec env IDLE_COST_IN_XVFB=1 xvfb-run -a -s "-screen 0 2560x1700x24" "$0" "$@"
fi

ticks() # pid -> user + system clock ticks so far
{
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

hz=$(getconf CLK_TCK)
printf '%-8s %-10s %-18s %-14s %-24s %s\n' size animation "share of one core" "resident MB" "CPU s to first frame" "wall s to first frame"

now() { date +%s.%N; }

window_shows_a_picture() # window id -> true once it holds more than a flat colour
{
    local deviation
    deviation=$(import -window "$1" -colorspace gray -format '%[fx:standard_deviation]' info: 2> /dev/null) || return 1
    awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }'
}

for size in 1 2 3; do
    for animation in 0 1; do
        home=$(mktemp -d)
        settings="$home/config/Torvanis/Torvanis Ravlok"
        mkdir -p "$settings"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<settings>\n  <gui size="%s" enable_animation="%s" show_welcome_screen="0"/>\n</settings>\n' \
            "$size" "$animation" > "$settings/plugin.settings"

        started=$(now)
        HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$app" > "$home/app.log" 2>&1 &
        pid=$!

        # Start-up is not idle: wait for the window and its first frame, then
        # let it settle.
        window=""
        first_cpu="-" first_wall="-"
        for _ in $(seq 1 600); do
            if [ -z "$window" ]; then
                window=$(xdotool search --pid "$pid" --name '^Torvanis Ravlok$' 2> /dev/null | head -n 1 || true)
            fi
            if [ -n "$window" ] && window_shows_a_picture "$window"; then
                first_cpu=$(awk -v t="$(ticks "$pid")" -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }')
                first_wall=$(awk -v a="$started" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
                break
            fi
            sleep 0.05
        done
        sleep 5

        before=$(ticks "$pid")
        sleep "$seconds"
        after=$(ticks "$pid")
        resident=$(awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")

        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
        rm -rf "$home"

        case $size in 1) name=Small ;; 2) name=Medium ;; *) name=Large ;; esac
        case $animation in 0) state=off ;; *) state=on ;; esac
        share=$(awk "BEGIN { printf \"%.1f %%\", 100 * ($after - $before) / ($hz * $seconds) }")
        printf '%-8s %-10s %-18s %-14s %-24s %s\n' "$name" "$state" "$share" "$resident" "$first_cpu" "$first_wall"
    done
done
