#!/usr/bin/env bash
# The orvik command as scripts use it, on a private X server with openbox:
# - `orvik query` answered by a running launcher, by the command itself and by the desktop program
#   prints the same bytes, over a table of homes, `--explain` included, whose JSON adds up: each
#   ranked row's rules and launch bonus give its score, and pin and score give the order; and
#   over a warm, a stale and a corrupted index cache the same bytes as without a cache; texts the
#   desktop's color scheme or the system's session commands could answer are handed to the
#   desktop program; a launcher in another environment, or one that does not answer, leaves the
#   look-up to the command;
# - `orvik filter` survives arbitrary bytes on stdin;
# - `orvik dmenu`: type, Return, and the line is printed; Escape exits with 1.
# Usage: command-line.sh ORVIK ORVIK_DESKTOP
set -euo pipefail
orvik="$1"
desktop="$2"
source "$(dirname "$0")/common.sh"

entry() {  # entry FOLDER FILE NAME [EXTRA]
  mkdir -p "$1"
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\n%s' "$3" "${4:-}" >"$1/$2"
}

# A home: its folders, the rates feed on a closed port, and what `make_home_NAME` adds.
use_home() {
  export HOME="$work/$1/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
  export XDG_DATA_DIRS="$work/$1/share" XDG_RUNTIME_DIR="$work/$1/run"
  if [ ! -d "$work/$1" ]; then
    mkdir -p "$XDG_CONFIG_HOME/Orvik" "$XDG_DATA_HOME/Orvik" "$XDG_DATA_DIRS"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    printf '[General]\nratesFeedBase=http://127.0.0.1:9\n' >"$XDG_CONFIG_HOME/Orvik/Orvik.conf"
    "make_home_$1"
  fi
}

make_home_empty() { :; }

make_home_learned() {
  for name in Calendar Calculator "Visual Studio Code" Files Firefox "Item 10" "Item 2"; do
    entry "$XDG_DATA_DIRS/applications" "${name// /}.desktop" "$name"
  done
  entry "$XDG_DATA_HOME/applications" "org.example.Calc.desktop" "LibreOffice Calc"
  cat >"$XDG_DATA_HOME/Orvik/quicklinks.json" <<'JSON'
[{"alias": "w", "name": "Wikipedia", "url": "https://en.wikipedia.org/wiki/{query}"},
 {"alias": "cal", "name": "Calendar web", "url": "https://calendar.example.org"}]
JSON
  cat >"$XDG_DATA_HOME/Orvik/stats.json" <<'JSON'
{"seeded": true, "usage": {"Calculator.desktop": {"count": 7, "lastUsed": "2026-12-01T10:00:00Z"}}}
JSON
  cat >"$XDG_DATA_HOME/Orvik/picks.json" <<'JSON'
{"picks": {"item": {"app:Item10.desktop": 1}}}
JSON
  printf 'windowActionsEnabled=true\nappearanceSwitchingEnabled=true\n' \
    >>"$XDG_CONFIG_HOME/Orvik/Orvik.conf"
}

make_home_unicode() {
  printf 'defaultCurrency=GBP\nfrecencyWeight=0.25\n' >>"$XDG_CONFIG_HOME/Orvik/Orvik.conf"
  for name in "Écran" "ecran" "Ça va" "日本語エディタ" "Ícal" "Straße"; do
    entry "$XDG_DATA_DIRS/applications" "$(printf '%s' "$name" | od -An -tx1 | tr -d ' \n').desktop" "$name"
  done
  entry "$XDG_DATA_DIRS/applications" "hidden.desktop" "Écran caché" "NoDisplay=true
"
}

