# Sourced by the test scripts: a session bus of the test's own, and removing the test's folder.

# write_bus_config FOLDER [SERVICE...]: writes FOLDER/bus.conf, a session bus listening in FOLDER
# that starts only the named services, copied from the machine into FOLDER/dbus-services. It
# never reads the machine's own service folders: on a desktop machine they would start the
# document portal, which mounts its store into the test's runtime folder.
write_bus_config() {
  local folder="$1" service
  shift
  mkdir -p "$folder/dbus-services"
  for service in "$@"; do
    cp "/usr/share/dbus-1/services/$service.service" "$folder/dbus-services/" || return 1
  done
  cat >"$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$folder</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$folder/dbus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}

# remove_test_folder FOLDER: unmounts whatever is mounted inside FOLDER (a FUSE file system some
# desktop service put there), then removes the folder. Never fails: what cannot be removed is
# named on stderr and left, so that a passing test still passes.
remove_test_folder() {
  local folder="$1" mount
  [ -n "$folder" ] && [ -d "$folder" ] || return 0
  while read -r _ mount _; do
    mount=$(printf '%b' "$mount")  # /proc/self/mounts writes a space as \040
    case "$mount" in
      "$folder" | "$folder"/*)
        fusermount3 -u -z "$mount" 2>/dev/null || fusermount -u -z "$mount" 2>/dev/null ||
          umount -l "$mount" 2>/dev/null || true
        ;;
    esac
  done </proc/self/mounts
  rm -rf "$folder" 2>/dev/null || echo "note: could not remove all of $folder" >&2
  return 0
}
