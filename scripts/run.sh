#!/usr/bin/env bash
# Starts Orvik from the build tree; without a graphical session says so and points at the CLI.
set -euo pipefail
binary="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "orvik: no graphical session (DISPLAY and WAYLAND_DISPLAY are unset); try: $binary query 'TEXT'"
  exit 2
fi
exec "$binary"