# Pins, quicklinks and launch history, whose launches are too old to weigh anything: the
# explanation's numbers then do not depend on the second each producer ran at.
make_home_explained() {
  for name in Calendar Calculator "Visual Studio Code" "Item 10" "Item 2"; do
    entry "$XDG_DATA_DIRS/applications" "${name// /}.desktop" "$name"
  done
  cat >"$XDG_DATA_HOME/Orvik/quicklinks.json" <<'JSON'
[{"alias": "w", "name": "Wikipedia", "url": "https://en.wikipedia.org/wiki/{query}"},
 {"alias": "cal", "name": "Calendar web", "url": "https://calendar.example.org"}]
JSON
  cat >"$XDG_DATA_HOME/Orvik/stats.json" <<'JSON'
{"seeded": true, "usage": {"Calculator.desktop": {"count": 7, "lastUsed": "1970-01-01T00:00:00Z"}}}
JSON
  cat >"$XDG_DATA_HOME/Orvik/picks.json" <<'JSON'
{"picks": {"item": {"app:Item2.desktop": 1}, "cal": {"app:Calendar.desktop": -1}}}
JSON
}

texts=("cal" "item" "w rust lang" "10 km in mi" "écran" "e" "zzqqxx" "--json")
explained=("cal" "item" "w rust lang" "2+2" "vsc" "zzqqxx")
formats=("--explain" "--explain --json")

# The explanation adds up: sections in order; a ranked row's rules sum to its fuzzy score, which
# with its launch bonus is its score; a higher pin, then a higher score, comes first.
check_explanation() {  # check_explanation FILE
  python3 -c '
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
sections = ["head", "ranked", "fallback", "late"]
previous = None
for i, row in enumerate(rows):
    place = row["place"]
    assert previous is None or sections.index(previous["section"]) <= sections.index(place["section"]), i
    if place["section"] == "ranked":
        fuzzy = row["fuzzy"]
        assert abs(sum(rule["count"] * rule["points"] for rule in fuzzy["rules"]) - fuzzy["score"]) < 1e-9, row
        bonus = row["launches"]["bonus"] if row["launches"] else 0
        assert abs(fuzzy["score"] + bonus - place["score"]) < 1e-9, row
        if previous and previous["section"] == "ranked":
            assert (-previous["pin"], -previous["score"]) <= (-place["pin"], -place["score"]), i
    previous = place
' "$1" || fail "the explanation in $1 does not add up: $(cat "$1")"
}

socket() { echo "$XDG_RUNTIME_DIR/orvik-$(id -u)"; }

# Warm and cold give the same bytes, plain and JSON, in every home; explained too where the
# launch history's weight does not change by the second ("learned" has recent launches).
for home in empty learned unicode explained; do
  use_home "$home"
  # The cold look-up, run directly (`orvik` would ask a launcher first).
  n=0
  for text in "${texts[@]}"; do
    n=$((n + 1))
    "$desktop" query -- "$text" >"$work/$home.cold.plain.$n" || fail "cold query '$text' failed"
  done
  "$desktop" query --json -- "${texts[0]}" >"$work/$home.cold.json"
  n=0
  for text in "${explained[@]}"; do
    for format in "${formats[@]}"; do
      n=$((n + 1))
      # shellcheck disable=SC2086 # the format is two words
      "$desktop" query $format -- "$text" >"$work/$home.cold.explained.$n" ||
        fail "cold query $format '$text' failed"
      [ "$format" = "--explain" ] || check_explanation "$work/$home.cold.explained.$n"
    done
  done
  # With no launcher, the command looks it up itself, and hands over to the desktop program only
  # where the rows depend on the desktop: in "learned", a text that could match the light/dark row.
  n=0
  for text in "${texts[@]}"; do
    n=$((n + 1))
    "$orvik" query --verbose -- "$text" >"$work/here.plain" 2>"$work/here.err" ||
      fail "query '$text' without a launcher failed"
    cmp -s "$work/here.plain" "$work/$home.cold.plain.$n" ||
      fail "home '$home', '$text': the command and the desktop program differ:
