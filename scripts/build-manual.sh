#!/usr/bin/env bash
# Builds the user manual (docs/manual/manual.md) into a PDF with pandoc and
# WeasyPrint, offline.
#
#   scripts/build-manual.sh            writes build/manual/Torvanis Ravlok Manual.pdf
#   scripts/build-manual.sh --install  also installs it where the plug-in's
#                                      "Open manual" looks:
#     Linux: ${XDG_DATA_HOME:-$HOME/.local/share}/Torvanis/Torvanis Ravlok Manual.pdf
#     macOS: /Applications/Torvanis/Torvanis Ravlok Manual.pdf
#
# Screenshots are taken from build/screenshots/ (see the picture references at
# the end of manual.md); any that are missing are left out with a note.
# Every file is written under a temporary name and moved into place when
# complete, so an interrupted build never leaves a half-written PDF behind.
set -euo pipefail

usage() {
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
}

install=0
for arg in "$@"; do
    case "$arg" in
        --install) install=1 ;;
        -h | --help)
            usage
            exit 0
            ;;
        *)
            echo "build-manual: unknown argument \"$arg\"" >&2
            usage >&2
            exit 2
            ;;
    esac
done

root="$(cd "$(dirname "$0")/.." && pwd)"
source_dir="$root/docs/manual"
out_dir="$root/build/manual"
pdf_name="Torvanis Ravlok Manual.pdf"

for tool in pandoc weasyprint; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "build-manual: $tool is not installed; run scripts/install-deps.sh" >&2
        exit 1
    fi
done

version="$(sed -n 's/^project(TorvanisRavlok VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
version="${version:-1.0.1}"

mkdir -p "$out_dir"
partial="$(mktemp "$out_dir/.manual.XXXXXX.pdf")"
messages="$(mktemp)"
trap 'rm -f "$partial" "$messages"' EXIT

# pandoc runs inside docs/manual so that the relative picture paths in the
# text resolve the same way for the missing-picture filter and for the
# embedding; --self-contained puts stylesheet and pictures into the HTML that
# WeasyPrint renders, so nothing is fetched from anywhere.
(
    cd "$source_dir"
    pandoc manual.md \
        --from markdown \
        --to html5 \
        --standalone \
        --self-contained \
        --toc --toc-depth=2 \
        --css manual.css \
        --lua-filter screenshots.lua \
        --metadata date="Version $version" \
        --pdf-engine=weasyprint \
        --pdf-engine-opt=--presentational-hints \
        --output "$partial"
) 2> "$messages" || {
    cat "$messages" >&2
    echo "build-manual: pandoc failed" >&2
    exit 1
}

# pandoc's own default stylesheet carries one property WeasyPrint does not
# know; that warning says nothing about the manual.
grep -v "Ignored \`user-select" "$messages" >&2 || true

chmod 644 "$partial"
mv -f "$partial" "$out_dir/$pdf_name"
rm -f "$messages"
trap - EXIT
echo "build-manual: $out_dir/$pdf_name"

if [ "$install" -eq 1 ]; then
    if [ "$(uname -s)" = "Darwin" ]; then
        dest_dir="/Applications/Torvanis"
    else
        data_home="${XDG_DATA_HOME:-}"
        case "$data_home" in
            /*) ;;
            *) data_home="$HOME/.local/share" ;;
        esac
        dest_dir="$data_home/Torvanis"
    fi

    mkdir -p "$dest_dir"
    staged="$(mktemp "$dest_dir/.manual.XXXXXX.pdf")"
    trap 'rm -f "$staged"' EXIT
    cp "$out_dir/$pdf_name" "$staged"
    chmod 644 "$staged"
    mv -f "$staged" "$dest_dir/$pdf_name"
    trap - EXIT
    echo "build-manual: installed $dest_dir/$pdf_name"
fi
