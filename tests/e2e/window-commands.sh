#!/usr/bin/env bash
# "Center Window" and "Almost Maximize Window" through the palette, on a desktop of two monitors
# with a dock reserving the bottom of the first: each frame must land where the geometry says, to
# the pixel, on either monitor, for a maximized window and for one wider than its monitor.
# Run by with-desktop.sh with --monitors 1440x900+0+0,1280x1024+1440+0 and openbox.
# Usage: window-commands.sh ORVIK_BINARY DESKTOP_TOOL
set -euo pipefail
orvik="$1"
tool="$2"
source "$(dirname "$0")/common.sh"

private_home windowActionsEnabled=true

# The usable areas: the first monitor less the dock's 30 rows, the second one whole.
left_area="0 0 1440 870"
right_area="1440 0 1280 1024"
"$tool" dock 0 870 1440 30 bottom >"$work/dock.id" &
pids+=($!)
wait_for 10 test -s "$work/dock.id" || fail "the dock did not start"

"$orvik" --verbose >"$work/orvik.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/orvik-$(id -u)" || fail "Orvik did not start"

palette_visible() { xdotool search --onlyvisible --name '^Orvik$'; }
palette_hidden() { ! palette_visible; }

# Starts xlogo with the title $1 at geometry $2 and sets `client` to its window once the window
# manager has framed it.
start_client() {
  xlogo -title "$1" -geometry "$2" >/dev/null 2>&1 &
  pids+=($!)
  wait_for 10 xdotool search --name "^$1\$" || fail "xlogo $1 did not appear"
  client=$(xdotool search --name "^$1\$" | head -1)
  wait_for 10 extents "$client" || fail "openbox did not frame $1"
}

extents() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '= '; }

# The visible frame of a window: "x y width height", the client area read with xwininfo and the
# decorations (left, right, top, bottom) from _NET_FRAME_EXTENTS.
frame() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  xwininfo -id "$1" | awk -v e="$extents" '
    BEGIN { split(e, d, " ") }
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^  Width/ { w = $NF } /^  Height/ { h = $NF }
    END { print x - d[1], y - d[3], w + d[1] + d[2], h + d[3] + d[4] }'
}

frame_is() { [ "$(frame "$1")" = "$2" ]; }

# Where the geometry puts a frame of size (w, h) in area (x y w h), halves rounded away from 0.
centred() {
  awk -v a="$1" -v w="$2" -v h="$3" 'function r(v) { return v < 0 ? -int(-v + 0.5) : int(v + 0.5) }
    BEGIN { split(a, u, " "); x = u[1] + (u[3] - w) * 0.5; y = u[2] + (u[4] - h) * 0.5
            if (x < u[1]) x = u[1]; if (y < u[2]) y = u[2]; print r(x), r(y), w, h }'
}
almost_maximized() {
  awk -v a="$1" 'BEGIN { split(a, u, " "); print u[1] + 12, u[2] + 12, u[3] - 24, u[4] - 24 }'
}

# Runs a command on $1 through the palette, the way a user does.
run_command() {
  xdotool windowactivate --sync "$1"
  xdotool key alt+space
  wait_for 5 palette_visible || fail "Alt+Space did not show the palette"
  xdotool type --delay 20 "$2"
  xdotool key Return
  wait_for 5 palette_hidden || fail "Return did not hide the palette"
}

check() {  # window, command, expected frame, what
  run_command "$1" "$2"
  wait_for 10 frame_is "$1" "$3" || fail "$4: frame $(frame "$1"), expected $3"
  echo "ok: $4: $3"
}

size_of() { frame "$1" | awk '{ print $3, $4 }'; }

start_client first-monitor 800x600+100+50
left=$client
read -r w h <<<"$(size_of "$left")"
check "$left" "center window" "$(centred "$left_area" "$w" "$h")" "centred on the first monitor"
check "$left" "almost maximize" "$(almost_maximized "$left_area")" \
  "almost maximized on the first monitor"

start_client second-monitor 600x400+1500+500
right=$client
read -r w h <<<"$(size_of "$right")"
check "$right" "center window" "$(centred "$right_area" "$w" "$h")" "centred on the second monitor"
check "$right" "almost maximize" "$(almost_maximized "$right_area")" \
  "almost maximized on the second monitor"

# A maximized window first gets its normal frame back: centring keeps that frame's size.
start_client maximized 500x300+200+200
maximized=$client
read -r w h <<<"$(size_of "$maximized")"
maximize() {
  "$tool" maximize "$1"
  wait_for 10 bash -c "xprop -id $1 _NET_WM_STATE | grep -q MAXIMIZED_HORZ" ||
    fail "the window was not maximized"
}
maximize "$maximized"
check "$maximized" "center window" "$(centred "$left_area" "$w" "$h")" "a maximized window centred"
maximize "$maximized"
check "$maximized" "almost maximize" "$(almost_maximized "$left_area")" \
  "a maximized window almost maximized"
xprop -id "$maximized" _NET_WM_STATE | grep -q MAXIMIZED && fail "the window is still maximized"

start_client wider-than-its-monitor 1500x700+1450+100
wide=$client
read -r w h <<<"$(size_of "$wide")"
expected=$(centred "$right_area" "$w" "$h")
[ "${expected%% *}" = 1440 ] || fail "the wide window is not wider than the second monitor"
check "$wide" "center window" "$expected" "a window wider than its monitor centred"

grep -E '^.*(Center Window|Almost Maximize Window): ' "$work/orvik.log" || true
echo "window commands end-to-end: ok"
