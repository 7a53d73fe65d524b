"""A private GNOME Shell 43 session for Orvik's end-to-end tests, on Wayland (headless, with a
virtual monitor) or on X11 (on Xvfb), and the ways a test acts in it and reads it back.

Every run has its own home, runtime folder, settings (dconf under that home), session bus offering
only the services GNOME needs here, and a stand-in system bus (the shell quits without one). The
shell's own state (focused window, windows, notifications) is read through org.gnome.Shell.Eval,
which a small extension of the test's own unlocks; Orvik's windows through the accessibility bus.
Keys go in as a user's would: through mutter's remote-desktop keyboard on Wayland, through XTEST
(xdotool) on X11. Every process started here is stopped when the test ends, also on failure;
ORVIK_KEEP_TEST_FOLDER=1 keeps the run's folder (homes, logs) for a look afterwards;
ORVIK_SCREENSHOTS=FOLDER saves a picture of the screen there at the moments a test names.
"""
import ctypes
import importlib.util
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
WORK = None
ENV = {}
ORVIK = None          # the copy of orvik this run starts
SESSION = None        # "wayland" or "x11"
_started = []         # (name, Popen), stopped in reverse order
_bus = None           # the test's own connection to the session bus
_keyboard = None      # the remote-desktop session on Wayland
_orvik = None
_logs_shown_on_failure = ["orvik.log", "gnome-shell.log", "media-keys.log", "commands.log"]
SCREENSHOTS = os.environ.get("ORVIK_SCREENSHOTS")  # a folder for pictures of the screen, or None

# The services the shell, the settings, notifications and the accessibility bus are activated as.
_SERVICES = ["ca.desrt.dconf", "org.a11y.Bus", "org.gnome.Shell.Notifications"]

_EVAL_EXTENSION = "shell-eval@orvik-tests"


# --- failing, waiting, logs -------------------------------------------------------------------

class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def log_path(name):
    return os.path.join(WORK, name)


def tail(name, lines=60):
    try:
        with open(log_path(name), errors="replace") as log:
            return "".join(log.readlines()[-lines:])
    except OSError:
        return "(no %s)\n" % name


def report_failure(message):
    print("FAIL: " + message, file=sys.stderr)
    for name in _logs_shown_on_failure:
        if os.path.exists(log_path(name)):
            print("--- last lines of %s\n%s" % (name, tail(name)), file=sys.stderr, end="")
    # Said again below the logs, where a reader of a long output looks first.
    print("FAIL: " + message, file=sys.stderr)


def wait_for(what, check, limit=30, seen=None):
    """Polls `check` until it returns something true, or fails after `limit` seconds saying
    what was expected and, through `seen`, what there was instead."""
    deadline = time.monotonic() + limit
    while True:
        try:
            value = check()
        except Exception:  # a window or accessible object can go away under the question
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            detail = ""
            if seen:
                try:
                    detail = "; seen: %s" % (seen(),)
                except Exception as error:
                    detail = "; seen: (could not read: %s)" % error
            fail("waited %d s for %s%s" % (limit, what, detail))
        time.sleep(0.1)


# --- the run's environment --------------------------------------------------------------------

def require(programs):
    """Exits 77 when asked to skip real desktops; fails, naming it, when a program is missing."""
    if os.environ.get("ORVIK_SKIP_REAL_DESKTOPS") == "1":
        print("skipped: ORVIK_SKIP_REAL_DESKTOPS=1")
        sys.exit(SKIP)
    # gjs runs the shell's notification service.
    missing = [p for p in programs + ["gjs"] if not shutil.which(p) and not os.access(p, os.X_OK)]
    for name in _SERVICES:
        if not os.path.exists("/usr/share/dbus-1/services/%s.service" % name):
            missing.append("the D-Bus service %s" % name)
    for module, package in (("dbus", "python3-dbus"), ("gi", "python3-gi"),
                            ("pyatspi", "python3-pyatspi")):
        # Looked up, not imported: the accessibility library is loaded only once the run's own
        # session bus exists, so that it joins that session's accessibility bus.
        if importlib.util.find_spec(module) is None:
            missing.append("%s (for %s)" % (package, sys.executable))
    if missing:
        print("FAIL: not installed: " + ", ".join(missing), file=sys.stderr)
        sys.exit(1)


