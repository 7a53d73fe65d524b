#!/usr/bin/env bash
# What `make run` shows in a terminal: once the desktop has answered about the shortcut, one
# paragraph on how to reach Orvik (its shortcut or what stands in the way, `toggle`, `settings`,
# the log). Started without a terminal, as the session starts it, Orvik prints nothing.
# Usage: first-run.sh ORVIK_BINARY RUN_SCRIPT
set -euo pipefail
orvik="$1"
run="$2"
source "$(dirname "$0")/common.sh"

private_home
program="$(realpath "$orvik")"

# `make run` in a terminal: the launcher gets a pseudo-terminal of its own; what it writes there
# goes to terminal.log, its process id to terminal.pid.
/usr/bin/python3 - "$run" "$orvik" "$work/terminal.log" "$work/terminal.pid" <<'PY' &
import os, pty, sys
run, orvik, log, pidfile = sys.argv[1:5]
pid, fd = pty.fork()
if pid == 0:
    os.execvp("bash", ["bash", run, orvik])
with open(pidfile, "w") as f:
    f.write(str(pid))
with open(log, "wb", buffering=0) as out:
    while True:
        try:
            data = os.read(fd, 4096)
        except OSError:
            break
        if not data:
            break
        out.write(data.replace(b"\r", b""))
os.waitpid(pid, 0)
PY
pids+=($!)
wait_for 30 test -s "$work/terminal.pid" || fail "the terminal never started"
pids+=("$(cat "$work/terminal.pid")")

said() { grep -qF -- "$1" "$work/terminal.log"; }
wait_for 60 said "Its log is in" || fail "no paragraph in the terminal: $(cat "$work/terminal.log")"
echo "--- what the terminal shows"
cat "$work/terminal.log"

case "${ORVIK_TEST_WM_CONFIG:-no-alt-space}" in
  no-alt-space) first="Orvik is running. Press Alt+Space to show it." ;;
  # openbox holds Alt+Space itself: the settings' words on it, and the way around it.
  default) first="Orvik is running. No shortcut shows it yet. Its settings say: Alt+Space is taken" ;;
esac
[ "$(head -n 1 "$work/terminal.log" | cut -c1-${#first})" = "$first" ] ||
  fail "the first line is not '$first...'"
said "\`$program toggle\` shows or hides it; \`$program settings\` opens its settings." ||
  fail "the commands are not named as a shell runs them"
said "Its log is in \`journalctl -t orvik\`; start it with --verbose to see it here." ||
  fail "the log is not pointed at"
[ "$(grep -c 'Orvik is running' "$work/terminal.log")" -eq 1 ] || fail "said more than once"

# Started by the session: no terminal, nothing on stdout. The new copy makes the first quit.
"$orvik" >"$work/session.out" 2>"$work/session.log" &
pids+=($!)
session=$!
wait_for 30 gone "$(cat "$work/terminal.pid")" || fail "the first copy did not quit"
wait_for 30 "$orvik" toggle || fail "the second copy never answered orvik toggle"
[ ! -s "$work/session.out" ] || fail "printed without a terminal: $(cat "$work/session.out")"
kill "$session"
echo "PASS"
