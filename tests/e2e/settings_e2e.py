#!/usr/bin/python3
"""The settings window as a screen-reader user meets it, on a private X desktop with the
accessibility bus: `orvik settings` starts Orvik and opens the window at General, "Open at login"
writes and removes the autostart entry, a quicklink added in the table is saved and offered by
the palette, marked in the Fallback column it is offered for a text that matches nothing, and the
palette's highlighted row is read as the focused list item.

Usage (inside with-desktop.sh --services org.a11y.Bus): settings_e2e.py ORVIK_BINARY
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

ORVIK = sys.argv[1]
WORK = tempfile.mkdtemp(prefix="orvik-settings-e2e.")
started = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    for name in sorted(os.listdir(WORK)):
        if name.endswith(".log"):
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


def environment():
    home = os.path.join(WORK, "home")
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_DATA_DIRS": os.path.join(WORK, "share"),
        "XDG_RUNTIME_DIR": os.path.join(WORK, "run"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "LANG": "en_US.UTF-8",
    })
    os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "Orvik"))
    os.makedirs(os.path.join(env["XDG_DATA_HOME"], "applications"))
    os.makedirs(os.path.join(WORK, "share/applications"))
    os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
    # The rates feed points at a closed loopback port: nothing leaves the machine.
    with open(os.path.join(env["XDG_CONFIG_HOME"], "Orvik/Orvik.conf"), "w") as conf:
        conf.write("[General]\nratesFeedBase=http://127.0.0.1:9\n")
    # An installed Orvik, as far as the login item can tell.
    with open(os.path.join(WORK, "share/applications/org.orvik.Orvik.desktop"), "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Orvik\nExec=orvik\nNoDisplay=true\n")
    return env


ENV = environment()
AUTOSTART = os.path.join(ENV["XDG_CONFIG_HOME"], "autostart/org.orvik.Orvik.desktop")
QUICKLINKS = os.path.join(ENV["XDG_DATA_HOME"], "Orvik/quicklinks.json")


def orvik(*arguments, log="command"):
    with open(os.path.join(WORK, log + ".log"), "a") as out:
        return subprocess.run([ORVIK, *arguments], env=ENV, stdout=out, stderr=out, timeout=60)


def launcher_pids():
    """The Orvik processes of this test: its executable, with this test's runtime folder."""
    pids = []
    real = os.path.realpath(ORVIK)
    marker = ("XDG_RUNTIME_DIR=" + ENV["XDG_RUNTIME_DIR"]).encode()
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


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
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


def frame(title):
    app = application()
    if not app:
        return None
    frames = [f for f in find(app, pyatspi.ROLE_FRAME) if f.name == title]
    return frames[0] if frames else None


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


# Qt joins the accessibility bus only when it is there at start, as on a desktop with a screen
# reader; asking the registry first brings the bus up.
pyatspi.Registry.getDesktop(0)