def begin(session, orvik_built, settings=()):
    """A fresh home with Orvik.conf holding `settings` (lines), a copy of orvik and orvik-desktop
    of the run's own (a starting Orvik asks others of the same executable to quit), and the
    environment every process of the run gets."""
    global WORK, ENV, ORVIK, SESSION
    SESSION = session
    WORK = tempfile.mkdtemp(prefix="orvik-gnome-%s." % session)
    os.chmod(WORK, 0o755)
    home = os.path.join(WORK, "home")
    runtime = os.path.join(WORK, "run")
    ENV = {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_DIRS": os.path.join(WORK, "share") + ":/usr/local/share:/usr/share",
        "XDG_RUNTIME_DIR": runtime,
        "XDG_CURRENT_DESKTOP": "GNOME",
        "XDG_SESSION_DESKTOP": "gnome",
        "XDG_SESSION_TYPE": session,
        "PATH": "/usr/local/bin:/usr/bin:/bin",
        "LANG": "C.UTF-8",
        "USER": os.environ.get("USER", "root"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    }
    for folder in (ENV["XDG_CONFIG_HOME"] + "/Orvik", ENV["XDG_DATA_HOME"] + "/applications",
                   ENV["XDG_CACHE_HOME"], os.path.join(WORK, "share/applications"),
                   os.path.join(WORK, "bin"), os.path.join(WORK, "services")):
        os.makedirs(folder)
    os.mkdir(runtime, 0o700)
    os.chmod(runtime, 0o700)
    # The rates and update feeds point at a closed loopback port: nothing leaves the machine.
    with open(orvik_conf(), "w") as conf:
        conf.write("[General]\nratesFeedBase=http://127.0.0.1:9\n"
                   "updateFeedURL=http://127.0.0.1:9\n")
        for line in settings:
            conf.write(line + "\n")
    if SCREENSHOTS:
        # Notifications show Orvik's icon, as they do where Orvik is installed.
        icons = os.path.join(WORK, "share/icons/hicolor/scalable/apps")
        os.makedirs(icons)
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                 "../../../resources/org.orvik.Orvik.svg"), icons)
    ORVIK = os.path.join(WORK, "bin/orvik")
    shutil.copy(orvik_built, ORVIK)
    shutil.copy(os.path.join(os.path.dirname(orvik_built), "orvik-desktop"),
                os.path.join(WORK, "bin/orvik-desktop"))
    # Both X servers put their sockets here and refuse a folder others cannot write to.
    if not os.path.isdir("/tmp/.X11-unix"):
        # Another test's X server may make it at the same moment.
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        os.chmod("/tmp/.X11-unix", 0o1777)
    if os.stat("/tmp/.X11-unix").st_mode & 0o1777 != 0o1777:
        fail("/tmp/.X11-unix is not mode 1777; the X server cannot create its socket")


def orvik_conf():
    return os.path.join(ENV["XDG_CONFIG_HOME"], "Orvik/Orvik.conf")


def conf_value(key):
    """A value in Orvik.conf's [General] section, or None."""
    section = None
    try:
        with open(orvik_conf()) as conf:
            for line in conf:
                line = line.strip()
                if line.startswith("["):
                    section = line
                elif section == "[General]" and line.split("=", 1)[0] == key:
                    return line.split("=", 1)[1]
    except OSError:
        pass
    return None


