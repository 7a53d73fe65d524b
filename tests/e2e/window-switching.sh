#!/usr/bin/env bash
# Other applications' windows through the palette, on openbox with real windows: `orvik query`
# lists them only from a running launcher, an application with a window says "Running" and
# Return goes to that window on its own desktop, Shift+Return starts another copy, and a
# window's row brings that window back.
# Usage: window-switching.sh ORVIK_BINARY
set -euo pipefail
orvik="$1"
source "$(dirname "$0")/common.sh"

private_home
# xlogo as an installed application; nothing but its program ties its windows to the entry.
cat >"$work/share/applications/org.example.LogoViewer.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Logo Viewer
Exec=xlogo
ENTRY

palette_visible() { xdotool search --onlyvisible --name '^Orvik$'; }
palette_hidden() { ! palette_visible; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//'; }
active_is() { [ "$(active_window)" = "$(printf '0x%x' "$1")" ]; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | sed 's/.*= //'; }
logo_windows() { xdotool search --class '^XLogo$' | wc -l; }

# Starts `program` with `title` and sets `client` to its window once openbox manages it.
start_client() {
  "$1" -title "$2" -geometry 300x200+100+100 >/dev/null 2>&1 &
  pids+=($!)
  wait_for 30 xdotool search --name "^$2\$" || fail "$1 $2 did not appear"
  client=$(xdotool search --name "^$2\$" | head -1)
  wait_for 30 bash -c "xprop -root _NET_CLIENT_LIST | grep -q $(printf '0x%x' "$client")" ||
    fail "openbox does not manage $2"
}

# Checks a query's JSON with a Python expression over `rows`.
rows_say() {  # text, expression, what
  "$orvik" query --json -- "$1" >"$work/query.json" || fail "query '$1' failed"
  /usr/bin/python3 - "$work/query.json" "$2" <<'PY' || fail "$3: $(cat "$work/query.json")"
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
sys.exit(0 if eval("(" + sys.argv[2] + ")") else 1)
PY
  echo "ok: $3"
}

start_client xlogo "far logo"
far=$client
wmctrl -i -r "$far" -t 1
start_client xclock "a clock"
clock=$client

rows_say "far logo" 'not any(r["kind"] == "window" for r in rows)' \
  "a query without a launcher lists no windows"
rows_say "logo viewer" 'rows[0]["subtitle"] is None' "and says nothing of running"

"$orvik" --verbose >"$work/orvik.log" 2>&1 &
pids+=($!)
wait_for 30 test -S "$XDG_RUNTIME_DIR/orvik-$(id -u)" || fail "Orvik did not start"

rows_say "far logo" \
  'rows[0]["kind"] == "window" and rows[0]["title"] == "far logo" and
   rows[0]["subtitle"] == "Window \u00b7 desktop 2 \u00b7 Logo Viewer" and
   rows[0]["id"] == "window:org.example.LogoViewer.desktop"' \
  "a running launcher lists the window, its desktop and its application"
rows_say "logo viewer" \
  'rows[0]["kind"] == "app" and rows[0]["subtitle"] == "Running" and
   any(r["kind"] == "window" and r["title"] == "far logo" for r in rows)' \
  "the application with a window is running"
rows_say "a clock" 'any(r["kind"] == "window" and r["title"] == "a clock" for r in rows)' \
  "a window no desktop entry claims is listed too"

# Types `text` into the palette summoned over `window`, then presses `keys`.
choose() {  # window, text, keys
  xdotool set_desktop 0
  wait_for 30 bash -c "[ \"\$(xprop -root _NET_CURRENT_DESKTOP | sed 's/.*= //')\" = 0 ]" ||
    fail "openbox did not go back to the first desktop"
  xdotool windowactivate --sync "$1"
  xdotool key alt+space
  wait_for 30 palette_visible || fail "Alt+Space did not show the palette"
  xdotool type --delay 20 "$2"
  xdotool key "$3"
  wait_for 30 palette_hidden || fail "$3 did not hide the palette"
}

choose "$clock" "logo viewer" Return
wait_for 30 active_is "$far" || fail "Return on the running application did not reach its window"
[ "$(current_desktop)" = 1 ] || fail "openbox is on desktop $(current_desktop), not the window's"
[ "$(logo_windows)" = 1 ] || fail "Return started another copy"
grep -q "Switching to Logo Viewer" "$work/orvik.log" || fail "the switch was not logged"
echo "ok: Return on a running application switches to its window on the other desktop"

choose "$clock" "logo viewer" shift+Return
wait_for 30 bash -c "[ \$(xdotool search --class '^XLogo\$' | wc -l) = 2 ]" ||
  fail "Shift+Return did not start another copy"
echo "ok: Shift+Return starts another copy"

choose "$clock" "far logo" Return
wait_for 30 active_is "$far" || fail "Return on the window's row did not reach the window"
[ "$(current_desktop)" = 1 ] || fail "openbox is on desktop $(current_desktop), not the window's"
echo "ok: a window's row focuses it"

# A switch counts as a launch, as does the copy started.
/usr/bin/python3 - "$XDG_DATA_HOME/Orvik/stats.json" <<'PY' || fail "launches: $(cat "$XDG_DATA_HOME/Orvik/stats.json")"
import json, sys
usage = json.load(open(sys.argv[1]))["usage"]
sys.exit(0 if usage["org.example.LogoViewer.desktop"]["count"] == 2 else 1)
PY
echo "window switching end-to-end: ok"
