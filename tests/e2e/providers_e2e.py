#!/usr/bin/python3
"""The desktop's search providers as a user meets them in the palette, on a private X desktop
read over the accessibility bus: a stand-in GNOME provider that answers 300 ms late and GNOME's
own calculator, both found in the data folder and started by D-Bus activation from a session bus
of the test's own. Typing shows the local rows first and the provider's group after them; Return
performs the highlighted row whether or not the provider's answer came in between; Return on a
provider row activates it there; `orvik query --providers` prints the provider's rows.

Usage (inside with-desktop.sh): providers_e2e.py ORVIK_BINARY STAND_IN_PROVIDER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ORVIK = sys.argv[1]
STAND_IN = os.path.abspath(sys.argv[2])
PYTHON = "/usr/bin/python3"
WORK = tempfile.mkdtemp(prefix="orvik-providers-e2e.")
SHARE = os.path.join(WORK, "share")
SERVICES = os.path.join(WORK, "dbus-services")
CALLS = os.path.join(WORK, "calls.txt")
LAUNCHED = os.path.join(WORK, "launched")
FRUITS_BUS = "org.orvik.Test.Gnome.Fruits"
# The stand-in's rows all carry this description; no local row does.
FRUIT_DESCRIPTION = "A fruit"
started = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    for name in sorted(os.listdir(WORK)):
        if name.endswith(".log") or name == "calls.txt":
            with open(os.path.join(WORK, name), errors="replace") as log:
                print("--- " + name + "\n" + log.read(), file=sys.stderr)
    sys.exit(1)


def wait_for(what, check, limit=20):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        try:
            value = check()
        except Exception:  # the accessibility tree changes under the search
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)
    os.chmod(path, mode)


def copy(source, folder):
    os.makedirs(folder, exist_ok=True)
    shutil.copy(source, folder)


def environment():
    home = os.path.join(WORK, "home")
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_DIRS": SHARE,
        "XDG_RUNTIME_DIR": os.path.join(WORK, "run"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "LANG": "en_US.UTF-8",
    })
    os.makedirs(os.path.join(env["XDG_DATA_HOME"], "applications"))
    os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
    # The rates feed points at a closed loopback port: nothing leaves the machine.
    write(os.path.join(env["XDG_CONFIG_HOME"], "Orvik/Orvik.conf"),
          "[General]\nratesFeedBase=http://127.0.0.1:9\n")
    return env


def desktop_files():
    """The stand-in provider with the app that names its group, an app whose name matches what
    the test types, and GNOME's calculator with its provider and service."""
    write(os.path.join(SHARE, "gnome-shell/search-providers/org.orvik.FruitBasket.ini"),
          "[Shell Search Provider]\nDesktopId=org.orvik.FruitBasket.desktop\n"
          "BusName=%s\nObjectPath=/org/orvik/Test/SearchProvider\nVersion=2\n" % FRUITS_BUS)
    write(os.path.join(SHARE, "applications/org.orvik.FruitBasket.desktop"),
          "[Desktop Entry]\nType=Application\nName=Fruit Basket\nExec=true\n")
    write(os.path.join(SERVICES, FRUITS_BUS + ".service"),
          "[D-BUS Service]\nName=%s\nExec=%s %s gnome late %s %s\n"
          % (FRUITS_BUS, PYTHON, STAND_IN, FRUITS_BUS, CALLS))
    jam = os.path.join(WORK, "bin/apricot-jam")
    write(jam, '#!/bin/sh\necho launched >>"%s"\n' % LAUNCHED, 0o755)
    write(os.path.join(SHARE, "applications/org.orvik.ApricotJam.desktop"),
          "[Desktop Entry]\nType=Application\nName=Apricot Jam\nExec=%s\nTerminal=false\n" % jam)

    copy("/usr/share/gnome-shell/search-providers/org.gnome.Calculator-search-provider.ini",
         os.path.join(SHARE, "gnome-shell/search-providers"))
    copy("/usr/share/applications/org.gnome.Calculator.desktop",
         os.path.join(SHARE, "applications"))
    # GTK needs its compiled settings schemas in a data folder it is given.
    copy("/usr/share/glib-2.0/schemas/gschemas.compiled", os.path.join(SHARE, "glib-2.0/schemas"))
    for service in ("org.gnome.Calculator.SearchProvider", "org.a11y.Bus"):
        copy("/usr/share/dbus-1/services/%s.service" % service, SERVICES)