def _die_with_the_test():
    """In a child before it runs: the kernel kills it if the test itself is killed outright (a
    timeout's SIGKILL), when no cleanup of the test's own can run."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def start(name, argv, env=None, **options):
    """Starts a process of the run, its output in WORK/<name>.log."""
    log = open(log_path(name + ".log"), "ab")
    process = subprocess.Popen(argv, env=env or ENV, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True,
                               preexec_fn=_die_with_the_test, **options)
    _started.append((name, process))
    return process


def run(argv, timeout=60, env=None):
    """Runs a command of the session to its end; its output goes to commands.log as well."""
    result = subprocess.run(argv, env=env or ENV, capture_output=True, text=True,
                            timeout=timeout)
    with open(log_path("commands.log"), "a") as log:
        log.write("$ %s -> %d\n%s%s" % (" ".join(argv), result.returncode, result.stdout,
                                        result.stderr))
    return result


def _start_bus(name, config):
    """A dbus-daemon of the run; returns its address once it accepts connections."""
    address_file = log_path(name + ".address")
    with open(address_file, "w") as out:
        process = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork",
                                    "--print-address=1"], env=ENV, stdout=out,
                                   stderr=open(log_path(name + ".log"), "ab"),
                                   start_new_session=True, preexec_fn=_die_with_the_test)
    _started.append((name, process))
    return wait_for("the %s to print its address" % name,
                    lambda: open(address_file).read().strip(), limit=30)


def start_buses():
    """The stand-in system bus and the session bus, offering only GNOME's services used here."""
    run_dir = ENV["XDG_RUNTIME_DIR"]
    system = log_path("system-bus.conf")
    with open(system, "w") as conf:
        conf.write(_BUS_CONFIG % ("system", "unix:path=%s/system_bus_socket" % run_dir, ""))
    ENV["DBUS_SYSTEM_BUS_ADDRESS"] = _start_bus("system-bus", system)
    services = os.path.join(WORK, "services")
    for name in _SERVICES:
        shutil.copy("/usr/share/dbus-1/services/%s.service" % name, services)
    session = log_path("session-bus.conf")
    with open(session, "w") as conf:
        conf.write(_BUS_CONFIG % ("session", "unix:dir=" + run_dir,
                                  "<servicedir>%s</servicedir>" % services))
    ENV["DBUS_SESSION_BUS_ADDRESS"] = _start_bus("session-bus", session)


_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>%s</type>
  <listen>%s</listen>
  <auth>EXTERNAL</auth>
  %s
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def bus():
    global _bus
    if _bus is None:
        import dbus
        _bus = dbus.bus.BusConnection(ENV["DBUS_SESSION_BUS_ADDRESS"])
    return _bus


def name_has_owner(name):
    return bool(bus().name_has_owner(name))


# --- GNOME's settings -------------------------------------------------------------------------

def gsettings_get(schema, key, path=None):
    target = "%s:%s" % (schema, path) if path else schema
    result = run(["gsettings", "get", target, key])
    if result.returncode != 0:
        fail("gsettings get %s %s: %s" % (target, key, result.stderr.strip()))
    return result.stdout.strip()


def gsettings_set(schema, key, value):
    result = run(["gsettings", "set", schema, key, value])
    if result.returncode != 0:
        fail("gsettings set %s %s %s: %s" % (schema, key, value, result.stderr.strip()))


MEDIA_KEYS = "org.gnome.settings-daemon.plugins.media-keys"
CUSTOM = MEDIA_KEYS + ".custom-keybinding"
ORVIK_ENTRY = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/orvik/"


def custom_keybindings():
    """GNOME's list of custom shortcut paths, as gsettings prints it."""
    return gsettings_get(MEDIA_KEYS, "custom-keybindings")


def orvik_entry():
    """Orvik's custom shortcut as GNOME stores it: listed?, name, command, binding."""
    listed = ORVIK_ENTRY in custom_keybindings()
    fields = {key: gsettings_get(CUSTOM, key, ORVIK_ENTRY)
              for key in ("name", "command", "binding")}
    # GTK spells Ctrl <Primary> or <Control>; GNOME binds the same keys for both.
    fields["binding"] = fields["binding"].replace("<Primary>", "<Control>")
    return dict(listed=listed, **fields)


def window_menu_keys():
    return gsettings_get("org.gnome.desktop.wm.keybindings", "activate-window-menu")


# --- the shell --------------------------------------------------------------------------------

def _install_eval_extension():
    """GNOME 43 answers Eval and Introspect only in unsafe mode, which no option turns on; this
    extension, enabled for the run only, does."""
    folder = os.path.join(ENV["XDG_DATA_HOME"], "gnome-shell/extensions", _EVAL_EXTENSION)
    os.makedirs(folder)
    with open(os.path.join(folder, "metadata.json"), "w") as metadata:
        json.dump({"uuid": _EVAL_EXTENSION, "name": "Shell eval for Orvik's tests",
                   "description": "Lets the end-to-end tests read the shell's state",
                   "shell-version": ["43"]}, metadata)
    with open(os.path.join(folder, "extension.js"), "w") as script:
        script.write("/* exported init */\n"
                     "class Extension {\n"
                     "    enable() { global.context.unsafe_mode = true; }\n"
                     "    disable() { global.context.unsafe_mode = false; }\n"
                     "}\n"
                     "function init() { return new Extension(); }\n")
    gsettings_set("org.gnome.shell", "enabled-extensions", "['%s']" % _EVAL_EXTENSION)