$(diff "$work/$home.cold.plain.$n" "$work/here.plain")"
    if [ "$home" = learned ] && [ "$text" = e ]; then
      grep -q "color scheme; asking the desktop program" "$work/here.err" ||
        fail "home '$home': the command answered without the desktop's color scheme"
    elif [ "$text" = e ]; then
      # "e" could be a session command, which only the system can allow.
      grep -q "what the system allows; asking the desktop program" "$work/here.err" ||
        fail "home '$home': the command answered without asking the system"
    elif grep -q "asking the desktop program" "$work/here.err"; then
      fail "home '$home', '$text': handed over needlessly: $(cat "$work/here.err")"
    fi
  done
  "$orvik" query --json -- "${texts[0]}" >"$work/here.json"
  cmp -s "$work/here.json" "$work/$home.cold.json" || fail "home '$home': the command's JSON differs"
  compare_explained() {  # compare_explained WHO
    [ "$home" != learned ] || return 0
    n=0
    for text in "${explained[@]}"; do
      for format in "${formats[@]}"; do
        n=$((n + 1))
        # shellcheck disable=SC2086
        "$orvik" query $format -- "$text" >"$work/explained.out" || fail "$1 query $format '$text' failed"
        cmp -s "$work/explained.out" "$work/$home.cold.explained.$n" ||
          fail "home '$home', $format '$text': $1 and the desktop program differ:
$(diff "$work/$home.cold.explained.$n" "$work/explained.out")"
      done
    done
  }
  compare_explained "the command"
  "$orvik" >"$work/$home.log" 2>&1 &
  pids+=($!)
  launcher=$!
  wait_for 20 test -S "$(socket)" || fail "the launcher in home '$home' never listened"
  n=0
  for text in "${texts[@]}"; do
    n=$((n + 1))
    "$orvik" query --verbose -- "$text" >"$work/warm.plain" 2>"$work/warm.err" ||
      fail "warm query '$text' failed"
    grep -q "the running Orvik answered" "$work/warm.err" ||
      fail "home '$home', '$text': the launcher did not answer: $(cat "$work/warm.err")"
    cmp -s "$work/warm.plain" "$work/$home.cold.plain.$n" ||
      fail "home '$home', '$text': warm and cold differ:
$(diff "$work/$home.cold.plain.$n" "$work/warm.plain")"
  done
  "$orvik" query --json -- "${texts[0]}" >"$work/warm.json"
  cmp -s "$work/warm.json" "$work/$home.cold.json" || fail "home '$home': warm and cold JSON differ"
  "$orvik" query --verbose --explain -- "${explained[0]}" >/dev/null 2>"$work/warm.err"
  grep -q "the running Orvik answered" "$work/warm.err" ||
    fail "home '$home': the launcher did not explain: $(cat "$work/warm.err")"
  compare_explained "the running launcher"

  # Another environment is not the launcher's to answer: the command looks it up itself.
  if [ "$home" = learned ]; then
    LANG=de_DE.UTF-8 "$orvik" query --verbose 2+2 >"$work/other.out" 2>"$work/other.err"
    grep -q "no answer from a running Orvik (answered error other environment)" "$work/other.err" ||
      fail "a client in another environment was answered: $(cat "$work/other.err")"
    [ -s "$work/other.out" ] || fail "the command printed nothing after the launcher declined"
  fi
  kill "$launcher"
  wait_for 10 gone "$launcher" || fail "the launcher did not quit"
done