def start_bus(env):
    """A session bus that starts only the services in SERVICES, with the test's environment, so
    that what it starts keeps to the test's home."""
    write(os.path.join(WORK, "bus.conf"), """<busconfig>
  <type>session</type>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""" % (WORK, SERVICES))
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + os.path.join(WORK, "bus.conf"),
                            "--nofork", "--print-address=1"], env=env, stdout=subprocess.PIPE,
                           text=True)
    started.append(bus)
    address = bus.stdout.readline().strip()
    if not address:
        fail("no session bus")
    return address


ENV = environment()
desktop_files()
ENV["DBUS_SESSION_BUS_ADDRESS"] = start_bus(ENV)
os.environ["DBUS_SESSION_BUS_ADDRESS"] = ENV["DBUS_SESSION_BUS_ADDRESS"]

# The accessibility library finds its bus through the session bus, so it is loaded only now.
import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402


def orvik(*arguments, log="command"):
    with open(os.path.join(WORK, log + ".log"), "a") as err:
        return subprocess.run([ORVIK, *arguments], env=ENV, stdout=subprocess.PIPE, stderr=err,
                              text=True, timeout=60)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == "orvik":
            return app
    return None


def find(root, role, name=None):
    """Every descendant of `root` with `role` (and `name`), in tree order."""
    found = []

    def visit(node, depth):
        if node is None or depth > 40:
            return
        if node.getRole() == role and (name is None or node.name == name):
            found.append(node)
        for index in range(node.childCount):
            visit(node.getChildAtIndex(index), depth + 1)

    visit(root, 0)
    return found


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def palette_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvik$"],
                           capture_output=True, text=True)
    return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None


def palette_visible():
    return palette_window() is not None


def keyboard_window():
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                          text=True).stdout.strip()


def calls(kind):
    """The stand-in's calls of one kind, each as its list of arguments."""
    try:
        with open(CALLS) as f:
            lines = [line.rstrip("\n").split("\t") for line in f]
    except OSError:
        return []
    return [line[2:] for line in lines if len(line) > 1 and line[1] == kind]


def launches():
    try:
        with open(LAUNCHED) as f:
            return len(f.read().split())
    except OSError:
        return 0


class Palette:
    """The palette's result list and search field, read as a screen reader reads them."""

    def __init__(self):
        self.results = None
        self.search = None

    def show(self):
        """Shows the palette with `orvik toggle`, its search field emptied and the keyboard on
        its window."""
        if palette_visible():
            fail("the palette is still shown from the step before")
        if orvik("toggle").returncode != 0:
            fail("orvik toggle failed")
        window = wait_for("the palette to show", palette_window)
        if self.results is None:
            self.results = wait_for("the palette's result list", lambda: find(
                application(), pyatspi.ROLE_LIST, "Results")[0])
            self.search = wait_for("the search field", lambda: find(
                application(), pyatspi.ROLE_TEXT, "Search")[0])
        # Read from the X server rather than from the accessibility state: typing is what needs
        # the keyboard.
        wait_for("the palette to have the keyboard", lambda: keyboard_window() == window)
        xdotool("key", "ctrl+a", "BackSpace")
        wait_for("the search field to empty", lambda: self.text() == "")

    def rows(self):
        """Each row as (title, description, highlighted)."""
        rows = [self.results.getChildAtIndex(i) for i in range(self.results.childCount)]
        return [(r.name, r.description, r.getState().contains(pyatspi.STATE_FOCUSED))
                for r in rows]

    def text(self):
        return self.search.queryText().getText(0, -1)


def is_fruit(row):
    return row[1] == FRUIT_DESCRIPTION


def split_rows(rows):
    """The local rows and the stand-in's rows, failing unless every stand-in row comes after
    every local row."""
    fruits = [i for i, row in enumerate(rows) if is_fruit(row)]
    local = [i for i, row in enumerate(rows) if not is_fruit(row)]
    if fruits and local and min(fruits) < max(local):
        fail("a provider row is above a local row: %r" % rows)
    return [rows[i] for i in local], [rows[i] for i in fruits]


def with_fruits(palette, text):
    """The rows once the stand-in's answer for `text` is shown."""
    def shown():
        rows = palette.rows()
        return rows if palette.text() == text and any(map(is_fruit, rows)) else None
    return wait_for("the provider's rows for %r" % text, shown)


def start_service(name):
    """Starts a provider ahead of the first search, so that what the test sees never depends on
    how long a cold start of a Python or GTK program takes on a busy machine (a provider that has
    not answered yet gets a few seconds, then half a second a call)."""
    started_by_bus = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.StartServiceByName",
         "string:" + name, "uint32:0"], env=ENV, capture_output=True, text=True, timeout=60)
    if started_by_bus.returncode != 0:
        fail("the bus could not start %s: %s" % (name, started_by_bus.stderr))