def shell_eval(script):
    """The value of a JavaScript expression in the shell; fails when the shell refuses it."""
    import dbus
    shell = dbus.Interface(bus().get_object("org.gnome.Shell", "/org/gnome/Shell"),
                           "org.gnome.Shell")
    ok, out = shell.Eval(script, timeout=10)
    if not ok:
        raise RuntimeError("the shell refused %r: %s" % (script, out))
    return json.loads(out) if out else None


def _shell_ready():
    return name_has_owner("org.gnome.Shell") and \
        shell_eval("Main.layoutManager._startingUp") is False


def start_shell():
    """GNOME Shell with the settings a user's session starts with, the overview closed, and the
    settings daemon's media-keys plugin, which turns custom shortcuts into key grabs."""
    # Accessibility must be on before an application starts for it to join the accessibility bus.
    gsettings_set("org.gnome.desktop.interface", "toolkit-accessibility", "true")
    _install_eval_extension()
    if SESSION == "wayland":
        ENV["WAYLAND_DISPLAY"] = "wayland-orvik"
        start("gnome-shell", ["gnome-shell", "--headless", "--wayland",
                              "--virtual-monitor", "1280x800",
                              "--wayland-display", ENV["WAYLAND_DISPLAY"]])
    else:
        _start_xvfb()
        start("gnome-shell", ["gnome-shell", "--x11", "--replace"])
    shell = _started[-1][1]
    wait_for("GNOME Shell to finish starting up",
             lambda: shell.poll() is not None or _shell_ready(), limit=60)
    if shell.poll() is not None:
        fail("gnome-shell exited with status %s while starting" % shell.returncode)
    if SESSION == "wayland":
        # As in a user's session, X11 clients reach the shell's Xwayland.
        for name in ("DISPLAY", "XAUTHORITY"):
            value = shell_eval("imports.gi.GLib.getenv('%s')" % name)
            if value:
                ENV[name] = value
    # The shell starts in the overview, which holds the keyboard.
    shell_eval("Main.overview.hide()")
    wait_for("the overview to close", lambda: shell_eval("Main.overview.visible") is False)
    start("media-keys", ["/usr/libexec/gsd-media-keys"])
    wait_for("gsd-media-keys on the session bus",
             lambda: name_has_owner("org.gnome.SettingsDaemon.MediaKeys"), limit=60)
    if SCREENSHOTS:
        # The shell greets a session like the test's (root, unsafe mode, no screen lock) with
        # notices a user's session does not show. Queued, they would keep later notifications'
        # banners off the screen a picture is taken of.
        shell_eval("Main.messageTray.getSources().filter(s => s instanceof "
                   "imports.ui.messageTray.SystemNotificationSource).forEach(s => s.destroy())")


def _start_xvfb():
    read_end, write_end = os.pipe()
    start("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp"], pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        if not select.select([read_end], [], [], 1)[0]:
            continue
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        fail("Xvfb gave no display number")
    ENV["DISPLAY"] = ":" + number.decode().strip()


def focused_title():
    return shell_eval("global.display.focus_window ? global.display.focus_window.get_title() : ''")


def window_titles():
    """The titles of the windows mutter manages (a hidden palette has none)."""
    return shell_eval("global.get_window_actors().map(a => a.meta_window.get_title())")


def notifications():
    """The message tray's notifications: title, body and action labels."""
    return shell_eval(
        "Main.messageTray.getSources().flatMap(s => s.notifications.map(n => "
        "({title: n.title, body: n.bannerBodyText, actions: n.actions.map(a => a.label)})))")


def window_menu_open():
    return shell_eval("Main.wm._windowMenuManager._manager.activeMenu?.isOpen ?? false")


