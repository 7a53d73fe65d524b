"""What Orvik's tests on KDE Plasma share: a private home, runtime folder and session bus for each
scenario, KWin on Wayland or on X11, the desktop portal, Orvik run from a copy of its own, the
active window as KWin sees it, the shortcut daemon's bindings, the settings window read over the
accessibility bus, and a report that shows the logs when a row fails.

A test script calls run_scenarios(): every scenario runs in a process of its own under
dbus-run-session, so each gets a fresh KWin and a fresh shortcut daemon, and the parent removes
whatever it left behind. Inside, Desktop holds the running session and run_rows() walks a table of
what the user does and what they must see.

ORVIK_SCREENSHOTS=FOLDER saves pictures of windows there (on X11) at the moments a test names.

Run as a program, this module is a second portal client (see marker_client()).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SYSTEM_PYTHON = "/usr/bin/python3"
DEADLINE = 30  # seconds; the desktops take 2-5 s to start, a busy machine more

# Qt's key codes, as the shortcut daemon takes them over D-Bus.
QT_CTRL, QT_ALT = 0x04000000, 0x08000000
ALT_SPACE = QT_ALT | 0x20
CTRL_ALT_O = QT_CTRL | QT_ALT | ord("O")

# A key no part of Plasma takes, held by marker_client(): its activation, seen after a key under
# test, proves the desktop has dealt with that key.
MARKER_TRIGGER = "LOGO+SHIFT+k"
MARKER_CHORD = "meta+shift+k"
MARKER_TOKEN = "orvik_test_marker"

# Services the session bus may start, and nothing else. The shortcut daemon is left out on
# Wayland: KWin owns its name there, and a second copy started by a stray call fails.
WAYLAND_SERVICES = ("org.freedesktop.portal.Desktop", "org.freedesktop.impl.portal.desktop.kde",
                    "org.freedesktop.impl.portal.PermissionStore", "org.a11y.Bus")
# On X11 the shortcut daemon is a program of its own that KWin starts through the bus; the portal
# is there as on any Plasma desktop.
X11_SERVICES = WAYLAND_SERVICES + ("org.kde.kglobalaccel",)


class Failed(Exception):
    """A row's expectation was not met; the message says what was expected and what was seen."""


class Skipped(Exception):
    """A row could not start because an earlier one left the desktop in another state."""


def skip_if_asked():
    if os.environ.get("ORVIK_SKIP_REAL_DESKTOPS") == "1":
        sys.exit(77)


def require(*programs):
    missing = [p for p in programs if not (os.path.isabs(p) and os.access(p, os.X_OK))
               and not shutil.which(p)]
    if missing:
        print("FAIL: needed and not installed: " + ", ".join(missing), file=sys.stderr)
        sys.exit(1)


# --- The parent: one private session per scenario ------------------------------------------------

