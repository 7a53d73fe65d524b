"""What the settings window's desktop tests share: a home of their own for `orvik`, the Orvik
processes they started, and reading the window over the accessibility bus.

The tests run inside with-desktop.sh with --services org.a11y.Bus.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402


class Session:
    def __init__(self, orvik, prefix):
        self.binary = orvik
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.started = []
        home = os.path.join(self.work, "home")
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_DATA_DIRS": os.path.join(self.work, "share"),
            "XDG_RUNTIME_DIR": os.path.join(self.work, "run"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LANG": "en_US.UTF-8",
        })
        self.env = env
        os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "Orvik"))
        os.makedirs(os.path.join(env["XDG_DATA_HOME"], "applications"))
        os.makedirs(os.path.join(self.work, "share/applications"))
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        # The rates feed points at a closed loopback port: nothing leaves the machine.
        self.write(self.config_file, "[General]\nratesFeedBase=http://127.0.0.1:9\n")
        # An installed Orvik, as far as the login item can tell.
        self.write(os.path.join(self.work, "share/applications/org.orvik.Orvik.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Orvik\nExec=orvik\nNoDisplay=true\n")
        # Qt joins the accessibility bus only when it is there at start, as on a desktop with a
        # screen reader; asking the registry first brings the bus up.
        pyatspi.Registry.getDesktop(0)

    @property
    def config_file(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "Orvik/Orvik.conf")

    @property
    def autostart_file(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "autostart/org.orvik.Orvik.desktop")

    def store_file(self, name):
        return os.path.join(self.env["XDG_DATA_HOME"], "Orvik", name)

    @staticmethod
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def fail(self, message):
        print("FAIL: " + message, file=sys.stderr)
        for name in sorted(os.listdir(self.work)):
            if name.endswith(".log"):
                with open(os.path.join(self.work, name), errors="replace") as log:
                    print("--- " + name + "\n" + log.read(), file=sys.stderr)
        sys.exit(1)

    def wait_for(self, what, check, limit=20, quiet=False):
        """The first true value of `check` within `limit` seconds; failing that, the test fails
        (or, when `quiet`, the answer is None)."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            try:
                value = check()
            except Exception:  # the accessibility tree changes under the search
                value = None
            if value:
                return value
            time.sleep(0.1)
        if quiet:
            return None
        self.fail("timed out waiting for " + what)

    def orvik(self, *arguments, log="command"):
        with open(os.path.join(self.work, log + ".log"), "a") as out:
            return subprocess.run([self.binary, *arguments], env=self.env, stdout=out,
                                  stderr=out, timeout=60)

    def launcher_pids(self):
        """The Orvik processes of this test: its executable, with this test's runtime folder."""
        pids = []
        real = os.path.realpath(self.binary)
        marker = ("XDG_RUNTIME_DIR=" + self.env["XDG_RUNTIME_DIR"]).encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.path.realpath("/proc/%s/exe" % pid) != real:
                    continue
                with open("/proc/%s/environ" % pid, "rb") as environ:
                    if marker in environ.read().split(b"\0"):
                        pids.append(int(pid))
            except OSError:
                pass
        return pids

    def open_settings(self, *tab):
        """`orvik settings [TAB]`, then the window, in front, as the accessibility bus shows it."""
        if self.orvik("settings", *tab).returncode != 0:
            self.fail("orvik settings %s failed" % " ".join(tab))
        title = tab[0].capitalize() if tab else "General"
        window = self.wait_for("a window titled " + title, lambda: frame(title))
        self.wait_for("the settings window to be active", lambda: active_window_name() == title)
        for pid in self.launcher_pids():
            if pid not in self.started:
                self.started.append(pid)
        return window

    def close(self):
        for pid in self.started:
            try:
                os.kill(pid, 15)
            except OSError:
                pass
        shutil.rmtree(self.work, ignore_errors=True)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() == "orvik":
            return app
    return None


def find(root, role=None, name=None, where=None):
    """Every descendant of `root` with `role` and `name` (either may be left out) for which
    `where` holds, in tree order."""
    found = []

    def visit(node, depth):
        if node is None or depth > 40:
            return
        if ((role is None or node.getRole() == role) and (name is None or node.name == name)
                and (where is None or where(node))):
            found.append(node)
        for index in range(node.childCount):
            visit(node.getChildAtIndex(index), depth + 1)

    visit(root, 0)
    return found


def frame(title):
    app = application()
    if not app:
        return None
    frames = [f for f in find(app, pyatspi.ROLE_FRAME) if f.name == title]
    return frames[0] if frames else None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text_of(node):
    """What the object's text interface holds; None without one."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def press(node):
    node.queryAction().doAction(0)


def file_contains(path, text):
    try:
        with open(path) as f:
            return text in f.read()
    except OSError:
        return False


def active_window_name():
    result = subprocess.run(["xdotool", "getactivewindow", "getwindowname"],
                            capture_output=True, text=True)
    return result.stdout.strip()