# Qt joins the accessibility bus only when it is there at start, as on a desktop with a screen
# reader; asking the registry first brings the bus up.
pyatspi.Registry.getDesktop(0)

try:
    start_service(FRUITS_BUS)
    start_service("org.gnome.Calculator.SearchProvider")
    launcher = subprocess.Popen([ORVIK, "--verbose"], env=ENV,
                                stdout=open(os.path.join(WORK, "orvik.log"), "w"),
                                stderr=subprocess.STDOUT)
    started.append(launcher)
    socket = os.path.join(ENV["XDG_RUNTIME_DIR"], "orvik-%d" % os.getuid())
    wait_for("the launcher to answer on its socket", lambda: os.path.exists(socket), 30)
    palette = Palette()

    # Typing shows the app at once and the provider's group, in its own order, after every
    # local row.
    palette.show()
    xdotool("type", "--delay", "40", "apr")
    rows = with_fruits(palette, "apr")
    local, fruits = split_rows(rows)
    if not local or local[0][0] != "Apricot Jam":
        fail("the matching app is not the first row: %r" % rows)
    if [row[0] for row in fruits] != ["Apricot"]:
        fail("the provider's rows are not its answer for 'apr': %r" % fruits)
    if [row for row in rows if row[2]] != [local[0]]:
        fail("the first local row is not the one highlighted: %r" % rows)
    # Escape empties the search field, and on an empty field hides the palette.
    xdotool("key", "Escape")
    wait_for("Escape to empty the search field", lambda: palette.text() == "")
    xdotool("key", "Escape")
    wait_for("Escape to hide the palette", lambda: not palette_visible())

    # Return performs the highlighted local row, whether the provider's answer is still on its
    # way (Return pressed with the last letter) or already shown.
    for answered in (False, True):
        case = "with the answer shown" if answered else "before the answer"
        before = launches()
        palette.show()
        if answered:
            xdotool("type", "--delay", "40", "apr")
            with_fruits(palette, "apr")
            xdotool("key", "Return")
        else:
            xdotool("type", "--delay", "40", "apr")
            xdotool("key", "Return")
        wait_for("Return %s to launch the app" % case, lambda: launches() == before + 1)
        wait_for("the palette to hide after Return %s" % case, lambda: not palette_visible())
        if calls("activate"):
            fail("Return %s activated a provider row: %r" % (case, calls("activate")))

    # With the highlight moved down onto the provider's row, Return activates it there with the
    # search terms, and the palette hides.
    before = launches()
    palette.show()
    xdotool("type", "--delay", "40", "apr")
    local, _ = split_rows(with_fruits(palette, "apr"))
    xdotool("key", *["Down"] * len(local))
    wait_for("the highlight on the provider's row",
             lambda: [row[0] for row in palette.rows() if row[2]] == ["Apricot"])
    xdotool("key", "Return")
    wait_for("the stand-in to hear ActivateResult", lambda: calls("activate"))
    if calls("activate") != [["apricot", "apr"]]:
        fail("ActivateResult was not called once for apricot with 'apr': %r" % calls("activate"))
    wait_for("the palette to hide after activating", lambda: not palette_visible())
    if launches() != before:
        fail("Return on the provider's row also launched the app")

    # `orvik query` asks the running launcher; only with --providers does it wait for them.
    with_providers = orvik("query", "--providers", "apr").stdout.splitlines()
    provider_lines = [line.split("\t") for line in with_providers if "\tprovider\t" in line]
    if [fields[:3] for fields in provider_lines] != [["Apricot", FRUIT_DESCRIPTION, "provider"]]:
        fail("orvik query --providers printed:\n" + "\n".join(with_providers))
    without = orvik("query", "apr").stdout
    if "\tprovider\t" in without or "Apricot Jam" not in without:
        fail("orvik query without --providers printed:\n" + without)

    # GNOME's calculator answers in a group of its own.
    palette.show()
    xdotool("type", "--delay", "40", "12*12")

    def calculator_row():
        rows = palette.rows()
        return [row for row in rows[1:] if "144" in (row[1] or "")] if palette.text() == "12*12" \
            else None

    wait_for("the calculator's row with 144", calculator_row, 30)
    query = orvik("query", "--providers", "12*12").stdout
    if not any("\tprovider\t" in line and "144" in line for line in query.splitlines()):
        fail("orvik query --providers did not print the calculator's row:\n" + query)
    print("search providers end-to-end: ok")
finally:
    for process in reversed(started):
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
    shutil.rmtree(WORK, ignore_errors=True)
