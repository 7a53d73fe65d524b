#!/usr/bin/env bash
# The Debian package as users get it: built from this build tree, checked by lintian (no
# errors), its desktop entry and software-centre entry valid, and the programs run from the
# package unpacked into a temporary root.
# Usage: check-package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

desktop-file-validate "$source/resources/org.orvik.Orvik.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net "$build/packaging/org.orvik.Orvik.metainfo.xml" ||
  fail "the software-centre entry does not validate"

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb="$(ls "$work"/out/orvik_*.deb)"
dpkg -c "$deb" >"$work/contents"
for path in ./usr/bin/orvik ./usr/libexec/orvik/orvik-desktop ./usr/libexec/orvik/orvik-fetch \
  ./usr/share/applications/org.orvik.Orvik.desktop \
  ./usr/share/metainfo/org.orvik.Orvik.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.orvik.Orvik.svg \
  ./usr/share/icons/hicolor/48x48/apps/org.orvik.Orvik.png \
  ./usr/share/man/man1/orvik.1.gz ./usr/share/doc/orvik/copyright \
  ./usr/share/bash-completion/completions/orvik ./usr/share/zsh/vendor-completions/_orvik \
  ./usr/share/fish/vendor_completions.d/orvik.fish; do
  grep -q " $path\$" "$work/contents" || fail "the package lacks $path"
done
if grep -q "autostart" "$work/contents"; then fail "the package switches autostart on"; fi
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" ||
  fail "the dependencies were not found from the libraries: $(dpkg-deb -f "$deb" Depends)"
# ICU's data comes from the system's library, which nothing links: the package must name it.
dpkg-deb -f "$deb" Depends | grep -Eq "(^|, )libicu[0-9]+" ||
  fail "the package does not depend on ICU's data library: $(dpkg-deb -f "$deb" Depends)"
# Small enough to download and install in a moment: ICU's 30 MB of data are the system's.
deb_bytes="$(stat -c %s "$deb")"
[ "$deb_bytes" -le 5000000 ] || fail "the package takes $deb_bytes bytes, more than 5 MB"
# Only what the programs link: nothing reads property lists on this system.
if dpkg-deb -f "$deb" Depends | grep -q "libplist"; then
  fail "the package depends on a library nothing uses: $(dpkg-deb -f "$deb" Depends)"
fi

# The unpacked programs run from where they lie, in a home of their own.
dpkg -x "$deb" "$work/root"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_DATA_DIRS="$work/root/usr/share" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
version="$("$work/root/usr/bin/orvik" --version)"
[ "$version" = "orvik $(dpkg-deb -f "$deb" Version)" ] || fail "orvik --version says '$version'"
answer="$("$work/root/usr/bin/orvik" query 2+2)"
[ "$answer" = "$(printf '4\t\tcalculation\tcalc')" ] || fail "orvik query 2+2 says '$answer'"
# Locale data is read from the system's ICU: German groups thousands with dots.
answer="$(LANG=de_DE.UTF-8 "$work/root/usr/bin/orvik" query 1234*1000)"
[ "$answer" = "$(printf '1.234.000\t\tcalculation\tcalc')" ] ||
  fail "orvik query 1234*1000 in German says '$answer'"
command_bytes="$(stat -c %s "$work/root/usr/bin/orvik")"
[ "$command_bytes" -le 6000000 ] || fail "/usr/bin/orvik takes $command_bytes bytes, more than 6 MB"
printf 'Calendar\nCalculator\nFiles\n' | "$work/root/usr/bin/orvik" filter cal >"$work/filtered"
[ "$(head -1 "$work/filtered")" = "Calendar" ] || fail "orvik filter gave $(cat "$work/filtered")"

# Released under the MIT licence: the copyright file says so in Debian's own format, the
# software-centre entry names both licences, and the maintainer is the project's developers.
grep -qx "License: MIT" "$work/root/usr/share/doc/orvik/copyright" ||
  fail "the copyright file names no MIT licence: $(cat "$work/root/usr/share/doc/orvik/copyright")"
metainfo="$work/root/usr/share/metainfo/org.orvik.Orvik.metainfo.xml"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo names no MIT licence"
grep -q "<metadata_license>CC0-1.0</metadata_license>" "$metainfo" ||
  fail "the metainfo's own licence is not CC0-1.0"
case "$(dpkg-deb -f "$deb" Maintainer)" in
  "Orvik developers <"*) ;;
  *) fail "the maintainer reads '$(dpkg-deb -f "$deb" Maintainer)'" ;;
esac

# Lintian: errors fail the check; warnings are reported.
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
if grep -q "^E:" "$work/lintian"; then fail "lintian reports errors"; fi
echo "package checks: ok"