def close_window_menu():
    """Escape, as the user would. Under X11 the menu sometimes takes no keys from XTEST; it is
    then closed by the shell itself, since what the test needed was only that it opened."""
    press("Escape")
    try:
        wait_for("the window menu to close", lambda: not window_menu_open(), limit=3)
    except Failure:
        shell_eval("Main.wm._windowMenuManager._manager.activeMenu?.close() ?? true")
        wait_for("the window menu to close", lambda: not window_menu_open())


def screenshot(name):
    """With ORVIK_SCREENSHOTS=FOLDER set, saves the whole screen as FOLDER/NAME.png; without it,
    does nothing. The shell's own screenshot service answers only in unsafe mode, which the test's
    extension turns on."""
    if not SCREENSHOTS:
        return
    import dbus
    os.makedirs(SCREENSHOTS, exist_ok=True)
    path = os.path.join(os.path.abspath(SCREENSHOTS), name + ".png")
    shooter = dbus.Interface(bus().get_object("org.gnome.Shell", "/org/gnome/Shell/Screenshot"),
                             "org.gnome.Shell.Screenshot")
    saved, _ = shooter.Screenshot(False, False, path, timeout=30)
    if not saved:
        fail("the shell saved no screenshot to " + path)
    print("screenshot: " + path, flush=True)


def screenshot_banner(name, title):
    """screenshot() once the banner of the notification with that title has slid in, opened to
    show its buttons as the pointer resting on it opens it (without the keyboard focus)."""
    if not SCREENSHOTS:
        return
    shown = ("Main.messageTray._notificationState === imports.ui.messageTray.State.SHOWN && "
             "Main.messageTray._notification?.title === %s" % json.dumps(title))
    wait_for("the banner of the notification %r" % title, lambda: shell_eval(shown),
             seen=lambda: shell_eval("Main.messageTray._notification?.title ?? null"))
    shell_eval("Main.messageTray._expandBanner(true)")
    screenshot(name)


def screen_state():
    """What a failure message shows of the desktop: the focused window and the windows."""
    return "focused %r, windows %r" % (focused_title(), window_titles())


# --- keys -------------------------------------------------------------------------------------

_KEYSYMS = {"ctrl": 0xffe3, "alt": 0xffe9, "shift": 0xffe1, "super": 0xffeb, "space": 0x20,
            "Return": 0xff0d, "Escape": 0xff1b, "Tab": 0xff09, "BackSpace": 0xff08}


def _remote_keyboard():
    """One remote-desktop session for the whole run: stopping one takes the focus from Wayland
    clients, and mutter drops the first key after a start, spent here on a Shift tap."""
    global _keyboard
    if _keyboard is None:
        import dbus
        service = "org.gnome.Mutter.RemoteDesktop"
        desktop = dbus.Interface(bus().get_object(service, "/org/gnome/Mutter/RemoteDesktop"),
                                 service)
        session = dbus.Interface(bus().get_object(service, desktop.CreateSession()),
                                 service + ".Session")
        session.Start()
        _keyboard = session
        _press_keysyms([_KEYSYMS["shift"]])
    return _keyboard


def _press_keysyms(keysyms):
    import dbus
    for keysym in keysyms:
        _keyboard.NotifyKeyboardKeysym(dbus.UInt32(keysym), True)
        time.sleep(0.03)
    for keysym in reversed(keysyms):
        _keyboard.NotifyKeyboardKeysym(dbus.UInt32(keysym), False)
        time.sleep(0.03)


def _keysym(name):
    if name in _KEYSYMS:
        return _KEYSYMS[name]
    if len(name) == 1:
        return ord(name)  # Latin-1 characters are their own keysyms
    fail("no keysym for the key %r" % name)


def press(chord):
    """Presses a chord written as xdotool writes it: "ctrl+alt+o", "shift+2", "Tab"."""
    if SESSION == "wayland":
        _remote_keyboard()
        _press_keysyms([_keysym(name) for name in chord.split("+")])
    else:
        result = run(["xdotool", "key", "--clearmodifiers", chord])
        if result.returncode != 0:
            fail("xdotool key %s failed: %s" % (chord, result.stderr))


def type_text(text):
    if SESSION == "wayland":
        _remote_keyboard()
        for character in text:
            # The keysym alone: mutter adds Shift where the layout needs it.
            _press_keysyms([ord(character)])
            time.sleep(0.02)
    else:
        result = run(["xdotool", "type", "--delay", "40", text])
        if result.returncode != 0:
            fail("xdotool type failed: %s" % result.stderr)