# The index cache: over a warm, a stale and a corrupted cache each of the three answers is the one
# a scan without any cache gives.
make_home_cached() { make_home_learned; }
use_home cached
cache="$HOME/.cache/Orvik/applications.cache"
without_cache() {  # the rows of `cal` from a scan with no cache to start from
  XDG_CACHE_HOME="$(mktemp -d -p "$work")" "$desktop" query -- cal
}
answer() {  # answer PRODUCER: the rows of `cal` from the command, the desktop program or a launcher
  case "$1" in
    command) "$orvik" query --verbose -- cal 2>"$work/cache.err" ;;
    desktop) "$desktop" query -- cal ;;
    launcher)
      "$orvik" >"$work/cached.log" 2>&1 &
      pids+=($!)
      launcher=$!
      wait_for 20 test -S "$(socket)" || fail "the launcher over the cache never listened"
      "$orvik" query --verbose -- cal 2>"$work/cache.err"
      grep -q "the running Orvik answered" "$work/cache.err" ||
        fail "the launcher over the cache did not answer: $(cat "$work/cache.err")"
      kill "$launcher"
      wait_for 10 gone "$launcher" || fail "the launcher over the cache did not quit"
      ;;
  esac
}
corrupt() {  # the written cache cut short, then with garbage in its middle
  head -c "$(($(stat -c %s "$work/cache.warm") / 2))" "$work/cache.warm" >"$cache"
  [ "$1" = command ] || python3 -c '
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for i in range(len(data) // 3, len(data) // 3 + 64):
    data[i] ^= 0x5a
open(sys.argv[2], "wb").write(data)
' "$work/cache.warm" "$cache"
}
"$orvik" query -- cal >/dev/null
[ -s "$cache" ] || fail "no index cache was written at $cache"
cp "$cache" "$work/cache.warm"
without_cache >"$work/cache.expected"
for producer in command desktop launcher; do
  cp "$work/cache.warm" "$cache"
  answer "$producer" >"$work/cache.out"
  cmp -s "$work/cache.out" "$work/cache.expected" || fail "$producer over a warm cache differs:
$(diff "$work/cache.expected" "$work/cache.out")"
done
# Stale: one entry edited in place (same size), one added, one removed since the cache was written.
calendar="$XDG_DATA_DIRS/applications/Calendar.desktop"
sed 's/^Name=Calendar$/Name=Calender/' "$calendar" >"$work/edited"
cat "$work/edited" >"$calendar"
entry "$XDG_DATA_DIRS/applications" "Calibre.desktop" "Calibre"
rm "$XDG_DATA_DIRS/applications/Files.desktop"
without_cache >"$work/cache.expected"
grep -q Calender "$work/cache.expected" || fail "the stale case changed nothing: $(cat "$work/cache.expected")"
for state in stale corrupted; do
  for producer in command desktop launcher; do
    cp "$work/cache.warm" "$cache"
    [ "$state" = corrupted ] && corrupt "$producer"
    answer "$producer" >"$work/cache.out"
    cmp -s "$work/cache.out" "$work/cache.expected" || fail "$producer over a $state cache differs:
$(diff "$work/cache.expected" "$work/cache.out")"
    cmp -s "$cache" "$work/cache.warm" && fail "$producer left the $state cache as it was"
    [ "$(head -c 8 "$cache")" = OrvikIdx ] || fail "$producer did not write the cache anew"
  done
done

# A setting only Qt's own reader can decode (a serialized variant) is left to the desktop program.
use_home unicode
printf 'windowActionsEnabled=@Variant(\\0\\0\\0\\x1\\x1)\n' >>"$XDG_CONFIG_HOME/Orvik/Orvik.conf"
"$desktop" query cal >"$work/variant.cold"
"$orvik" query --verbose cal >"$work/variant.here" 2>"$work/variant.err" || fail "query with a variant setting failed"
grep -q "the settings need the desktop program's reading; asking the desktop program" "$work/variant.err" ||
  fail "a setting the command cannot read was guessed: $(cat "$work/variant.err")"
cmp -s "$work/variant.here" "$work/variant.cold" || fail "the hand-over printed other rows"

# A launcher that takes the request but never answers costs at most the deadline.
use_home learned
rm -f "$(socket)"
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
print("ready", flush=True)
conns = []
while True:
    c, _ = s.accept(); conns.append(c)
' "$(socket)" >"$work/silent.log" 2>&1 &
pids+=($!)
wait_for 60 grep -q ready "$work/silent.log" || fail "the silent listener never started: $(cat "$work/silent.log")"
"$orvik" query --verbose cal >"$work/silent.out" 2>"$work/silent.err" ||
  fail "the command failed beside a silent launcher"
grep -q "no answer in time" "$work/silent.err" || fail "no note of the timeout: $(cat "$work/silent.err")"
cmp -s "$work/silent.out" "$work/learned.cold.plain.1" || fail "the fallback printed other rows"

# filter: arbitrary bytes never crash it, and every line it prints came in.
for seed in 1 2 3 4; do
  python3 -c '
import random, sys
r = random.Random(int(sys.argv[1]))
alphabet = b"abcABC \t\r\n-_./\x00\xff\xfe\x80\xc3\xa9\xe2\x82\xac"
data = bytes(r.choice(alphabet) for _ in range(r.randrange(0, 20000)))
if r.random() < 0.3: data += b"x" * 1000000
sys.stdout.buffer.write(data)
' "$seed" >"$work/fuzz.in"
  for text in a "c ." "é" ""; do
    "$orvik" filter -- "$text" <"$work/fuzz.in" >"$work/fuzz.out" ||
      fail "filter '$text' failed on input $seed"
    python3 -c '
import sys
lines = set(l[:-1] if l.endswith(b"\r") else l for l in open(sys.argv[1], "rb").read().split(b"\n"))
for l in open(sys.argv[2], "rb").read().split(b"\n")[:-1]:
    assert l in lines, l[:80]
' "$work/fuzz.in" "$work/fuzz.out" || fail "filter printed a line that did not come in ($seed)"
  done
done

# A reader that has gone ends the command quietly, with status 0, as Unix filters end: every
# command prints through the same writer. (In a home whose rows never need the desktop program,
# so that nothing but the command itself could write to stderr.)
seq 1 300000 | sed 's/^/calendar /' >"$work/big.in"
use_home empty
python3 -c 'import os, subprocess, sys
# Python ignores SIGPIPE and, with restore_signals off, so does the child: its write then fails
# with EPIPE instead of killing it, the case a command has to handle itself.
orvik, big = sys.argv[1], sys.argv[2]
failures = []
for args, stdin in ((["query", "cal"], None), (["query", "--json", "cal"], None),
                    (["filter", "cal"], big), (["--help"], None), (["--version"], None)):
    read_end, write_end = os.pipe()
    os.close(read_end)
    with open(stdin or os.devnull, "rb") as source:
        done = subprocess.run([orvik] + args, stdin=source, stdout=write_end,
                              stderr=subprocess.PIPE, restore_signals=False, timeout=120)
    os.close(write_end)
    if done.stderr or done.returncode != 0:
        command = " ".join(args)
        failures.append(f"orvik {command}: status {done.returncode}, stderr {done.stderr!r}")
print("\n".join(failures))
sys.exit(1 if failures else 0)
' "$orvik" "$work/big.in" || fail "a closed pipe was not taken quietly"

# dmenu: typing narrows, Return prints the line; Escape prints nothing and exits 1.
palette_visible() { xdotool search --onlyvisible --name '^Orvik$'; }
printf 'alpha\nbeta\r\ngamma ray\ngamma\n' | "$orvik" dmenu --prompt Pick >"$work/dmenu.out" 2>"$work/dmenu.log" &
dmenu=$!
wait_for 20 palette_visible || fail "dmenu did not show the palette"
xdotool type --delay 30 "gam"
xdotool key Return
wait_for 10 gone "$dmenu" || fail "dmenu did not end after Return"
status=0; wait "$dmenu" || status=$?
[ "$status" -eq 0 ] || fail "dmenu exited with $status after Return"
[ "$(cat "$work/dmenu.out")" = "gamma" ] || fail "dmenu printed '$(cat "$work/dmenu.out")'"

printf 'alpha\nbeta\n' | "$orvik" dmenu >"$work/escape.out" 2>"$work/escape.log" &
dmenu=$!
wait_for 20 palette_visible || fail "dmenu did not show the palette again"
xdotool type --delay 30 "al"
xdotool key Escape
wait_for 10 gone "$dmenu" || fail "dmenu did not end after Escape"
status=0; wait "$dmenu" || status=$?
[ "$status" -eq 1 ] || fail "dmenu exited with $status after Escape"
[ ! -s "$work/escape.out" ] || fail "dmenu printed '$(cat "$work/escape.out")' after Escape"
echo "command line end-to-end: ok"
