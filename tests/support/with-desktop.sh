#!/usr/bin/env bash
# Runs one command on a private X desktop: Xvfb on a display of its own with openbox managing
# it, DISPLAY exported. Everything started here is stopped when the command ends, whatever its
# outcome, and the command's exit status is passed on.
#
#   with-desktop.sh [--wm-config no-alt-space|default|none] [--size 1440x900]
#                   [--monitors WxH+X+Y,WxH+X+Y...] [--services NAME,NAME...] -- COMMAND [ARGS...]
#
# --wm-config no-alt-space (the default) gives openbox a copy of its stock configuration without
# the Alt+Space window-menu binding, so Orvik can take that shortcut; `default` keeps the stock
# file, where openbox holds Alt+Space and Orvik's grab is refused; `none` starts no window
# manager at all. Without the option the mode comes from ORVIK_TEST_WM_CONFIG when that is set.
# --monitors splits the screen into RandR monitors (the first is the primary one); the screen
# then spans them all and --size is ignored. Parts of it may belong to no monitor.
# The command also sees ORVIK_TEST_WM_CONFIG (the mode) and ORVIK_TEST_DESKTOP_DIR (a scratch
# folder removed afterwards). It runs on a private session bus that starts only the services
# --services names (their files copied from the machine's): without a bus of its own, D-Bus
# clients would autolaunch the machine's bus through the X server, and with the machine's services
# start the desktop portal, which mounts its document store into the test's runtime folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/private-bus.sh"

wm_config=${ORVIK_TEST_WM_CONFIG:-no-alt-space}
size=1440x900
monitors=""
services=""
while [ $# -gt 0 ]; do
  case "$1" in
    --wm-config) wm_config="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --monitors) monitors="$2"; shift 2 ;;
    --services) services="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "with-desktop.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "with-desktop.sh: no command given" >&2; exit 2; }

# Listing a test program's cases needs no desktop.
for argument in "$@"; do
  [ "$argument" = "--gtest_list_tests" ] && exec "$@"
done

stock_rc=/etc/xdg/openbox/rc.xml
if [ -n "$monitors" ]; then
  command -v xrandr >/dev/null || { echo "with-desktop.sh: xrandr is not installed" >&2; exit 2; }
  size=$(echo "$monitors" | tr ',' '\n' | awk -F'[x+]' '
    { r = $3 + $1; b = $4 + $2; if (r > w) w = r; if (b > h) h = b }
    END { print w "x" h }')
fi
for tool in Xvfb openbox xdpyinfo xprop perl; do
  command -v "$tool" >/dev/null || { echo "with-desktop.sh: $tool is not installed" >&2; exit 2; }
done
[ -f "$stock_rc" ] || { echo "with-desktop.sh: $stock_rc is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orvik-desktop.XXXXXX")
xvfb_pid=""
openbox_pid=""
bus_pid=""
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$openbox_pid"
  stop "$xvfb_pid"
  stop "$bus_pid"
  remove_test_folder "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb chooses a free display itself and writes its number once it accepts connections, so
# tests running side by side never collide. On a loaded machine a start can still fail; it is
# tried again a few times before giving up.
start_xvfb() {
  rm -f "$work/display"
  # Monitors set by a client last only as long as the server does not reset, which it does when
  # its last client leaves.
  local keep=()
  [ -n "$monitors" ] && keep=(-noreset)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "${keep[@]}" 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  local number
  number=$(tr -d '[:space:]' <"$work/display" 2>/dev/null || true)
  [ -n "$number" ] || return 1
  export DISPLAY=":$number"
  for _ in $(seq 1 200); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
started=""
for attempt in 1 2 3; do
  if start_xvfb; then started=yes; break; fi
  echo "with-desktop.sh: Xvfb attempt $attempt failed${DISPLAY:+ on $DISPLAY}" >&2
  cat "$work/xvfb.log" >&2
  stop "$xvfb_pid"
  xvfb_pid=""
done
[ -n "$started" ] || { echo "with-desktop.sh: no X server" >&2; exit 1; }

# The first monitor takes the screen's one output, so that no automatic monitor covers them all.
if [ -n "$monitors" ]; then
  output=$(xrandr | awk '/ connected/ { print $1; exit }')
  index=0
  for monitor in ${monitors//,/ }; do
    read -r w h x y <<<"$(echo "$monitor" | awk -F'[x+]' '{ print $1, $2, $3, $4 }')"
    if [ "$index" -eq 0 ]; then name="*orvik-$index"; owner="$output"; else name="orvik-$index"; owner=none; fi
    xrandr --setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" "$owner" >/dev/null
    index=$((index + 1))
  done
  count=$(xrandr --listmonitors | awk 'NR == 1 { print $2 }')
  [ "$count" -eq "$index" ] || { echo "with-desktop.sh: monitors not set: $(xrandr --listmonitors)" >&2; exit 1; }
fi

case "$wm_config" in
  none) ;;
  default) cp "$stock_rc" "$work/rc.xml" ;;
  no-alt-space)
    perl -0pe 's{\s*<keybind key="A-space">.*?</keybind>}{}s' "$stock_rc" >"$work/rc.xml"
    if grep -q 'key="A-space"' "$work/rc.xml"; then
      echo "with-desktop.sh: could not remove the A-space binding" >&2
      exit 1
    fi
    ;;
  *) echo "with-desktop.sh: unknown --wm-config $wm_config" >&2; exit 2 ;;
esac

# openbox runs its start-up command once it has read its configuration and taken its key
# bindings; that is when it is ready.
if [ "$wm_config" != none ]; then
  openbox --config-file "$work/rc.xml" --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  for _ in $(seq 1 300); do
    [ -e "$work/openbox-ready" ] && break
    kill -0 "$openbox_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -e "$work/openbox-ready" ] || { echo "with-desktop.sh: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
fi
xdpyinfo >/dev/null 2>&1

IFS=, read -r -a service_names <<<"$services"
write_bus_config "$work" "${service_names[@]}" ||
  { echo "with-desktop.sh: a service of --services $services is not installed" >&2; exit 2; }
exec 4< <(exec dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=1 --print-pid=1)
read -r -u 4 DBUS_SESSION_BUS_ADDRESS || { echo "with-desktop.sh: no session bus" >&2; exit 1; }
read -r -u 4 bus_pid
export DBUS_SESSION_BUS_ADDRESS

export ORVIK_TEST_WM_CONFIG="$wm_config"
export ORVIK_TEST_DESKTOP_DIR="$work/scratch"
mkdir -p "$ORVIK_TEST_DESKTOP_DIR"
status=0
"$@" || status=$?
exit "$status"
