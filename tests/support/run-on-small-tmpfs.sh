#!/bin/sh
# Runs a test program with RAVLOK_SMALL_TMPFS naming a 64 KB tmpfs of its own,
# so that tests can fill a real file system. The tmpfs is mounted in private
# user and mount namespaces: no privileges are needed, and nothing outside
# the program sees it. Exits with 77 (skipped) where namespaces are not allowed.
set -eu

if ! unshare --user --map-root-user --mount true 2> /dev/null; then
    echo "user and mount namespaces are not available here: skipped"
    exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/ravlok-small-tmpfs.XXXXXX")
trap 'rmdir "$dir"' EXIT

status=0
unshare --user --map-root-user --mount sh -c '
    dir=$1
    shift
    mount -t tmpfs -o size=64k,mode=0700 tmpfs "$dir" || exit 77
    RAVLOK_SMALL_TMPFS=$dir exec "$@"' sh "$dir" "$@" || status=$?
exit $status