def clipboard():
    """The clipboard's text, read by a client of the session as a paste would."""
    if SESSION == "wayland":
        result = run(["wl-paste", "--no-newline"], timeout=20)
    else:
        result = run(["xclip", "-o", "-selection", "clipboard"], timeout=20)
    return result.stdout if result.returncode == 0 else None


# --- Orvik ------------------------------------------------------------------------------------

def orvik_environment():
    env = dict(ENV)
    env["QT_QPA_PLATFORM"] = "wayland" if SESSION == "wayland" else "xcb"
    return env


def start_orvik():
    global _orvik
    _orvik = start("orvik", [ORVIK, "--verbose"], env=orvik_environment())
    socket = os.path.join(ENV["XDG_RUNTIME_DIR"], "orvik-%d" % os.getuid())
    wait_for("Orvik to listen on " + socket,
             lambda: _orvik.poll() is not None or os.path.exists(socket))
    if _orvik.poll() is not None:
        fail("Orvik exited with status %s while starting" % _orvik.returncode)
    return _orvik


def orvik_command(*arguments):
    """`orvik ARGUMENTS` from a terminal of the session; fails when it does."""
    result = run([ORVIK, *arguments], env=orvik_environment())
    if result.returncode != 0:
        fail("orvik %s exited with %d: %s" % (" ".join(arguments), result.returncode,
                                              result.stderr.strip()))
    return result


def stop_orvik(limit=30):
    """SIGTERM, as a session ending sends it; returns Orvik's exit status."""
    _orvik.send_signal(signal.SIGTERM)
    try:
        return _orvik.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        fail("Orvik was still running %d s after SIGTERM" % limit)


# --- the accessibility bus --------------------------------------------------------------------

def _pyatspi():
    # Atspi finds the accessibility bus through the session bus it sees at its first use.
    os.environ.update(ENV)
    import gi
    gi.require_version("Atspi", "2.0")
    import pyatspi
    return pyatspi


def orvik_application():
    pyatspi = _pyatspi()
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == _orvik.pid:
                return app
        except Exception:
            pass
    return None


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = min(node.childCount, 400)
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from descendants(child, depth + 1)


def orvik_window(title):
    """Orvik's top-level window (frame) of that title, on the accessibility bus."""
    app = orvik_application()
    if app is None:
        return None
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is not None and window.name == title:
            return window
    return None


