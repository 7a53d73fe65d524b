# Sourced by the end-to-end scripts: a scratch folder removed on exit with every process the
# script started (append their pids to `pids`), failing with the logs in view, and waiting for a
# condition with a deadline rather than for a fixed time.

source "$(dirname "${BASH_SOURCE[0]}")/../support/private-bus.sh"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  remove_test_folder "$work"
}
trap cleanup EXIT

# Says why, shows every log the script kept in $work, and ends the script.
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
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

gone() { ! kill -0 "$1" 2>/dev/null; }

# private_home [SETTING=VALUE...]: a home of the script's own under $work, with its folders and
# settings; the rates feed points at a closed loopback port, so nothing leaves the machine.
private_home() {
  export HOME="$work/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
  export XDG_RUNTIME_DIR="$work/run" XDG_DATA_DIRS="$work/share"
  mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME/Orvik" "$XDG_DATA_DIRS/applications"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  {
    printf '[General]\nratesFeedBase=http://127.0.0.1:9\n'
    for setting in "$@"; do printf '%s\n' "$setting"; done
  } >"$XDG_CONFIG_HOME/Orvik/Orvik.conf"
}
