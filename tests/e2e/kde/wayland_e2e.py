#!/usr/bin/python3
"""Orvik on KDE Plasma's Wayland session (KWin 5.27) as a user meets it, in two homes:

fresh    nothing holds Alt+Space: Orvik gets it through the desktop portal, the shortcut shows and
         hides the palette, "2+2" and Return copy 4, `orvik toggle` works, a shortcut recorded in
         the settings either works or the settings say plainly where to set it, SIGTERM quits.
krunner  KRunner holds Alt+Space, as on any Plasma desktop: Orvik does not claim it, its settings
         name KRunner and offer the shortcut settings, and the key does not reach Orvik.

Each home runs in a session of its own: KWin with its Xwayland, the portal and its KDE backend,
the accessibility bus, keys through KWin's fake-input protocol.

Usage: wayland_e2e.py ORVIK_BINARY FAKE_KEYBOARD
"""
import json
import os
import subprocess
import sys

# The shared module is imported from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kde_session as kde  # noqa: E402
from kde_session import Failed, Skipped, wait_for  # noqa: E402

SETTINGS_TITLE = "General"
PALETTE_TITLE = "Orvik"
RECORDER_NAME = "Summon Orvik"
WHERE_TO_ASSIGN = "System Settings \u203a Shortcuts \u203a Orvik"


