#!/usr/bin/env bash
# Other applications' windows on sway, through its IPC socket as Orvik reads it: two X11 windows
# (xlogo on sway's Xwayland) on two workspaces are listed, the one used last first; focusing the
# one on the other workspace switches there, as sway's own tree then shows; a container that is
# gone is refused with sway's reason.
# sway runs headless and refuses to run as root, so under root everything runs as an
# unprivileged account (created when missing) from copies in a folder of its own.
# Usage: sway-windows.sh OPEN_WINDOWS_PROBE
set -euo pipefail
probe_built="$1"

for tool in sway swaymsg Xwayland xlogo python3; do
  command -v "$tool" >/dev/null || { echo "sway-windows.sh: $tool is not installed" >&2; exit 1; }
done

source "$(dirname "$0")/sway-session.sh" sway-windows

home="$work/home"
run="$work/run"
mkdir -p "$home" "$work/bin"
mkdir -m 0700 "$run"
cp "$probe_built" "$work/bin/open_windows_probe"
probe="$work/bin/open_windows_probe"
chown -R "$owner" "$home" "$run" "$work/bin"
chown "$owner" "$work"

environment=(
  "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$run" PATH="/usr/bin:/bin" LANG=C.UTF-8
)
start_sway "output HEADLESS-1 resolution 1440x900
xwayland enable" "${environment[@]}"

# What sway's own tree says: "<title> <workspace> <focused>" for each view, and the focused
# workspace as "workspace <name>".
tree() {
  user_run swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, workspace):
    if node.get("type") == "workspace":
        workspace = node.get("name")
    if node.get("pid"):
        print(node.get("name"), workspace, node.get("focused"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, workspace)
walk(json.load(sys.stdin), "")
'
}
has_view() { tree | grep -q "^$1 "; }
focused_view() { tree | awk '$3 == "True" { print $1 }'; }
focused_is() { [ "$(focused_view)" = "$1" ]; }

# sway starts each client with DISPLAY set to its Xwayland.
user_run swaymsg 'workspace 1' >/dev/null
user_run swaymsg 'exec xlogo -title First' >/dev/null
wait_for 30 has_view First || fail "xlogo First did not appear on sway's Xwayland ($(tree))"
user_run swaymsg 'workspace 2' >/dev/null
user_run swaymsg 'exec xlogo -title Second' >/dev/null
wait_for 30 has_view Second || fail "xlogo Second did not appear"
wait_for 10 focused_is Second || fail "Second is not focused ($(tree))"

listing="$(user_run "$probe" list 2>"$work/probe.log")" || fail "the probe could not list: $listing"
echo "$listing" >"$work/listing.log"
read_listing() {
  python3 -c '
import json, sys
for line in sys.argv[1].splitlines():
    w = json.loads(line)
    print(w["title"], w["workspace"], w["appClass"], w["appInstance"], w["handle"])
' "$listing"
}
summary="$(read_listing | cut -d' ' -f1-4)"
expected="Second 2 XLogo xlogo
First 1 XLogo xlogo"
[ "$summary" = "$expected" ] || fail "listed
$summary
instead of
$expected"

first_handle="$(read_listing | awk '$1 == "First" { print $5 }')"
answer="$(user_run "$probe" focus "$first_handle" 2>>"$work/probe.log")" ||
  fail "focusing First was not confirmed: $answer"
focused_is First || fail "sway confirmed, but First is not focused ($(tree))"
user_run swaymsg -t get_workspaces | python3 -c '
import json, sys
focused = [w["name"] for w in json.load(sys.stdin) if w["focused"]]
sys.exit(0 if focused == ["1"] else 1)' || fail "sway did not switch to workspace 1"

# A container that has gone: sway says so, and so does the answer.
if answer="$(user_run "$probe" focus 999999 2>>"$work/probe.log")"; then
  fail "a focus on a container that does not exist was confirmed"
fi
case "$answer" in
  "refused: "?*) ;;
  *) fail "a refused focus gave no reason: $answer" ;;
esac
focused_is First || fail "the refused focus moved the focus"
echo "sway windows: ok"
