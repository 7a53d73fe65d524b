#!/usr/bin/env bash
# The launcher under Wayland as a sway user meets it: sway's configuration binds Alt+Space to
# `orvik toggle`; the shortcut shows the palette with the keyboard, "2+2" and Return copy 4, and
# another application's window on another workspace is a row whose Return goes there.
# sway runs headless and refuses to run as root, so under root both run as an unprivileged
# account (created when missing) from copies in a folder of their own.
# Usage: sway.sh ORVIK_BINARY
set -euo pipefail
orvik_built="$1"

for tool in sway swaymsg wtype wl-paste python3; do
  command -v "$tool" >/dev/null || { echo "sway.sh: $tool is not installed" >&2; exit 1; }
done

source "$(dirname "$0")/sway-session.sh" sway
keyboard_writer=""
before_cleanup() { if [ -n "$keyboard_writer" ]; then exec 7>&-; fi; }

home="$work/home"
run="$work/run"
mkdir -p "$home/.config/Orvik" "$home/.local/share/applications" "$work/bin"
mkdir -m 0700 "$run"
cp "$orvik_built" "$work/bin/orvik"
# orvik hands the launcher itself to orvik-desktop, which it finds beside it.
cp "$(dirname "$orvik_built")/orvik-desktop" "$work/bin/orvik-desktop"
orvik="$work/bin/orvik"
# The rates feed points at a closed loopback port: nothing leaves the machine.
printf '[General]\nratesFeedBase=http://127.0.0.1:9\n' >"$home/.config/Orvik/Orvik.conf"
chown -R "$owner" "$home" "$run" "$work/bin"
chown "$owner" "$work"

environment=(
  "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$home/.config"
  XDG_DATA_HOME="$home/.local/share" XDG_DATA_DIRS="$work/share" PATH="/usr/bin:/bin"
  LANG=C.UTF-8
)
start_sway "output HEADLESS-1 resolution 1440x900
xwayland enable
bindsym Mod1+space exec $orvik toggle" "${environment[@]}"

# A user's keyboard never goes away; each wtype run adds a virtual one and removes it after, and
# the palette would lose the keyboard with the last one. One stays for the whole test.
mkfifo "$work/keyboard"
chmod 666 "$work/keyboard"
user_run wtype - <"$work/keyboard" >"$work/keyboard.log" 2>&1 &
pids+=($!)
exec 7>"$work/keyboard"
keyboard_writer=yes

user_run env QT_QPA_PLATFORM=wayland "$orvik" >"$work/orvik.log" 2>&1 &
pids+=($!)
wait_for 20 test -S "$run/orvik-$(id -u "$owner")" || fail "orvik never became ready"

# The palette's window in sway's tree: "<visible> <focused>".
palette_state() {
  user_run swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("app_id") == "org.orvik.Orvik" and node.get("name") == "Orvik":
        print(node.get("visible"), node.get("focused"))
        break
'
}
palette_focused() { [ "$(palette_state)" = "True True" ]; }
palette_hidden() { [ "$(palette_state)" != "True True" ] && [ "$(palette_state)" != "True False" ]; }
clipboard_is() { [ "$(user_run wl-paste --no-newline 2>/dev/null)" = "$1" ]; }

user_run wtype -M alt -k space -m alt
wait_for 10 palette_focused || fail "Alt+Space did not show the palette with the keyboard ($(palette_state))"
user_run wtype -d 30 "2+2"
user_run wtype -k Return
wait_for 10 palette_hidden || fail "Return did not hide the palette"
wait_for 10 clipboard_is 4 || fail "the clipboard holds '$(user_run wl-paste 2>&1)', not 4"

# Summoned again, it takes the keyboard again; Escape on an empty query hides it.
user_run wtype -M alt -k space -m alt
wait_for 10 palette_focused || fail "Alt+Space did not show the palette a second time"
user_run wtype -k Escape
wait_for 10 palette_hidden || fail "Escape did not hide the palette"

# Another application's window on another workspace: the launcher lists it through sway's IPC,
# and Return on its row goes there.
focused_view() {
  user_run swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, workspace):
    if node.get("type") == "workspace":
        workspace = node.get("name")
    if node.get("focused"):
        print(node.get("name"), workspace)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, workspace)
walk(json.load(sys.stdin), "")
'
}
focused_is() { [ "$(focused_view)" = "$1" ]; }
user_run swaymsg 'workspace 2' >/dev/null
user_run swaymsg 'exec xlogo -title Elsewhere' >/dev/null
wait_for 30 focused_is "Elsewhere 2" || fail "xlogo did not appear on workspace 2 ($(focused_view))"
user_run swaymsg 'workspace 1' >/dev/null
window_row() {
  user_run "$orvik" query --json Elsewhere | python3 -c '
import json, sys
rows = [r for r in json.load(sys.stdin)["rows"] if r["kind"] == "window"]
sys.exit(0 if any(r["title"] == "Elsewhere" and "2" in (r.get("subtitle") or "") for r in rows) else 1)
'
}
wait_for 20 window_row ||
  fail "the launcher lists no window row for xlogo: $(user_run "$orvik" query --json Elsewhere 2>&1)"

user_run wtype -M alt -k space -m alt
wait_for 10 palette_focused || fail "Alt+Space did not show the palette for the window row"
user_run wtype -d 30 "Elsewhere"
user_run wtype -k Return
wait_for 20 focused_is "Elsewhere 2" ||
  fail "Return on the window row did not focus xlogo on workspace 2 ($(focused_view))"
echo "sway end-to-end: ok"