def run_scenarios(script, scenarios, arguments, services):
    """Runs `script --scenario NAME arguments...` for each scenario in a session of its own and
    returns 0 when every one passed."""
    signal.signal(signal.SIGTERM, _stop_on_sigterm)
    failed = []
    for name in scenarios:
        started = time.monotonic()
        try:
            status = _run_one(script, name, arguments, services)
        except KeyboardInterrupt:
            print("interrupted in scenario %s" % name, file=sys.stderr)
            return 130
        print("scenario %s: %s (%.0f s)" % (name, "ok" if status == 0 else "FAILED",
                                            time.monotonic() - started), flush=True)
        if status != 0:
            failed.append(name)
    if failed:
        print("FAIL: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


def _stop_on_sigterm(*_):
    # ctest ends a test that runs too long with SIGTERM: clean up as on Ctrl+C.
    raise KeyboardInterrupt


def _run_one(script, name, arguments, services):
    work = tempfile.mkdtemp(prefix="orvik-kde-%s." % name)
    os.chmod(work, 0o755)
    env = _private_environment(work)
    bus_config = _bus_config(work, services)
    child = None
    # The bus and every service it starts write to its log; the scenario reports on a channel
    # of its own, the parent's output.
    report = os.dup(sys.stdout.fileno())
    try:
        with open(os.path.join(work, "session-bus.log"), "wb") as bus_log:
            child = subprocess.Popen(
                ["dbus-run-session", "--config-file=" + bus_config, "--", SYSTEM_PYTHON, script,
                 "--scenario", name, "--work", work, "--report-fd", str(report), *arguments],
                env=env, stdout=bus_log, stderr=subprocess.STDOUT, pass_fds=(report,),
                start_new_session=True)
            return child.wait()
    finally:
        if child and child.poll() is None:
            os.killpg(child.pid, signal.SIGTERM)
            child.wait()
        _end_leftovers(env["XDG_RUNTIME_DIR"])
        os.close(report)
        shutil.rmtree(work, ignore_errors=True)


def _private_environment(work):
    home = os.path.join(work, "home")
    run = os.path.join(work, "run")
    for folder in ("home/.config/Orvik", "home/.local/share/applications", "share/applications",
                   "bin"):
        os.makedirs(os.path.join(work, folder))
    os.mkdir(run, 0o700)
    env = {
        "PATH": "/usr/local/bin:/usr/bin:/bin",
        "HOME": home,
        "USER": os.environ.get("USER", "root"),
        "LANG": "C.UTF-8",
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": run,
        # Orvik indexes only its own fixture folder; KWin and Qt still find their data.
        "XDG_DATA_DIRS": os.path.join(work, "share") + ":/usr/local/share:/usr/share",
        "XDG_CURRENT_DESKTOP": "KDE",
        "KDE_FULL_SESSION": "true",
        "KDE_SESSION_VERSION": "5",
        # Nothing here may reach the machine's own system bus.
        "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + os.path.join(run, "no-system-bus"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    }
    # Where Desktop.screenshot() saves pictures of the screen, when asked for them.
    if os.environ.get("ORVIK_SCREENSHOTS"):
        env["ORVIK_SCREENSHOTS"] = os.path.abspath(os.environ["ORVIK_SCREENSHOTS"])
    return env


def _bus_config(work, services):
    folder = os.path.join(work, "dbus-services")
    os.mkdir(folder)
    for service in services:
        source = "/usr/share/dbus-1/services/%s.service" % service
        if not os.path.exists(source):
            print("FAIL: %s is missing (the package that provides %s is not installed)"
                  % (source, service), file=sys.stderr)
            sys.exit(1)
        shutil.copy(source, folder)
    path = os.path.join(work, "session-bus.conf")
    with open(path, "w") as config:
        config.write("""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""" % (os.path.join(work, "run", "bus"), folder))
    return path


def processes_of(runtime_dir):
    """Processes of this scenario: those whose environment names its runtime folder, which the
    bus hands on to every service it starts."""
    marker = ("XDG_RUNTIME_DIR=" + runtime_dir).encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def _end_leftovers(runtime_dir):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = processes_of(runtime_dir)
        for pid in pids:
            try:
                os.kill(pid, sig)
            except OSError:
                pass
        deadline = time.monotonic() + 5
        while pids and time.monotonic() < deadline:
            pids = [p for p in pids if os.path.exists("/proc/%d" % p) and not _zombie(p)]
            time.sleep(0.05)
        if not pids:
            break


def _zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


# --- The child: one running session --------------------------------------------------------------

def scenario_arguments(argv):
    """(scenario, work, report fd, rest) from `--scenario NAME --work DIR --report-fd N rest...`,
    or None in the parent."""
    if len(argv) > 6 and argv[1:7:2] == ["--scenario", "--work", "--report-fd"]:
        return argv[2], argv[4], int(argv[6]), argv[7:]
    return None


def wait_for(check, limit=DEADLINE):
    """The first true value of check() within `limit` seconds, else None. A check that raises
    counts as false: the desktop's state changes under it."""
    deadline = time.monotonic() + limit
    while True:
        try:
            value = check()
        except (Failed, Skipped):
            raise
        except Exception:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


class Desktop:
    def __init__(self, work, orvik_built):
        self.work = work
        self.run = os.environ["XDG_RUNTIME_DIR"]
        self.home = os.environ["HOME"]
        self.env = dict(os.environ)
        self.processes = []  # (name, Popen), stopped in reverse order
        self.kwin = None
        self.plasma_components = set()  # the shortcut daemon's components before Orvik started
        self.orvik_process = None
        self._keyboard = None
        self._probes = 0
        self._session_bus = None
        # A starting Orvik asks every other Orvik of the same executable to quit: a copy of its
        # own keeps this one apart from any other test's.
        self.orvik = os.path.join(work, "bin", "orvik")
        shutil.copy(orvik_built, self.orvik)
        shutil.copy(os.path.join(os.path.dirname(orvik_built), "orvik-desktop"),
                    os.path.join(work, "bin", "orvik-desktop"))

    # Logs and processes.

    def log_path(self, name):
        return os.path.join(self.work, name + ".log")

    def spawn(self, name, argv, env=None, stdin=None):
        log = open(self.log_path(name), "ab")
        process = subprocess.Popen(argv, env=env or self.env, stdout=log, stderr=subprocess.STDOUT,
                                   stdin=stdin)
        self.processes.append((name, process))
        return process

    def read_log(self, name):
        try:
            with open(self.log_path(name), errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def report(self):
        """Every log kept, the end of each, for a developer reading a failure."""
        for name in sorted(os.listdir(self.work)):
            if name.endswith(".log"):
                lines = self.read_log(name[:-4]).splitlines()
                keep = 150 if name in ("orvik.log", "portal-traffic.log") else 40
                print("--- %s (last %d of %d lines)" % (name, min(keep, len(lines)), len(lines)),
                      file=sys.stderr)
                for line in lines[-keep:]:
                    print("    " + line, file=sys.stderr)

    def stop(self):
        if self._keyboard:
            try:
                self._keyboard.stdin.close()
            except OSError:
                pass
        for _, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    # Files a Plasma user has.

    def write_config(self, relative, text):
        path = os.path.join(self.home, ".config", relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def seed_krunner_shortcut(self):
        """kglobalshortcutsrc as Plasma writes it for a user whose KRunner opens on Alt+Space."""
        self.write_config("kglobalshortcutsrc",
                          "[org.kde.krunner.desktop]\n"
                          "_k_friendly_name=KRunner\n"
                          "_launch=Alt+Space\tAlt+F2\tSearch,Alt+Space\tAlt+F2\tSearch,KRunner\n")

    def write_orvik_settings(self, *lines):
        # The rates feed points at a closed loopback port and no update check runs: nothing
        # leaves the machine.
        self.write_config("Orvik/Orvik.conf",
                          "[General]\nratesFeedBase=http://127.0.0.1:9\n"
                          "automaticallyCheckForUpdates=false\n" +
                          "".join(line + "\n" for line in lines))

    def orvik_setting(self, key):
        path = os.path.join(self.home, ".config/Orvik/Orvik.conf")
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(key + "="):
                        return line.split("=", 1)[1].strip()
        except OSError:
            pass
        return None

    # The session bus.

    def bus(self):
        if self._session_bus is None:
            import dbus
            self._session_bus = dbus.SessionBus()
        return self._session_bus

    def call(self, service, path, interface, method, *arguments, timeout=10):
        import dbus
        proxy = self.bus().get_object(service, path, introspect=False)
        return dbus.Interface(proxy, interface).get_dbus_method(method)(*arguments,
                                                                        timeout=timeout)

    def has_owner(self, name):
        return bool(self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner", name))

    def export_to_services(self, **variables):
        """Makes variables known to the services the bus starts from now on, as a Plasma session
        does once its compositor is up."""
        for key, value in variables.items():
            self.env[key] = value
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "UpdateActivationEnvironment", variables)

    def watch_portal_traffic(self):
        """Every call to the shortcut portal, its answers and its signals, to whoever they go, in
        the order the bus delivered them."""
        rules = ["type='method_call',interface='org.freedesktop.portal.GlobalShortcuts'",
                 "type='signal',interface='org.freedesktop.portal.GlobalShortcuts'",
                 "type='signal',interface='org.freedesktop.portal.Request',member='Response'",
                 "type='method_call',interface='org.freedesktop.host.portal.Registry'"]
        self.spawn("portal-traffic", ["dbus-monitor", "--session", *rules])

    def portal_activations(self):
        """(session handle, shortcut id) of every Activated signal the portal sent so far."""
        found = []
        lines = self.read_log("portal-traffic").splitlines()
        for index, line in enumerate(lines):
            if "interface=org.freedesktop.portal.GlobalShortcuts; member=Activated" in line:
                arguments = [l.strip() for l in lines[index + 1:index + 3]]
                values = [re.sub(r'^(object path|string) "(.*)"$', r"\2", a) for a in arguments]
                if len(values) == 2:
                    found.append(tuple(values))
        return found

    def start_portal(self):
        import dbus
        """Starts the desktop portal and waits until it offers global shortcuts. Orvik asks for
        the portal's version with a short timeout, so the portal is up before Orvik starts, as
        it is on a desktop that has run a while."""
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "StartServiceByName", "org.freedesktop.portal.Desktop", dbus.UInt32(0),
                  timeout=60)

        def version():
            return int(self.call("org.freedesktop.portal.Desktop",
                                 "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.DBus.Properties", "Get",
                                 "org.freedesktop.portal.GlobalShortcuts", "version"))
        found = wait_for(version, 60)
        if not found:
            raise Failed("the desktop portal offers no global shortcuts (is qtwayland5 installed?)")
        return found

    # The shortcut daemon (inside KWin on Wayland, kglobalaccel5 on X11).

    def shortcut_holders(self, key):
        """The component and action of every binding the shortcut daemon has on `key` (a Qt key
        code), as "component/action"."""
        held = self.call("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel",
                         "getGlobalShortcutsByKey", key)
        return ["%s/%s" % (str(info[2]), str(info[0])) for info in held]

    def shortcut_components(self):
        """Components by the last part of their object path (see component_path_name())."""
        return [str(path).rsplit("/", 1)[-1] for path in
                self.call("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel",
                          "allComponents")]

    # KWin on Wayland.

    def start_kwin_wayland(self, width=1280, height=800):
        # /usr/bin/kwin_wayland carries a file capability a container may not grant; a plain copy
        # runs. Its name must stay kwin_wayland: Qt looks for a platform plugin named after it.
        kwin = os.path.join(self.work, "bin", "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", kwin)
        # Xwayland needs the X socket folder, which a machine without an X server may lack.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            os.chmod("/tmp/.X11-unix", 0o1777)
        socket_name = "wayland-orvik"
        env = dict(self.env, XDG_SESSION_TYPE="wayland",
                   # Lets the fake keyboard in; KWin otherwise offers it only to trusted clients.
                   KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        self.kwin = self.spawn("kwin", [kwin, "--virtual", "--width", str(width),
                                        "--height", str(height), "--xwayland",
                                        "--socket", socket_name], env=env)
        # Not org.kde.kglobalaccel: KWin owns that too, but asking for it would start another.
        if not wait_for(lambda: self.kwin.poll() is None and self.has_owner("org.kde.KWin")):
            raise Failed("KWin did not start on Wayland")
        display = wait_for(self._xwayland_display)
        if not display:
            raise Failed("KWin started no Xwayland")
        self.env.update(WAYLAND_DISPLAY=socket_name, XDG_SESSION_TYPE="wayland")
        self.export_to_services(WAYLAND_DISPLAY=socket_name, DISPLAY=display,
                                QT_QPA_PLATFORM="wayland", XDG_SESSION_TYPE="wayland")

    def _xwayland_display(self):
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/stat" % pid) as stat:
                    if int(stat.read().rsplit(")", 1)[1].split()[1]) != self.kwin.pid:
                        continue
                with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                    argv = cmdline.read().decode().split("\0")
            except (OSError, ValueError, IndexError):
                continue
            if argv and argv[0].endswith("Xwayland") and len(argv) > 1 and argv[1].startswith(":"):
                return argv[1]
        return None

    def kwin_script(self, body):
        """Runs JavaScript inside KWin; what it passes to report() comes back, read from KWin's
        log, where its print() writes."""
        import json
        self._probes += 1
        token = "orvik-kwin-script-%d" % self._probes
        script = os.path.join(self.work, token + ".js")
        with open(script, "w") as f:
            f.write("function report(value) { print(%s + JSON.stringify(value)); }\n%s\n"
                    % (json.dumps(token + " "), body))
        scripting = ("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting")
        number = int(self.call(*scripting, "loadScript", script, token))
        try:
            self.call("org.kde.KWin", "/%d" % number, "org.kde.kwin.Script", "run")
            line = wait_for(lambda: next((l for l in self.read_log("kwin").splitlines()
                                          if token + " " in l), None), 10)
        finally:
            self.call(*scripting, "unloadScript", token)
            os.unlink(script)
        if not line:
            raise Failed("KWin did not run a script")
        return json.loads(line.split(token + " ", 1)[1])

    def wayland_windows(self):
        """KWin's window list: {"active": caption or None, "windows": [{caption, active, ...}]}."""
        return self.kwin_script("""
var windows = [];
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i)
    windows.push({caption: list[i].caption, resourceClass: String(list[i].resourceClass),
                  active: list[i].active, minimized: list[i].minimized});
report({active: workspace.activeClient ? workspace.activeClient.caption : null, windows: windows});
""")

    def activate_window(self, caption):
        """What a click on the window does: KWin makes it the active one."""
        import json
        return self.kwin_script("""
var list = workspace.clientList(), done = false;
for (var i = 0; i < list.length; ++i)
    if (list[i].caption == %s) { workspace.activeClient = list[i]; done = true; }
report(done);
""" % json.dumps(caption))

    def close_window(self, caption):
        """Asks the window to close, as its close button does."""
        import json
        return self.kwin_script("""
var list = workspace.clientList(), done = false;
for (var i = 0; i < list.length; ++i)
    if (list[i].caption == %s) { list[i].closeWindow(); done = true; }
report(done);
""" % json.dumps(caption))

    # KWin on X11.

    def start_kwin_x11(self, width=1280, height=800):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                 "%dx%dx24" % (width, height), "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=open(self.log_path("xvfb"), "ab"),
                                stderr=subprocess.STDOUT, env=self.env)
        self.processes.append(("xvfb", xvfb))
        os.close(write)
        with os.fdopen(read) as display_number:
            number = display_number.readline().strip()
        if not number:
            raise Failed("Xvfb did not start")
        display = ":" + number
        self.env.update(DISPLAY=display, XDG_SESSION_TYPE="x11")
        # The shortcut daemon KWin starts through the bus aborts without a display.
        self.export_to_services(DISPLAY=display, XDG_SESSION_TYPE="x11", QT_QPA_PLATFORM="xcb")
        self.kwin = self.spawn("kwin", ["kwin_x11", "--replace"])
        if not wait_for(lambda: self.kwin.poll() is None and self.has_owner("org.kde.KWin")
                        and self.has_owner("org.kde.kglobalaccel")):
            raise Failed("KWin did not start on X11")

    def x11(self, *command):
        result = subprocess.run(list(command), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, timeout=20)
        return result.stdout.strip() if result.returncode == 0 else None

    def active_window_name(self):
        return self.x11("xdotool", "getactivewindow", "getwindowname")

    def visible_windows(self, title):
        found = self.x11("xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title))
        return found.split() if found else []

    def work_area(self):
        """_NET_WORKAREA of the first desktop: x, y, width, height."""
        text = self.x11("xprop", "-root", "_NET_WORKAREA") or ""
        numbers = re.findall(r"\d+", text.split("=", 1)[1]) if "=" in text else []
        return tuple(int(n) for n in numbers[:4]) if len(numbers) >= 4 else None

    def frame(self, window):
        """The visible frame of a window, decorations included: x, y, width, height."""
        extents = self.x11("xprop", "-id", window, "_NET_FRAME_EXTENTS") or ""
        if "=" not in extents:
            return None
        left, right, top, bottom = (int(n) for n in re.findall(r"\d+", extents.split("=")[1]))
        info = self.x11("xwininfo", "-id", window) or ""
        value = {}
        for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                             ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                             ("w", r"\n\s+Width:\s+(\d+)"), ("h", r"\n\s+Height:\s+(\d+)")):
            found = re.search(pattern, info)
            if not found:
                return None
            value[key] = int(found.group(1))
        return (value["x"] - left, value["y"] - top, value["w"] + left + right,
                value["h"] + top + bottom)

    def screenshot(self, name, title):
        """With ORVIK_SCREENSHOTS=FOLDER set, saves the window titled `title`, its frame included,
        as FOLDER/NAME.png, cut from the X screen; without it, does nothing."""
        folder = os.environ.get("ORVIK_SCREENSHOTS")
        if not folder:
            return
        found = self.visible_windows(title)
        area = self.frame(found[0]) if found else None
        if not area:
            raise Failed("no window titled %s to take a screenshot of" % title)
        cut = ["import", "-window", "root", "-crop",
               "%dx%d+%d+%d" % (area[2], area[3], area[0], area[1]), "+repage"]
        shots = []

        def drawn():
            # A window is drawn a while after it shows, and KWin composites it later still: wait
            # for its lower part (the application's, not the title bar) to show more than one
            # colour, the same in two pictures in a row.
            shots.append(subprocess.run(cut + ["rgb:-"], env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, timeout=60).stdout)
            last = shots[-1]
            return len(shots) > 1 and last == shots[-2] and len(set(last[len(last) // 2:])) > 1
        if not wait_for(drawn):
            raise Failed("the window %s was still not drawn for a screenshot" % title)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + ".png")
        result = subprocess.run(cut + [path], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=60)
        if result.returncode != 0:
            raise Failed("import (ImageMagick) saved no screenshot to %s: %s"
                         % (path, result.stdout.strip()))
        print("screenshot: " + path, flush=True)

    # Keys.

    def start_keyboard(self, fake_keyboard):
        """One keyboard for the whole scenario, as a user has: chords go to it line by line."""
        self._keyboard = subprocess.Popen([fake_keyboard], env=self.env, stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, stderr=open(
                                              self.log_path("keyboard"), "ab"), text=True)
        self.processes.append(("keyboard", self._keyboard))

    def press(self, *chords):
        if self._keyboard:
            self._keyboard.stdin.write(" ".join(chords) + "\n")
            self._keyboard.stdin.flush()
            answer = self._keyboard.stdout.readline().strip()
            if answer != "ok":
                raise Failed("the keyboard could not press %s: %s"
                             % (" ".join(chords), answer or self.read_log("keyboard")))
        else:
            subprocess.run(["xdotool", "key", "--delay", "40", *chords], env=self.env, check=True)

    def type_text(self, text):
        """Types text on a US layout, a key at a time."""
        shifted = {"+": "shift+equal", "*": "shift+8", "(": "shift+9", ")": "shift+0"}
        plain = {" ": "space", "=": "equal", "-": "minus", ".": "period", ",": "comma",
                 "/": "slash"}
        chords = []
        for c in text:
            if c in shifted:
                chords.append(shifted[c])
            elif c in plain:
                chords.append(plain[c])
            elif c.isupper():
                chords.append("shift+" + c.lower())
            else:
                chords.append(c)
        if self._keyboard:
            self.press(*chords)
        else:
            subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.env, check=True)

    # Orvik.

    def start_orvik(self):
        env = dict(self.env)
        if env.get("XDG_SESSION_TYPE") == "wayland":
            env["QT_QPA_PLATFORM"] = "wayland"
        else:
            env["QT_QPA_PLATFORM"] = "xcb"
        self.orvik_env = env
        self.orvik_process = self.spawn("orvik", [self.orvik, "--verbose"], env=env)
        socket_path = os.path.join(self.run, "orvik-%d" % os.getuid())
        if not wait_for(lambda: os.path.exists(socket_path)
                        or self.orvik_process.poll() is not None):
            raise Failed("Orvik did not become ready")
        if self.orvik_process.poll() is not None:
            raise Failed("Orvik exited at start with status %d" % self.orvik_process.returncode)

    def orvik_command(self, *arguments):
        result = subprocess.run([self.orvik, *arguments], env=self.orvik_env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                timeout=60)
        with open(self.log_path("orvik-commands"), "a") as log:
            log.write("$ orvik %s -> %d\n%s" % (" ".join(arguments), result.returncode,
                                                 result.stdout))
        if result.returncode != 0:
            raise Failed("`orvik %s` failed with status %d: %s"
                         % (" ".join(arguments), result.returncode, result.stdout.strip()))
        return result.stdout

    def orvik_log_lines(self, pattern):
        return [l for l in self.read_log("orvik").splitlines() if re.search(pattern, l)]

    def claims_bound(self, keys):
        """Orvik's log lines that say the desktop bound `keys`."""
        return [l for l in self.orvik_log_lines(r"(?i)\bbound\b") if keys in l
                and not re.search(r"(?i)\b(not|no|never|could ?n.t|did ?n.t)\b", l)]

    def quit_orvik(self):
        """SIGTERM, as a session ending sends it: the exit status Orvik gives."""
        self.orvik_process.send_signal(signal.SIGTERM)
        try:
            return self.orvik_process.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failed("Orvik did not exit within %d s of SIGTERM" % DEADLINE)


def component_path_name(component):
    """A component's name as its object path spells it: "org.kde.krunner.desktop" is
    /component/org_kde_krunner_desktop."""
    return re.sub(r"[^A-Za-z0-9_]", "_", component)


# --- The accessibility bus ------------------------------------------------------------------------

def atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    import pyatspi
    return pyatspi


def orvik_application():
    pyatspi = atspi()
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name.lower() == "orvik":
            return app
    return None


def descendants(root, depth=0):
    if root is None or depth > 40:
        return
    yield root
    for index in range(root.childCount):
        yield from descendants(root.getChildAtIndex(index), depth + 1)


def showing(node):
    return node.getState().contains(atspi().STATE_SHOWING)


def frame(title):
    """Orvik's window with that title, read over the accessibility bus."""
    app = orvik_application()
    if app is None:
        return None
    for index in range(app.childCount):
        child = app.getChildAtIndex(index)
        if child is not None and child.name == title and showing(child):
            return child
    return None


def warnings(window):
    """The text of each warning the window shows: a row whose sign is called "Warning"."""
    found = []
    for node in descendants(window):
        if node.name == "Warning" and showing(node):
            row = node.parent
            text = row.name if row is not None else ""
            if not text and row is not None:
                text = " ".join(c.name for c in descendants(row) if c.name and c.name != "Warning")
            found.append(text)
    return found


def shown_buttons(window):
    role = atspi().ROLE_PUSH_BUTTON
    return [n.name for n in descendants(window) if n.getRole() == role and showing(n)]


def text_field(window, name):
    role = atspi().ROLE_TEXT
    for node in descendants(window):
        if node.getRole() == role and node.name == name and showing(node):
            return node
    return None


def field_text(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def focused(node):
    return node.getState().contains(atspi().STATE_FOCUSED)


# --- Running a table of rows ----------------------------------------------------------------------

def run_rows(desktop, rows):
    """Runs each (what the user does, what they must see, check) in order. A failed row is
    reported with the logs and the next rows still run: each says what it needs and is skipped
    when an earlier failure left the desktop otherwise. Returns 0 when every row passed."""
    failures = 0
    for does, sees, check in rows:
        started = time.monotonic()
        try:
            note = check()
            print("ok: %s -> %s%s (%.1f s)" % (does, sees, " [%s]" % note if note else "",
                                               time.monotonic() - started), flush=True)
        except Skipped as reason:
            print("skipped: %s -> %s: %s" % (does, sees, reason), flush=True)
        except Exception as problem:  # a row that breaks is reported like one that fails
            failures += 1
            kind = "" if isinstance(problem, Failed) else type(problem).__name__ + ": "
            print("FAIL: %s -> %s: %s%s" % (does, sees, kind, problem), file=sys.stderr,
                  flush=True)
    if failures:
        desktop.report()
    return 1 if failures else 0


def scenario_main(build_rows):
    """The child's side: starts nothing itself; build_rows(desktop) starts the desktop and returns
    the rows. Everything started is stopped, also on failure."""
    name, work, report, arguments = scenario_arguments(sys.argv)
    sys.stdout = sys.stderr = os.fdopen(report, "w", buffering=1)
    desktop = Desktop(work, arguments[0])
    status = 1
    try:
        rows = build_rows(name, desktop, arguments[1:])
        status = run_rows(desktop, rows)
    except Exception as problem:  # the desktop did not come up: show why, with its logs
        kind = "" if isinstance(problem, (Failed, Skipped)) else type(problem).__name__ + ": "
        print("FAIL: scenario %s could not start: %s%s" % (name, kind, problem), file=sys.stderr)
        desktop.report()
    finally:
        desktop.stop()
    sys.exit(status)


# --- A second portal client -----------------------------------------------------------------------

def marker_client():
    """Binds MARKER_TRIGGER through the portal and stays until stopped. On Plasma 5.27 the portal
    binds only what CreateSession's options list; BindShortcuts there binds nothing."""
    import dbus
    import dbus.mainloop.glib
    from gi.repository import GLib
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = dbus.Interface(bus.get_object("org.freedesktop.portal.Desktop",
                                           "/org/freedesktop/portal/desktop"),
                            "org.freedesktop.portal.GlobalShortcuts")
    shortcuts = dbus.Array([dbus.Struct(("marker", {
        "description": dbus.String("Test marker"),
        "preferred_trigger": dbus.String(MARKER_TRIGGER)}), signature="sa{sv}")],
        signature="(sa{sv})")
    sender = bus.get_unique_name()[1:].replace(".", "_")

    def answered(code, results):
        bound = [(str(i), str(p.get("trigger_description", ""))) for i, p in
                 results.get("shortcuts", [])]
        print("marker: session %s answer %d bound %s" % (results.get("session_handle", ""),
                                                         int(code), bound), flush=True)

    bus.add_signal_receiver(answered, "Response", "org.freedesktop.portal.Request", None,
                            "/org/freedesktop/portal/desktop/request/%s/marker" % sender)
    portal.CreateSession({"handle_token": "marker", "session_handle_token": MARKER_TOKEN,
                          "shortcuts": shortcuts})
    GLib.MainLoop().run()


if __name__ == "__main__" and sys.argv[1:] == ["marker"]:
    marker_client()