class Fixture:
    """What the rows ask of the running session."""

    def __init__(self, desktop):
        self.desktop = desktop

    # What KWin shows.

    def active(self):
        return self.desktop.wayland_windows()["active"]

    def palette_active(self):
        return self.active() == PALETTE_TITLE

    def palette_gone(self):
        windows = self.desktop.wayland_windows()["windows"]
        return all(w["caption"] != PALETTE_TITLE for w in windows)

    def needs_palette_gone(self):
        if not self.palette_gone():
            raise Skipped("the palette is still shown")

    def needs_palette_active(self):
        if not self.palette_active():
            raise Skipped("the palette is not the active window (%s is)" % self.active())

    def wait_palette_active(self, after):
        if not wait_for(self.palette_active):
            raise Failed("%s did not make the palette the active window (active: %s)"
                         % (after, self.active()))

    def wait_palette_gone(self, after):
        if not wait_for(self.palette_gone):
            raise Failed("%s did not hide the palette (windows: %s)"
                         % (after, self.desktop.wayland_windows()["windows"]))

    # Who holds a key in the shortcut daemon.

    def orvik_holders(self, key):
        """Bindings of `key` that belong to none of Plasma's components nor the test's marker:
        those the portal made for Orvik."""
        theirs = self.desktop.plasma_components | {kde.component_path_name(kde.MARKER_TOKEN)}
        return [h for h in self.desktop.shortcut_holders(key)
                if kde.component_path_name(h.split("/")[0]) not in theirs]

    # The settings window.

    def open_general(self):
        self.desktop.orvik_command("settings", "general")
        window = wait_for(lambda: kde.frame(SETTINGS_TITLE))
        if not window:
            raise Failed("`orvik settings general` showed no window titled %s" % SETTINGS_TITLE)
        return window

    def close_general(self):
        self.desktop.close_window(SETTINGS_TITLE)
        # KWin hands the focus on once the window is gone, as a user sees before pressing a key.
        if not wait_for(lambda: all(w["caption"] != SETTINGS_TITLE
                                    for w in self.desktop.wayland_windows()["windows"])
                        and self.active() != SETTINGS_TITLE):
            raise Failed("the settings window did not close")

    def shortcut_warnings(self, window, keys):
        return [w for w in kde.warnings(window)
                if keys in w or "KRunner" in w or "shortcut" in w.lower() or "bind" in w.lower()]

    def clipboard(self):
        result = subprocess.run(["wl-paste", "--no-newline"], env=self.desktop.env, timeout=10,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return result.stdout


def start(desktop, fake_keyboard, krunner_holds_alt_space):
    if krunner_holds_alt_space:
        desktop.seed_krunner_shortcut()
    desktop.write_orvik_settings()
    desktop.start_kwin_wayland()
    desktop.watch_portal_traffic()
    version = desktop.start_portal()
    print("the desktop portal offers global shortcuts, version %d" % version, flush=True)
    desktop.start_keyboard(fake_keyboard)
    # Qt joins the accessibility bus only when it is up when Orvik starts.
    kde.atspi().Registry.getDesktop(0)
    desktop.plasma_components = set(desktop.shortcut_components())
    return Fixture(desktop)


def fresh_home_rows(desktop, fixture):
    def start_orvik():
        desktop.start_orvik()
        holders = wait_for(lambda: fixture.orvik_holders(kde.ALT_SPACE))
        claims = desktop.claims_bound("Alt+Space")
        if not holders:
            raise Failed("the desktop binds Alt+Space for nobody but %s%s"
                         % (desktop.shortcut_holders(kde.ALT_SPACE) or "no one",
                            "; yet Orvik's log says: " + " | ".join(claims) if claims else ""))
        return "held by " + ", ".join(holders)

    def general_shows_no_warning():
        window = fixture.open_general()
        try:
            shown = fixture.shortcut_warnings(window, "Alt+Space")
            if shown:
                raise Failed("the General tab warns: %s" % " | ".join(shown))
        finally:
            fixture.close_general()

    def alt_space_shows():
        fixture.needs_palette_gone()
        desktop.press("alt+space")
        fixture.wait_palette_active("Alt+Space")

    def calculation_copies():
        fixture.needs_palette_active()
        desktop.type_text("2+2")
        desktop.press("Return")
        fixture.wait_palette_gone("Return")
        if not wait_for(lambda: fixture.clipboard() == "4"):
            raise Failed("wl-paste prints %r, not 4" % fixture.clipboard())

    def alt_space_toggles():
        fixture.needs_palette_gone()
        desktop.press("alt+space")
        fixture.wait_palette_active("Alt+Space")
        desktop.press("alt+space")
        fixture.wait_palette_gone("Alt+Space again")

    def toggle_command_toggles():
        fixture.needs_palette_gone()
        desktop.orvik_command("toggle")
        fixture.wait_palette_active("`orvik toggle`")
        desktop.orvik_command("toggle")
        fixture.wait_palette_gone("`orvik toggle` again")

    def window_row_switches():
        fixture.needs_palette_gone()
        display = desktop._xwayland_display()
        for title in ("Elsewhere", "Here"):
            desktop.spawn("xlogo-" + title, ["xlogo", "-title", title],
                          env=dict(desktop.env, DISPLAY=display))
            if not wait_for(lambda: fixture.active() == title):
                raise Failed("xlogo %s did not become the active window (active: %s)"
                             % (title, fixture.active()))
        rows = json.loads(desktop.orvik_command("query", "--json", "Elsewhere"))["rows"]
        if not any(r["kind"] == "window" and r["title"] == "Elsewhere" for r in rows):
            raise Failed("no window row for xlogo: %s" % rows)
        desktop.press("alt+space")
        fixture.wait_palette_active("Alt+Space")
        desktop.type_text("Elsewhere")
        desktop.press("Return")
        if not wait_for(lambda: fixture.active() == "Elsewhere"):
            raise Failed("Return on the window row left %s active" % fixture.active())

    def recorded_shortcut_works():
        fixture.needs_palette_gone()
        window = fixture.open_general()
        if not wait_for(lambda: fixture.active() == SETTINGS_TITLE, 10):
            # Not what the row is about: the user clicks the window, which KWin then activates.
            print("note: the settings window opened without the keyboard (active: %s)"
                  % fixture.active(), flush=True)
            desktop.activate_window(SETTINGS_TITLE)
        recorder = wait_for(lambda: kde.text_field(window, RECORDER_NAME))
        if not recorder:
            raise Failed("the General tab has no field named %r" % RECORDER_NAME)
        recorder.queryComponent().grabFocus()
        if not wait_for(lambda: kde.focused(recorder)):
            raise Failed("the shortcut field did not take the focus")
        desktop.press("ctrl+alt+o")

        def outcome():
            if fixture.orvik_holders(kde.CTRL_ALT_O):
                return "bound"
            told = [w for w in kde.warnings(window) if "System Settings" in w]
            return ("told", told) if told else None
        result = wait_for(outcome)
        diagnosis = ("stored %s; field shows %r; Ctrl+Alt+O held by %s; Alt+Space held by %s; "
                     "warnings: %s" % (desktop.orvik_setting("togglePalette"),
                                       kde.field_text(recorder),
                                       desktop.shortcut_holders(kde.CTRL_ALT_O),
                                       desktop.shortcut_holders(kde.ALT_SPACE),
                                       kde.warnings(window)))
        fixture.close_general()
        if result == "bound":
            desktop.press("ctrl+alt+o")
            fixture.wait_palette_active("Ctrl+Alt+O")
            desktop.orvik_command("toggle")
            fixture.wait_palette_gone("`orvik toggle`")
            return "the portal bound Ctrl+Alt+O"
        if result is None:
            raise Failed("the desktop did not bind Ctrl+Alt+O for Orvik and the General tab does "
                         "not say where to assign it; " + diagnosis)
        told = result[1]
        if not any(WHERE_TO_ASSIGN in w for w in told):
            raise Failed("the General tab does not name %r: %s" % (WHERE_TO_ASSIGN, told))
        return "the General tab says: " + " | ".join(told)

    def sigterm_quits():
        status = desktop.quit_orvik()
        if status != 0:
            raise Failed("Orvik exited with status %d" % status)

    return [
        ("start Orvik", "the portal binds Alt+Space for Orvik, and Orvik's log claims no "
         "binding the desktop does not hold", start_orvik),
        ("open Settings > General", "no warning about the shortcut", general_shows_no_warning),
        ("press Alt+Space", "the palette is the active window", alt_space_shows),
        ("type 2+2, press Return", "the palette hides and wl-paste prints 4", calculation_copies),
        ("press Alt+Space twice", "the palette shows, then hides", alt_space_toggles),
        ("run `orvik toggle` twice", "the palette shows, then hides", toggle_command_toggles),
        ("open two xlogo windows; type the first's title in the palette, press Return",
         "a window row for it (through KWin's scripting), and that xlogo the active window",
         window_row_switches),
        ("record Ctrl+Alt+O in Settings > General", "Ctrl+Alt+O shows the palette, or the tab "
         "names " + WHERE_TO_ASSIGN, recorded_shortcut_works),
        ("send Orvik SIGTERM", "it exits with status 0", sigterm_quits),
    ]


def krunner_rows(desktop, fixture):
    state = {}

    def start_orvik_and_open_general():
        marker = desktop.spawn("marker", [kde.SYSTEM_PYTHON, "-u", kde.__file__, "marker"])
        if not wait_for(lambda: "Meta+Shift+K" in desktop.read_log("marker")):
            raise Failed("the test's own portal client got no shortcut: %s"
                         % (desktop.read_log("marker") or "exit %s" % marker.poll()))
        desktop.start_orvik()
        window = fixture.open_general()
        state["window"] = window
        warned = wait_for(lambda: [w for w in kde.warnings(window) if "KRunner" in w])
        if not warned:
            raise Failed("no warning names KRunner; the tab shows %s" % kde.warnings(window))
        buttons = [b for b in kde.shown_buttons(window)
                   if "shortcut" in b.lower() or "keyboard" in b.lower()]
        if not buttons:
            raise Failed("the warning (%s) comes with no button to open the shortcut settings; "
                         "buttons shown: %s" % (" | ".join(warned), kde.shown_buttons(window)))
        return "%s; button %s" % (" | ".join(warned), buttons)

    def not_claimed():
        claims = desktop.claims_bound("Alt+Space")
        holders = desktop.shortcut_holders(kde.ALT_SPACE)
        if claims:
            raise Failed("Orvik's log claims the shortcut: %s (the desktop binds Alt+Space for %s)"
                         % (" | ".join(claims), holders))
        if fixture.orvik_holders(kde.ALT_SPACE):
            raise Failed("the desktop gave Alt+Space to Orvik over KRunner: %s" % holders)
        return "Alt+Space held by %s" % holders

    def alt_space_does_nothing():
        if state.get("window"):
            fixture.close_general()
        fixture.needs_palette_gone()
        before = len(desktop.portal_activations())
        desktop.press("alt+space", kde.MARKER_CHORD)
        # The marker's activation comes after anything the portal sent for Alt+Space.
        if not wait_for(lambda: any(s.endswith("/" + kde.MARKER_TOKEN)
                                    for s, _ in desktop.portal_activations()[before:])):
            raise Failed("the portal did not report the marker key")
        to_orvik = [a for a in desktop.portal_activations()[before:]
                    if not a[0].endswith("/" + kde.MARKER_TOKEN)]
        if to_orvik:
            raise Failed("the portal sent Orvik Activated for Alt+Space: %s" % to_orvik)
        if not fixture.palette_gone():
            raise Failed("the palette shows")

    return [
        ("start Orvik with KRunner on Alt+Space, open Settings > General", "a warning names "
         "KRunner and a button opens the shortcut settings", start_orvik_and_open_general),
        ("look at the log and the shortcut daemon", "Orvik does not claim Alt+Space and the "
         "desktop keeps it for KRunner", not_claimed),
        ("press Alt+Space", "the key does not reach Orvik and no palette shows",
         alt_space_does_nothing),
    ]


def build_rows(scenario, desktop, arguments):
    fake_keyboard = arguments[0]
    fixture = start(desktop, fake_keyboard, krunner_holds_alt_space=scenario == "krunner")
    return (fresh_home_rows if scenario == "fresh" else krunner_rows)(desktop, fixture)


def main():
    if kde.scenario_arguments(sys.argv):
        kde.scenario_main(build_rows)
    kde.skip_if_asked()
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    orvik, fake_keyboard = (os.path.abspath(a) for a in sys.argv[1:])
    kde.require("dbus-run-session", "dbus-monitor", "wl-paste", "/usr/bin/kwin_wayland",
                "/usr/libexec/xdg-desktop-portal", "Xwayland", fake_keyboard, orvik,
                os.path.join(os.path.dirname(orvik), "orvik-desktop"))
    sys.exit(kde.run_scenarios(os.path.abspath(__file__), ["fresh", "krunner"],
                               [orvik, fake_keyboard], kde.WAYLAND_SERVICES))


if __name__ == "__main__":
    main()
