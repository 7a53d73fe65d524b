#!/usr/bin/env bash
# The launcher as a user meets it, on a private X server with openbox: the shortcut shows the
# palette, Return copies a calculation and launches an application, `orvik toggle` shows and
# hides it, and a second copy makes the first quit and takes the shortcut over.
# Usage: launcher.sh ORVIK_BINARY
set -euo pipefail
orvik="$1"
source "$(dirname "$0")/common.sh"

private_home
mkdir -p "$work/bin"

marker="$work/launched"
printf '#!/bin/sh\ntouch "%s"\n' "$marker" >"$work/bin/fixture-notes"
chmod +x "$work/bin/fixture-notes"
cat >"$work/share/applications/org.example.Zephyrnotes.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Zephyrnotes
Exec=$work/bin/fixture-notes
Terminal=false
ENTRY
cat >"$work/share/applications/org.example.Calendar.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Calendar
Exec=true
ENTRY

socket="$XDG_RUNTIME_DIR/orvik-$(id -u)"
store="$XDG_DATA_HOME/Orvik"

palette_visible() { xdotool search --onlyvisible --name '^Orvik$'; }
palette_hidden() { ! palette_visible; }
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
alive() { kill -0 "$1" 2>/dev/null; }

start_orvik() {
  "$orvik" >"$work/orvik$1.log" 2>&1 &
  pids+=($!)
}

# The shortcut works once this copy answers on its socket (both are taken in the same step).
start_orvik 1
first=${pids[-1]}
wait_for 30 test -S "$socket" || fail "the first copy never became ready"
wait_for 30 "$orvik" toggle || fail "orvik toggle found no running copy"
wait_for 30 palette_visible || fail "orvik toggle did not show the palette"
"$orvik" toggle
wait_for 30 palette_hidden || fail "orvik toggle did not hide the palette"

xdotool key alt+space
wait_for 30 palette_visible || fail "Alt+Space did not show the palette"
xdotool type --delay 20 "2+2"
xdotool key Return
wait_for 30 palette_hidden || fail "Return did not hide the palette"
wait_for 30 clipboard_is 4 || fail "the clipboard holds '$(xclip -o -selection clipboard 2>&1)', not 4"
wait_for 30 test -s "$store/insights.json" || fail "insights.json was not written"

xdotool key alt+space
wait_for 30 palette_visible || fail "Alt+Space did not show the palette again"
xdotool type --delay 20 "zephyr"
xdotool key Return
wait_for 30 test -e "$marker" || fail "Return did not launch the fixture application"
wait_for 30 test -s "$store/stats.json" || fail "the launch was not recorded"

# A second copy asks the first to quit and takes the shortcut over.
start_orvik 2
second=${pids[-1]}
wait_for 30 gone "$first" || fail "the first copy did not quit"
alive "$second" || fail "the second copy did not keep running"
wait_for 30 "$orvik" toggle || fail "the second copy never answered orvik toggle"
wait_for 30 palette_visible || fail "the second copy did not show the palette"
"$orvik" toggle
wait_for 30 palette_hidden || fail "the second copy did not hide the palette"
xdotool key alt+space
wait_for 30 palette_visible || fail "the second copy did not take the shortcut"
xdotool key Escape
wait_for 30 palette_hidden || fail "Escape on an empty query did not hide the palette"
echo "launcher end-to-end: ok"
