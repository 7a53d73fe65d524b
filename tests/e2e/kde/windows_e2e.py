#!/usr/bin/python3
"""Other applications' windows on KDE Plasma's Wayland session (KWin 5.27), read and focused as
Orvik does it: through KWin's scripting interface, each answer sent back over the session bus.

Two X11 windows (xlogo on KWin's Xwayland) on two virtual desktops are listed, the active one
first, each with its desktop's name; focusing the one on the other desktop makes KWin switch
there and activate it; a window that has gone is refused with a reason; no script file is left
behind.

Usage: windows_e2e.py ORVIK_BINARY OPEN_WINDOWS_PROBE
"""
import json
import os
import subprocess
import sys

# The shared module is imported from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kde_session as kde  # noqa: E402
from kde_session import Failed, wait_for  # noqa: E402


class Fixture:
    def __init__(self, desktop, probe):
        self.desktop = desktop
        self.probe = probe
        self.listed = []

    def run_probe(self, *arguments):
        env = dict(self.desktop.env, XDG_SESSION_TYPE="wayland")
        result = subprocess.run([self.probe, *arguments], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, timeout=60)
        with open(self.desktop.log_path("probe"), "a") as log:
            log.write("$ probe %s -> %d\n%s%s" % (" ".join(arguments), result.returncode,
                                                   result.stdout, result.stderr))
        return result

    def kwin(self, body):
        return self.desktop.kwin_script(body)

    def window_desktops(self):
        """{caption: desktop number} of the xlogo windows, and the current desktop."""
        return self.kwin("""
var found = {};
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i)
    if (String(list[i].resourceClass) == "xlogo") found[list[i].caption] = list[i].desktop;
report({windows: found, current: workspace.currentDesktop,
        active: workspace.activeClient ? workspace.activeClient.caption : null});
""")

    def open_xlogo(self, title, desktop_number):
        self.kwin("workspace.currentDesktop = %d; report(true);" % desktop_number)
        self.desktop.spawn("xlogo-" + title, ["xlogo", "-title", title])
        if not wait_for(lambda: self.window_desktops()["active"] == title):
            raise Failed("xlogo %s did not become the active window (%s)"
                         % (title, self.window_desktops()))
        state = self.window_desktops()
        if state["windows"].get(title) != desktop_number:
            raise Failed("xlogo %s is not on desktop %d: %s" % (title, desktop_number, state))


def rows(desktop, fixture):
    def open_windows():
        fixture.open_xlogo("First", 2)
        fixture.open_xlogo("Second", 1)

    def listed():
        result = fixture.run_probe("list")
        if result.returncode != 0:
            raise Failed("the list failed: %s" % result.stderr.strip())
        fixture.listed = [json.loads(line) for line in result.stdout.splitlines()]
        seen = [(w["title"], w["workspace"], w["appClass"]) for w in fixture.listed]
        expected = [("Second", "Desktop 1", "xlogo"), ("First", "Desktop 2", "xlogo")]
        if seen != expected:
            raise Failed("listed %s, not %s" % (seen, expected))

    def focus_other_desktop():
        first = next(w for w in fixture.listed if w["title"] == "First")
        result = fixture.run_probe("focus", first["handle"])
        if result.returncode != 0 or result.stdout.strip() != "confirmed":
            raise Failed("the focus was not confirmed: %s %s" % (result.stdout.strip(),
                                                                  result.stderr.strip()))
        state = fixture.window_desktops()
        if state["active"] != "First" or state["current"] != 2:
            raise Failed("KWin shows %s" % state)

    def gone_window_refused():
        result = fixture.run_probe("focus", "{00000000-0000-0000-0000-000000000000}")
        answer = result.stdout.strip()
        if result.returncode != 1 or not answer.startswith("refused: ") or answer == "refused: ":
            raise Failed("a window that is gone gave %r" % answer)
        if fixture.window_desktops()["active"] != "First":
            raise Failed("the refused focus moved the focus")

    def nothing_left():
        files = [f for f in os.listdir(desktop.run) if f.startswith("orvik_windows_")]
        if files:
            raise Failed("script files left: %s" % files)

    return [
        ("open xlogo First on desktop 2 and Second on desktop 1", "both show", open_windows),
        ("list the windows", "Second (active) then First, each with its desktop", listed),
        ("focus First", "KWin confirms, shows desktop 2 and First is active",
         focus_other_desktop),
        ("focus a window that is gone", "refused with a reason, the focus stays",
         gone_window_refused),
        ("look for leftovers", "no script file is left", nothing_left),
    ]


def build_rows(scenario, desktop, arguments):
    desktop.write_config("kwinrc", "[Desktops]\nNumber=2\nRows=1\n")
    desktop.start_kwin_wayland()
    return rows(desktop, Fixture(desktop, arguments[0]))


def main():
    if kde.scenario_arguments(sys.argv):
        kde.scenario_main(build_rows)
    kde.skip_if_asked()
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    orvik, probe = (os.path.abspath(a) for a in sys.argv[1:])
    kde.require("dbus-run-session", "/usr/bin/kwin_wayland", "Xwayland", "xlogo", probe, orvik)
    sys.exit(kde.run_scenarios(os.path.abspath(__file__), ["wayland"], [orvik, probe],
                               kde.WAYLAND_SERVICES))


if __name__ == "__main__":
    main()
