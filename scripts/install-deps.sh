#!/usr/bin/env bash
# Installs the Debian packages Orvik needs to build, test and run. Quiet when all are present.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  # core libraries
  libicu-dev nlohmann-json3-dev liburiparser-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # desktop adapters
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6svg6 libglib2.0-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-ewmh-dev libxcb-randr0-dev libfontconfig-dev
  # desktop tests: a real X server, a window manager, input and clipboard tools
  xvfb openbox xdotool xclip dbus-x11 libglib2.0-bin imagemagick x11-utils python3
  # keeping the cores busy while the tests run, to show they do not depend on speed
  stress-ng
  # the Debian package and its checks (CPack uses file and dpkg-shlibdeps)
  dpkg-dev file lintian appstream desktop-file-utils
  # the command-line benchmark compares `orvik filter` with fzf
  fzf
  # the tray test: a stand-in status-notifier watcher and a dbusmenu reader, in Python
  dbus-daemon python3-dbus python3-gi
  # search-provider tests: real providers of GNOME's apps, started by D-Bus activation
  gnome-calculator gnome-characters
  # window-command tests: a plain client window to move, and monitors set with xrandr
  x11-apps x11-xserver-utils
  # open-window tests: real terminal windows, and desktops switched as a user's tools switch them
  xterm wmctrl
  # shortcut tests: GNOME's keybinding schemas, and a headless Wayland compositor with key and
  # clipboard tools (Qt's Wayland platform plugin to run Orvik there)
  gnome-settings-daemon-common gsettings-desktop-schemas sway wtype wl-clipboard qt6-wayland
  # windows driven as a screen reader would: the accessibility bus and its Python client
  at-spi2-core python3-pyatspi
  # the real desktops the shortcut and clipboard tables run on, headless: GNOME Shell 43 (gjs runs
  # its notification service) and KWin 5.27 with the portal (its KDE backend aborts without
  # qtwayland5); kwin-x11 with breeze for KDE's X11 session
  gnome-shell mutter gnome-settings-daemon xwayland gjs
  kwin-wayland kwin-x11 kwin-style-breeze xdg-desktop-portal xdg-desktop-portal-kde qtwayland5
  # keys into KWin: a small client of its fake-input protocol, generated with wayland-scanner
  libwayland-dev plasma-wayland-protocols
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
