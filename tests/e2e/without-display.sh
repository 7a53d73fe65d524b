#!/usr/bin/env bash
# Without a graphical session the launcher says so in one line, points at `orvik query`, and
# exits 2.
set -uo pipefail
out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" 2>&1)"
status=$?
[ "$status" -eq 2 ] || { echo "exit status $status, not 2"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "not one line: $out"; exit 1; }
case "$out" in *"orvik query"*) ;; *) echo "no pointer to orvik query: $out"; exit 1 ;; esac
