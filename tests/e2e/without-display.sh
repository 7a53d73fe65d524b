#!/usr/bin/env bash
# Without a graphical session, or with one that does not answer, the launcher says so in one
# line, points at `orvik query`, and exits 2; so does `make run`.
# Usage: without-display.sh ORVIK_BINARY RUN_SCRIPT
set -uo pipefail
orvik="$1"
run="$2"

# expect_one_line WHAT COMMAND...: COMMAND exits 2 with one line that contains WHAT and points at
# `orvik query`.
expect_one_line() {
  local what="$1"; shift
  local out status
  out="$("$@" 2>&1)"
  status=$?
  [ "$status" -eq 2 ] || { echo "$*: exit status $status, not 2"; exit 1; }
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "$*: not one line: $out"; exit 1; }
  case "$out" in *"$what"*"orvik query"*) ;; *) echo "$*: not '$what' and orvik query: $out"; exit 1 ;; esac
  echo "$out"
}

expect_one_line "no graphical session" env -u DISPLAY -u WAYLAND_DISPLAY "$orvik"
expect_one_line "no graphical session" env -u DISPLAY -u WAYLAND_DISPLAY bash "$run" "$orvik"
# A display nothing serves: neither an X server nor a compositor answers.
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
expect_one_line "does not answer (no X server on DISPLAY=:4093)" \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4093 "$orvik"
expect_one_line "no compositor on WAYLAND_DISPLAY=wayland-42" \
  env -u QT_QPA_PLATFORM DISPLAY=:4093 WAYLAND_DISPLAY=wayland-42 XDG_RUNTIME_DIR="$runtime" bash "$run" "$orvik"