def state_of(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def showing(node):
    return state_of(node, _pyatspi().STATE_SHOWING)


def focused(node):
    return state_of(node, _pyatspi().STATE_FOCUSED)


def find(root, role_name, name=None, visible_only=True):
    """Descendants of `root` by role name ("push button", "text") and, when given, name."""
    return [node for node in descendants(root)
            if node.getRoleName() == role_name and (name is None or node.name == name)
            and (not visible_only or showing(node))]


def shown_texts(window):
    """Every name and text the window shows, as a reader would hear them."""
    texts = []
    for node in descendants(window):
        if not showing(node):
            continue
        for said in (node.name, node.description):
            if said:
                texts.append(said)
        try:
            text = node.queryText()
            content = text.getText(0, -1)
            if content:
                texts.append(content)
        except Exception:
            pass
    return texts


def grab_focus(node):
    """Moves the keyboard focus to a control, as a click would."""
    try:
        if node.queryComponent().grabFocus():
            return
    except Exception:
        pass
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("SetFocus", "setFocus"):
            action.doAction(index)
            return
    fail("could not focus %s %r" % (node.getRoleName(), node.name))


def activate(node):
    node.queryAction().doAction(0)


# --- Orvik's windows, as the user sees them ---------------------------------------------------

SHORTCUT_FIELD = "Summon Orvik"
MODIFIER_HINT = "Ctrl, Alt or Super"
WINDOW_MENU_TAKEN = "Alt+Space is taken by GNOME's window menu."
TAKE_OVER = "Use it for Orvik"


def palette_focused():
    return focused_title() == "Orvik"


def palette_hidden():
    return "Orvik" not in window_titles()


def settings_window():
    return orvik_window("General")


def settings_texts():
    return shown_texts(settings_window())


def settings_show(text):
    return any(text in shown for shown in settings_texts())


def shortcut_field():
    fields = [node for node in find(settings_window(), "text")
              if node.name.rstrip(":") == SHORTCUT_FIELD]
    return fields[0] if fields else None


def take_over_button():
    buttons = find(settings_window(), "push button", TAKE_OVER)
    return buttons[0] if buttons else None


def shortcut_warnings():
    """The warnings about the shortcut the General tab shows now."""
    return [text for text in settings_texts()
            if MODIFIER_HINT in text or " is taken by " in text or "Waiting for" in text]


def open_settings():
    """`orvik settings general` from a terminal; the window opens in front, with the keyboard."""
    orvik_command("settings", "general")
    wait_for("the settings window (General) to be the focused window",
             lambda: focused_title() == "General", seen=screen_state)


def choose_shortcut_from_notification():
    """Clicks "Choose a shortcut" on Orvik's notification, as the user does on a first start;
    the settings window opens at General."""
    shell_eval("Main.messageTray.getSources().flatMap(s => s.notifications)"
               ".find(n => n.title === 'Orvik has no shortcut yet')"
               ".actions.find(a => a.label === 'Choose a shortcut').callback(); true")
    wait_for("the settings window (General) to be the focused window",
             lambda: focused_title() == "General", seen=screen_state)


def close_settings():
    press("ctrl+w")
    wait_for("Ctrl+W to close the settings window", lambda: "General" not in window_titles(),
             seen=screen_state)


def focus_shortcut_field():
    field = wait_for("the shortcut field named %r" % SHORTCUT_FIELD, shortcut_field,
                     seen=settings_texts)
    grab_focus(field)
    wait_for("the shortcut field to have the keyboard focus", lambda: focused(field),
             seen=screen_state)
    return field


def click(button):
    """A click: the focus moves to the button (ending a recording in the field), then it acts."""
    grab_focus(button)
    activate(button)


def show_and_hide(what, act):
    """`act` shows the palette with the keyboard, and again hides it."""
    act()
    wait_for("%s to show the palette focused" % what, palette_focused, seen=screen_state)
    act()
    wait_for("%s to hide the palette" % what, palette_hidden, seen=screen_state)


# --- the end ----------------------------------------------------------------------------------

def _run_descendants():
    """Processes that were started for this run (services its buses activated, Xwayland): they
    carry its runtime folder in their environment."""
    marker = ("XDG_RUNTIME_DIR=" + ENV.get("XDG_RUNTIME_DIR", "//")).encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as environ:
                if marker in environ.read().split(b"\0") and int(pid) != os.getpid():
                    found.append(int(pid))
        except OSError:
            pass
    return found


def finish():
    """Stops every process of the run, the last started first, and removes its folder."""
    global _keyboard
    if _keyboard is not None:
        try:
            _keyboard.Stop()
        except Exception:
            pass
        _keyboard = None
    for name, process in reversed(_started):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
    for pid in _run_descendants():
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    if WORK and not os.environ.get("ORVIK_KEEP_TEST_FOLDER"):
        shutil.rmtree(WORK, ignore_errors=True)


def run_steps(title, steps):
    """Runs a table of (what the user does, what they must see, the step), in order: each step
    acts and then waits for what the user must see."""
    for number, (does, sees, step) in enumerate(steps, 1):
        try:
            step()
        except Failure as failure:
            raise Failure("step %d: the user %s and must see %s, but: %s"
                          % (number, does, sees, failure)) from None
        print("ok %d: the user %s and sees %s" % (number, does, sees), flush=True)
    print(title + ": ok")


def main(setup, title, steps):
    """Sets the session up, runs the steps, prints a failure with the logs; cleans up whatever
    happens. Returns the exit status."""
    status = 0

    def interrupted(number, frame):
        raise Failure("stopped by signal %d" % number)

    # A timeout or Ctrl+C still stops everything the run started.
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGINT, interrupted)
    try:
        setup()
        run_steps(title, steps)
    except Failure as failure:
        report_failure(str(failure))
        status = 1
    except Exception as error:  # a broken step reports like a failed one, with the logs
        import traceback
        traceback.print_exc()
        report_failure("%s: %s" % (type(error).__name__, error))
        status = 1
    finally:
        finish()
    return status
