#!/usr/bin/env bash
# Session commands end to end on a private X desktop, with a stand-in logind on a private system
# bus and a stand-in GNOME session manager on the desktop's session bus:
# - `orvik query --json` prints the commands the system allows, from the command and from a
#   running launcher alike, and none it does not allow;
# - in the palette one Return on Shut Down only asks; Escape takes the question back; a second
#   Return performs it with `interactive` set, and the palette hides;
# - a refused Restart keeps the palette open and logs why.
# Usage: session-commands.sh ORVIK STAND_IN [SCREENSHOT]   (SCREENSHOT: where to save the
# question row as a picture)
set -euo pipefail
orvik="$1"
stand_in="$2"
shot="${3:-}"
source "$(dirname "$0")/common.sh"

private_home
# Our session is the one logind finds by our process id.
unset XDG_SESSION_ID
palette_visible() { xdotool search --onlyvisible --name '^Orvik$'; }
palette_hidden() { ! palette_visible; }
record="$work/calls.log"
touch "$record"

mkdir -p "$work/system"
cat >"$work/system/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=$work/system</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/system/bus.conf" --nofork --print-address=1 \
  >"$work/system/address" 2>"$work/system-bus.log" &
pids+=($!)
wait_for 30 test -s "$work/system/address" || fail "the private system bus never started"
export DBUS_SYSTEM_BUS_ADDRESS="$(head -n 1 "$work/system/address")"

/usr/bin/python3 "$stand_in" "$record" \
  "logind:session=c7,suspend=yes,hibernate=na,reboot=yes,poweroff=challenge" \
  gnome-session refuse:Reboot >"$work/stand-in.out" 2>"$work/stand-in.log" &
pids+=($!)
wait_for 30 grep -q ready "$work/stand-in.out" || fail "the stand-ins never became ready"

# session_rows FILE: the session rows of a JSON answer, one "id<TAB>title" a line.
session_rows() {
  python3 -c '
import json, sys
for row in json.load(open(sys.argv[1]))["rows"]:
    if row["kind"] == "session":
        print(row["id"] + "\t" + row["title"])
' "$1"
}

"$orvik" query --json --verbose -- shut >"$work/cold.json" 2>"$work/cold-query.log" ||
  fail "the cold query failed"
grep -q "what the system allows; asking the desktop program" "$work/cold-query.log" ||
  fail "the command answered without asking the system"
[ "$(session_rows "$work/cold.json")" = "$(printf 'session:shutDown\tShut Down')" ] ||
  fail "cold: not the Shut Down row: $(cat "$work/cold.json")"
"$orvik" query --json -- hibernate >"$work/hibernate.json" || fail "the cold query failed"
[ -z "$(session_rows "$work/hibernate.json")" ] ||
  fail "a command the system does not allow was offered: $(cat "$work/hibernate.json")"

"$orvik" --verbose >"$work/launcher.log" 2>&1 &
pids+=($!)
wait_for 30 test -S "$XDG_RUNTIME_DIR/orvik-$(id -u)" || fail "the launcher never listened"
wait_for 30 grep -q "Session commands possible: lock, logOut, suspend, restart, shutDown" \
  "$work/launcher.log" || fail "the launcher did not learn what the system allows"
"$orvik" query --json --verbose -- shut >"$work/warm.json" 2>"$work/warm-query.log" ||
  fail "the warm query failed"
grep -q "the running Orvik answered" "$work/warm-query.log" || fail "the launcher did not answer"
cmp -s "$work/warm.json" "$work/cold.json" || fail "warm and cold differ:
$(diff "$work/cold.json" "$work/warm.json")"

# seconds_asked: how often the palette asked for a second Return.
seconds_asked() { grep -c "Waiting for a second Return to shutDown" "$work/launcher.log" || true; }

xdotool key alt+space
wait_for 30 palette_visible || fail "Alt+Space did not show the palette"
xdotool type --delay 20 "shut down"
xdotool key Return
wait_for 30 test "$(seconds_asked)" -eq 1 || fail "one Return did not ask for a second"
if [ -n "$shot" ]; then import -window root "$shot"; fi
xdotool key Escape
xdotool key Return
wait_for 30 test "$(seconds_asked)" -eq 2 || fail "Return after Escape did not ask again"
! grep -q "	PowerOff	" "$record" || fail "powered off without a second Return"
palette_visible >/dev/null || fail "the palette hid while asking"
xdotool key Return
wait_for 30 grep -qx "login1	PowerOff	True" "$record" || fail "the second Return did not power off"
wait_for 30 palette_hidden || fail "the palette stayed after the system confirmed"

xdotool key alt+space
wait_for 30 palette_visible || fail "Alt+Space did not show the palette again"
xdotool type --delay 20 "restart"
xdotool key Return
xdotool key Return
wait_for 30 grep -q "The system refused to restart: Access denied" "$work/launcher.log" ||
  fail "the refusal was not heard"
grep -qx "login1	Reboot	True" "$record" || fail "Reboot was never asked"
palette_visible >/dev/null || fail "the palette hid on a refusal"
echo "session commands: PASS"
