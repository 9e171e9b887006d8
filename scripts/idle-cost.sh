#!/usr/bin/env bash
# Measures what the editor costs while nothing plays: the Standalone app under
# a virtual X display (software OpenGL), at each size with the animation on
# and off, as the share of one core its process uses over a quiet stretch.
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
printf '%-8s %-10s %s\n' size animation "share of one core"

for size in 1 2 3; do
    for animation in 0 1; do
        home=$(mktemp -d)
        settings="$home/config/Torvanis/Torvanis Ravlok"
        mkdir -p "$settings"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<settings>\n  <gui size="%s" enable_animation="%s" show_welcome_screen="0"/>\n</settings>\n' \
            "$size" "$animation" > "$settings/plugin.settings"

        HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$app" > "$home/app.log" 2>&1 &
        pid=$!

        # Start-up is not idle: wait for the window, then for its first frames.
        for _ in $(seq 1 60); do
            sleep 0.5
            xwininfo -root -tree 2> /dev/null | grep -q '"Torvanis Ravlok"' && break
        done
        sleep 5

        before=$(ticks "$pid")
        sleep "$seconds"
        after=$(ticks "$pid")

        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
        rm -rf "$home"

        case $size in 1) name=Small ;; 2) name=Medium ;; *) name=Large ;; esac
        case $animation in 0) state=off ;; *) state=on ;; esac
        printf '%-8s %-10s %s\n' "$name" "$state" "$(awk "BEGIN { printf \"%.1f %%\", 100 * ($after - $before) / ($hz * $seconds) }")"
    done
done
