#!/usr/bin/env bash
# Takes the settings window's screenshots in docs/screenshots: each tab, light and dark, on a
# private desktop with sample data. Run from the repository after `make build`:
#   tests/support/with-desktop.sh -- scripts/settings-screenshots.sh build/default/orvik
set -euo pipefail
orvik="$(realpath "$1")"
out="$(cd "$(dirname "$0")/.." && pwd)/docs/screenshots"
schemas="$(dirname "$orvik")/tests/linux/schemas/gnome"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_DATA_DIRS="$work/share" XDG_RUNTIME_DIR="$work/run" LANG=en_US.UTF-8
export GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR="$schemas"
mkdir -p "$XDG_CONFIG_HOME/Orvik" "$XDG_DATA_HOME/Orvik" "$work/share/applications"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
printf '[General]\nratesFeedBase=http://127.0.0.1:9\ndefaultCurrency=USD\n' >"$XDG_CONFIG_HOME/Orvik/Orvik.conf"
cat >"$XDG_DATA_HOME/Orvik/rates.json" <<'JSON'
{"fetched": "2026-12-15T12:00:00Z", "perEuro": {"CHF": 0.94, "GBP": 0.83, "JPY": 162.5, "USD": 1.05}}
JSON
cat >"$XDG_DATA_HOME/Orvik/insights.json" <<'JSON'
{"activations": {"app:org.gnome.Terminal.desktop": 1234, "app:firefox-esr.desktop": 87,
  "app:org.gnome.Nautilus.desktop": 12, "folder:downloads": 9, "link:gh": 31, "calc": 56},
 "labels": {"app:org.gnome.Terminal.desktop": "Terminal", "app:firefox-esr.desktop": "Firefox ESR",
  "app:org.gnome.Nautilus.desktop": "Files", "folder:downloads": "Downloads",
  "link:gh": "GitHub", "calc": "Calculations"},
 "since": "2026-09-01T08:00:00Z", "summons": 2481}
JSON

shoot() {
  local mode="$1"
  gsettings set org.gnome.desktop.interface color-scheme "$([ "$mode" = dark ] && echo prefer-dark || echo default)"
  "$orvik" >"$work/orvik-$mode.log" 2>&1 &
  pid=$!
  for tab in general quicklinks insights about; do
    "$orvik" settings "$tab"
    title="$(tr '[:lower:]' '[:upper:]' <<<"${tab:0:1}")${tab:1}"
    for _ in $(seq 1 100); do
      [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$title" ] && break
      sleep 0.1
    done
    sleep 0.5
    import -silent -window "$(xdotool getactivewindow)" -frame "$out/settings-$tab-$mode.png"
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}
shoot light
shoot dark
echo "screenshots in $out"
