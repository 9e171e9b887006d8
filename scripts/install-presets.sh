#!/bin/sh
# Installs the factory bank into the preset root.
#
#   scripts/install-presets.sh [preset-root]
#
# Without an argument the preset root is the one the plug-in reads:
#   Linux: ${XDG_DATA_HOME:-$HOME/.local/share}/Torvanis/Torvanis Ravlok/Presets
#   macOS: /Library/Audio/Presets/Torvanis/Torvanis Ravlok
# With DESTDIR set (packaging, CMake install), everything goes below it.
#
# Factory files are replaced by the shipped ones; the default preset is only
# installed when there is none, since users may have overwritten it; nothing
# is ever deleted.
set -eu

source_dir="$(cd "$(dirname "$0")/.." && pwd)/presets/factory"

if [ $# -ge 1 ]; then
    root="$1"
elif [ "$(uname -s)" = "Darwin" ]; then
    root="/Library/Audio/Presets/Torvanis/Torvanis Ravlok"
else
    data_home="${XDG_DATA_HOME:-}"
    case "$data_home" in
        /*) ;;
        *) data_home="$HOME/.local/share" ;;
    esac
    root="$data_home/Torvanis/Torvanis Ravlok/Presets"
fi

root="${DESTDIR:-}$root"

if [ ! -d "$source_dir/Factory" ]; then
    echo "install-presets: no factory bank at $source_dir" >&2
    exit 1
fi

mkdir -p "$root"

# Copy file by file so folders the user added next to ours are left alone.
count=0
cd "$source_dir"
list="$(mktemp)"
trap 'rm -f "$list"' EXIT
find Factory -type f -name '*.torvanis' > "$list"
while IFS= read -r file; do
    mkdir -p "$root/$(dirname "$file")"
    cp -f "$file" "$root/$file.part.$$"
    mv -f "$root/$file.part.$$" "$root/$file"
    count=$((count + 1))
done < "$list"

if [ ! -e "$root/Default.torvanis" ]; then
    cp "Default.torvanis" "$root/Default.torvanis"
    echo "install-presets: installed the default preset"
fi

echo "install-presets: $count factory presets in $root"
