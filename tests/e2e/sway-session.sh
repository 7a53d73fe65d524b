# Sourced by the end-to-end scripts that run on sway. sway runs headless and refuses to run as
# root, so under root everything runs as an unprivileged account (created when missing) from
# copies in a folder of its own.
# Gives: $work (world-readable, removed on exit with every process whose pid is in `pids`; a
# script may define `before_cleanup`), fail, wait_for, $owner and `as_user`, then
# `start_sway CONFIG ENVIRONMENT...` which starts sway with that configuration text as the
# account, in that environment, and sets $display, $swaysock and `user_run`.
# Usage: source sway-session.sh NAME   (NAME names the scratch folder)

source "$(dirname "${BASH_SOURCE[0]}")/../support/private-bus.sh"
account=orvik-e2e

work="$(mktemp -d "/tmp/orvik-$1.XXXXXX")"
chmod 755 "$work"
pids=()
cleanup() {
  if declare -F before_cleanup >/dev/null; then before_cleanup || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  remove_test_folder "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; tail -40 "$log" >&2; }; done
  exit 1
}

# Polls `$@` every 50 ms until it succeeds or `limit` seconds pass.
wait_for() {
  local limit="$1"; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

if [ "$(id -u)" -eq 0 ]; then
  id "$account" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$account"
  as_user=(runuser -u "$account" --)
  owner="$account"
else
  as_user=()
  owner="$(id -un)"
fi

# start_sway CONFIG ENVIRONMENT...: ENVIRONMENT is the command prefix that runs a program as the
# account in its environment (with XDG_RUNTIME_DIR set); its runtime folder is $run.
start_sway() {
  local config="$1"; shift
  session_environment=("$@")
  printf '%s\n' "$config" >"$work/sway.conf"
  chown "$owner" "$work/sway.conf"
  # Xwayland needs the X socket folder, which a machine without an X server may lack.
  [ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
  "${session_environment[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  pids+=($!)
  wayland_socket() { ls "$run" | grep -E '^wayland-[0-9]+$' | head -1 | grep -q .; }
  sway_socket() { ls "$run" | grep -qE '^sway-ipc\..*\.sock$'; }
  wait_for 20 wayland_socket || fail "sway did not start"
  wait_for 20 sway_socket || fail "sway opened no IPC socket"
  display="$(ls "$run" | grep -E '^wayland-[0-9]+$' | head -1)"
  swaysock="$run/$(ls "$run" | grep -E '^sway-ipc\..*\.sock$' | head -1)"
  session=("${session_environment[@]}" WAYLAND_DISPLAY="$display" SWAYSOCK="$swaysock")
}

user_run() { "${session[@]}" "$@"; }