try:
    # With no Orvik running, the command starts one and the window opens at General, in front.
    if orvik("settings").returncode != 0:
        fail("orvik settings failed")
    general = wait_for("a window titled General", lambda: frame("General"))
    wait_for("the settings window to be active", lambda: active_window_name() == "General")
    started.extend(launcher_pids())

    # "Open at login" writes the autostart entry, and pressing it again removes it.
    login = wait_for("the Open at login switch",
                     lambda: find(general, pyatspi.ROLE_CHECK_BOX, "Open at login")[0])
    press(login)
    wait_for("the autostart entry", lambda: os.path.exists(AUTOSTART))
    if not file_contains(AUTOSTART, "Exec=" + os.path.realpath(ORVIK)):
        fail("the autostart entry does not run this orvik:\n" + open(AUTOSTART).read())
    wait_for("the switch to show on",
             lambda: login.getState().contains(pyatspi.STATE_CHECKED))
    press(login)
    wait_for("the autostart entry to go", lambda: not os.path.exists(AUTOSTART))

    # Every control in the tab has a name a screen reader can read.
    for role in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_COMBO_BOX):
        for control in find(general, role):
            if control.getState().contains(pyatspi.STATE_SHOWING) and not control.name:
                fail("a %s without a name" % control.getRoleName())

    # A quicklink added through the table is saved and then offered by the palette.
    if orvik("settings", "quicklinks").returncode != 0:
        fail("orvik settings quicklinks failed")
    quicklinks = wait_for("the window titled Quicklinks", lambda: frame("Quicklinks"))
    wait_for("the example quicklinks on disk", lambda: file_contains(QUICKLINKS, "mdn"))
    add = wait_for("the add button",
                   lambda: find(quicklinks, pyatspi.ROLE_PUSH_BUTTON, "Add a quicklink")[0])
    rows_before = wait_for("the example rows",
                           lambda: len(find(quicklinks, pyatspi.ROLE_TEXT, "Alias")))
    press(add)

    def new_field(name):
        fields = find(quicklinks, pyatspi.ROLE_TEXT, name)
        return fields[-1] if len(fields) == rows_before + 1 else None

    alias = wait_for("the new row's alias field", lambda: new_field("Alias"))
    wait_for("the new row's alias to have focus",
             lambda: alias.getState().contains(pyatspi.STATE_FOCUSED))
    alias.queryEditableText().setTextContents("zq")
    new_field("Name").queryEditableText().setTextContents("Zephyr Query")
    new_field("URL").queryEditableText().setTextContents("https://example.org/search?q={query}")
    wait_for("quicklinks.json to hold the new link",
             lambda: file_contains(QUICKLINKS, '"alias": "zq"') and
             file_contains(QUICKLINKS, "Zephyr Query"))

    # The Fallback column: a mark for each row, which a link without {query} cannot take.
    def marks():
        found = find(quicklinks, pyatspi.ROLE_CHECK_BOX, "Fallback")
        return found if len(found) == rows_before + 1 else None

    fallback_marks = wait_for("a Fallback mark on every row", marks)
    if fallback_marks[0].getState().contains(pyatspi.STATE_ENABLED):
        fail("the mark of GitHub, a link without {query}, can be set")
    new_mark = fallback_marks[-1]
    wait_for("the new link's mark to be settable",
             lambda: new_mark.getState().contains(pyatspi.STATE_ENABLED))
    if file_contains(QUICKLINKS, "fallback"):
        fail("a mark was written before any was set:\n" + open(QUICKLINKS).read())
    press(new_mark)
    wait_for("quicklinks.json to mark the new link as a fallback",
             lambda: file_contains(QUICKLINKS, '"fallback": true'))
    switch = find(quicklinks, pyatspi.ROLE_CHECK_BOX, "Offer searches when nothing matches")
    if not switch or not switch[0].getState().contains(pyatspi.STATE_CHECKED):
        fail("the fallbacks' switch is missing or off by default")

    # The palette offers it, and its highlighted row is read as the focused list item.
    if orvik("toggle").returncode != 0:
        fail("orvik toggle failed")

    def palette_list():
        app = application()
        lists = [l for l in find(app, pyatspi.ROLE_LIST, "Results")] if app else []
        return lists[0] if lists else None

    results = wait_for("the palette's result list", palette_list)
    search = wait_for("the search field",
                      lambda: find(application(), pyatspi.ROLE_TEXT, "Search")[0])
    wait_for("the search field to have focus",
             lambda: search.getState().contains(pyatspi.STATE_FOCUSED))
    subprocess.run(["xdotool", "type", "--delay", "40", "zq"], check=True)

    def row_names():
        return [results.getChildAtIndex(i).name for i in range(results.childCount)]

    wait_for("the quicklink among the rows",
             lambda: any("Zephyr Query" in name for name in row_names()))

    def focused_rows():
        rows = [results.getChildAtIndex(i) for i in range(results.childCount)]
        return [r for r in rows if r.getState().contains(pyatspi.STATE_FOCUSED)]

    highlighted = wait_for("one highlighted row", lambda: focused_rows())
    if len(highlighted) != 1 or highlighted[0].name != row_names()[0]:
        fail("the first row is not the one focused: %r" % [r.name for r in highlighted])
    if "Zephyr Query" not in highlighted[0].name:
        fail("the alias match is not first: %r" % row_names())
    if highlighted[0].getRole() != pyatspi.ROLE_LIST_ITEM:
        fail("a row is a %s, not a list item" % highlighted[0].getRoleName())
    if len(row_names()) > 1:
        subprocess.run(["xdotool", "key", "Down"], check=True)
        wait_for("the highlight to move to the second row",
                 lambda: [r.name for r in focused_rows()] == [row_names()[1]])

    # A text that matches nothing offers the web search, then the marked link.
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "40", "qqzzxx"], check=True)
    wanted = ["Search the web for \u201cqqzzxx\u201d", "Search Zephyr Query for \u201cqqzzxx\u201d"]

    def searches_offered():
        names = row_names()
        places = [next((i for i, name in enumerate(names) if w in name), None) for w in wanted]
        return None not in places and places == sorted(places) and places[-1] == len(names) - 1

    wait_for("the searches, last, for a text that matches nothing", searches_offered)
    print("settings end-to-end: ok")
finally:
    for pid in started:
        try:
            os.kill(pid, 15)
        except OSError:
            pass
    shutil.rmtree(WORK, ignore_errors=True)
