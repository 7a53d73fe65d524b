#!/usr/bin/env bash
# A currency conversion typed before any exchange rates are held: the row says why, in the
# palette and in `orvik query`; Return asks the feed again while the palette stays open, and
# once the feed answers the same text converts, there and in a later `orvik query`.
# Usage: missing-rates.sh ORVIK_BINARY FEED_FIXTURE
set -euo pipefail
orvik="$1"
fixture="$2"
source "$(dirname "$0")/common.sh"

private_home
# The feed's loopback port: nothing listens there until the test serves the fixture.
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
printf '[General]\nratesFeedBase=http://127.0.0.1:%s\n' "$port" >"$XDG_CONFIG_HOME/Orvik/Orvik.conf"
mkdir -p "$work/feed/stats/eurofxref"
cp "$fixture" "$work/feed/stats/eurofxref/eurofxref-daily.xml"

text="12 usd in eur"
socket="$XDG_RUNTIME_DIR/orvik-$(id -u)"
palette_visible() { xdotool search --onlyvisible --name '^Orvik$'; }
palette_hidden() { ! palette_visible; }
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
first_row_is() { "$orvik" query -- "$text" | head -n 1 | grep -qF -- "$1"; }

# No launcher, no rates: the command says why in place of "No results".
"$orvik" query --json -- "$text" >"$work/cold.json"
/usr/bin/python3 - "$work/cold.json" <<'PY' || fail "cold JSON: $(cat "$work/cold.json")"
import json, sys
row = json.load(open(sys.argv[1]))["rows"][0]
assert row["kind"] == "calculation", row
assert "copyValue" not in row, row
assert row["title"] == "Exchange rates not downloaded yet", row
assert row["subtitle"] == "Fetched once the network is back", row
PY

"$orvik" >"$work/orvik.log" 2>&1 &
pids+=($!)
launcher=$!
wait_for 30 test -S "$socket" || fail "the launcher never became ready"
# Its first download was refused: the launcher's own answer says so.
wait_for 60 first_row_is "Failed; Orvik retries at next open" ||
  fail "the launcher's row: $("$orvik" query -- "$text" 2>&1)"

"$orvik" toggle
wait_for 30 palette_visible || fail "orvik toggle did not show the palette"
xdotool type --delay 20 "$text"

/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/feed" \
  >"$work/feed.log" 2>&1 &
pids+=($!)
feed_answers() { /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')"; }
wait_for 30 feed_answers || fail "the loopback feed did not start"

# Return on the explaining row fetches now and leaves the palette open.
xdotool key Return
wait_for 60 test -s "$XDG_DATA_HOME/Orvik/rates.json" || fail "Return did not fetch the rates"
wait_for 30 first_row_is "11.0345 EUR" || fail "the row did not convert: $("$orvik" query -- "$text")"
palette_visible >/dev/null || fail "the palette closed on the explaining row's Return"

# The row in the open palette is the conversion now: Return copies it.
xdotool key Return
wait_for 30 palette_hidden || fail "Return on the conversion did not hide the palette"
wait_for 30 clipboard_is 11.034483 ||
  fail "the clipboard holds '$(xclip -o -selection clipboard 2>&1)', not 11.034483"

# A later start reads the rates file: the same text converts without a launcher.
kill "$launcher"
wait_for 30 gone "$launcher" || fail "the launcher did not quit"
first_row_is "11.0345 EUR" || fail "the cold query did not convert: $("$orvik" query -- "$text")"
echo "PASS"
