#!/usr/bin/python3
"""Orvik on KDE Plasma's X11 session (kwin_x11 5.27 on Xvfb) as a user meets it, KRunner holding
Alt+Space as on any Plasma desktop: Orvik leaves Alt+Space to KRunner and its settings say so; a
shortcut recorded in the settings shows the palette with the keyboard, "2+2" and Return copy 4,
the shortcut and `orvik toggle` hide and show it; "Center Window" and "Almost Maximize Window"
put the active window where the work area KWin publishes says, within a pixel.

Usage: x11_e2e.py ORVIK_BINARY DESKTOP_TOOL
"""
import os
import sys

# The shared module is imported from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kde_session as kde  # noqa: E402
from kde_session import Failed, Skipped, wait_for  # noqa: E402

SETTINGS_TITLE = "General"
PALETTE_TITLE = "Orvik"
RECORDER_NAME = "Summon Orvik"
WIDTH, HEIGHT, DOCK = 1280, 800, 30
# The dock along the bottom edge leaves this work area.
WORK_AREA = (0, 0, WIDTH, HEIGHT - DOCK)
BREEZE = "/usr/lib/x86_64-linux-gnu/qt5/plugins/org.kde.kdecoration2/breezedecoration.so"


def start(desktop, desktop_tool):
    desktop.seed_krunner_shortcut()
    desktop.write_orvik_settings("windowActionsEnabled=true")
    desktop.start_kwin_x11(WIDTH, HEIGHT)
    # KWin publishes a work area only once a window reserves part of the screen.
    desktop.spawn("dock", [desktop_tool, "dock", "0", str(HEIGHT - DOCK), str(WIDTH), str(DOCK),
                           "bottom"])
    if not wait_for(lambda: desktop.work_area() == WORK_AREA):
        raise Failed("KWin published the work area %s, not %s" % (desktop.work_area(), WORK_AREA))
    desktop.watch_portal_traffic()
    desktop.start_portal()
    kde.atspi().Registry.getDesktop(0)
    desktop.plasma_components = set(desktop.shortcut_components())


def palette_active(desktop):
    return desktop.active_window_name() == PALETTE_TITLE


def palette_hidden(desktop):
    return not desktop.visible_windows(PALETTE_TITLE)


def wait_palette_active(desktop, after):
    if not wait_for(lambda: palette_active(desktop)):
        raise Failed("%s did not show the palette with the keyboard focus (visible: %s, active: "
                     "%r)" % (after, desktop.visible_windows(PALETTE_TITLE),
                              desktop.active_window_name()))


def wait_palette_hidden(desktop, after):
    if not wait_for(lambda: palette_hidden(desktop)):
        raise Failed("%s did not hide the palette" % after)


def needs_palette_hidden(desktop):
    if not palette_hidden(desktop):
        raise Skipped("the palette is still shown")


def needs_shortcut(desktop):
    if desktop.orvik_setting("togglePalette") != "Ctrl+Alt+O":
        raise Skipped("Ctrl+Alt+O was not recorded")


def clipboard(desktop):
    return desktop.x11("xclip", "-o", "-selection", "clipboard")


def open_general(desktop):
    desktop.orvik_command("settings", "general")
    window = wait_for(lambda: kde.frame(SETTINGS_TITLE))
    if not window:
        raise Failed("`orvik settings general` showed no window titled %s" % SETTINGS_TITLE)
    return window


def close_general(desktop):
    desktop.close_window(SETTINGS_TITLE)
    # KWin hands the focus on once the window is gone, as a user sees before pressing a key.
    if not wait_for(lambda: not desktop.visible_windows(SETTINGS_TITLE)
                    and desktop.active_window_name() != SETTINGS_TITLE):
        raise Failed("the settings window did not close")


def orvik_holders(desktop, key):
    return [h for h in desktop.shortcut_holders(key)
            if kde.component_path_name(h.split("/")[0]) not in desktop.plasma_components]


def rows(desktop):
    def krunner_keeps_alt_space():
        desktop.start_orvik()
        window = open_general(desktop)
        try:
            warned = wait_for(lambda: [w for w in kde.warnings(window) if "KRunner" in w])
            claims = desktop.claims_bound("Alt+Space")
            problems = []
            if not warned:
                problems.append("no warning names KRunner; the tab shows %s" % kde.warnings(window))
            if claims:
                problems.append("Orvik's log claims Alt+Space: " + " | ".join(claims))
            if orvik_holders(desktop, kde.ALT_SPACE):
                problems.append("the shortcut daemon gave Alt+Space to Orvik: %s"
                                % desktop.shortcut_holders(kde.ALT_SPACE))
            if problems:
                raise Failed("; ".join(problems))
            desktop.screenshot("kde-x11-krunner-warning", SETTINGS_TITLE)
            return " | ".join(warned)
        finally:
            close_general(desktop)

    def record_shortcut():
        window = open_general(desktop)
        try:
            if not wait_for(lambda: desktop.active_window_name() == SETTINGS_TITLE, 10):
                # Not what the row is about: the user clicks the window first.
                print("note: the settings window opened without the keyboard (active: %r)"
                      % desktop.active_window_name(), flush=True)
                desktop.activate_window(SETTINGS_TITLE)
            recorder = wait_for(lambda: kde.text_field(window, RECORDER_NAME))
            if not recorder:
                raise Failed("the General tab has no field named %r" % RECORDER_NAME)
            recorder.queryComponent().grabFocus()
            if not wait_for(lambda: kde.focused(recorder)):
                raise Failed("the shortcut field did not take the focus")
            desktop.press("ctrl+alt+o")
            if not wait_for(lambda: desktop.orvik_setting("togglePalette") == "Ctrl+Alt+O"):
                raise Failed("Orvik.conf holds togglePalette=%s; the field shows %r; warnings: %s"
                             % (desktop.orvik_setting("togglePalette"), kde.field_text(recorder),
                                kde.warnings(window)))
            shown = [w for w in kde.warnings(window) if "Ctrl+Alt+O" in w]
            if shown:
                raise Failed("the General tab warns: " + " | ".join(shown))
        finally:
            close_general(desktop)

    def shortcut_shows():
        needs_shortcut(desktop)
        needs_palette_hidden(desktop)
        desktop.press("ctrl+alt+o")
        wait_palette_active(desktop, "Ctrl+Alt+O")

    def calculation_copies():
        if not palette_active(desktop):
            raise Skipped("the palette is not the active window")
        desktop.type_text("2+2")
        desktop.press("Return")
        wait_palette_hidden(desktop, "Return")
        if not wait_for(lambda: clipboard(desktop) == "4"):
            raise Failed("xclip prints %r, not 4" % clipboard(desktop))

    def shortcut_toggles():
        needs_shortcut(desktop)
        needs_palette_hidden(desktop)
        desktop.press("ctrl+alt+o")
        wait_palette_active(desktop, "Ctrl+Alt+O")
        desktop.press("ctrl+alt+o")
        wait_palette_hidden(desktop, "Ctrl+Alt+O again")

    def toggle_command_toggles():
        needs_palette_hidden(desktop)
        desktop.orvik_command("toggle")
        wait_palette_active(desktop, "`orvik toggle`")
        desktop.orvik_command("toggle")
        wait_palette_hidden(desktop, "`orvik toggle` again")

    client = {}

    def start_client():
        process = desktop.spawn("xlogo", ["xlogo", "-title", "target", "-geometry",
                                          "500x300+100+80"])
        found = wait_for(lambda: desktop.visible_windows("target"))
        if not found or not wait_for(lambda: desktop.frame(found[0])):
            raise Failed("KWin did not frame xlogo (exit %s)" % process.poll())
        client["id"] = found[0]
        return found[0]

    def window_command(command, expected_frame):
        needs_palette_hidden(desktop)
        window = client.get("id") or start_client()
        desktop.x11("xdotool", "windowactivate", "--sync", window)
        if not wait_for(lambda: desktop.active_window_name() == "target"):
            raise Failed("xlogo did not become the active window")
        # The shortcut if it was recorded, else the command: either leaves xlogo the window the
        # palette acts on.
        if desktop.orvik_setting("togglePalette") == "Ctrl+Alt+O":
            desktop.press("ctrl+alt+o")
        else:
            desktop.orvik_command("toggle")
        wait_palette_active(desktop, "summoning the palette")
        desktop.type_text(command)
        desktop.press("Return")
        wait_palette_hidden(desktop, "Return")
        expected = expected_frame(desktop.frame(window))

        def lands():
            seen = desktop.frame(window)
            return seen and all(abs(a - b) <= 1 for a, b in zip(seen, expected))
        if not wait_for(lands):
            raise Failed("the frame is %s, expected %s in the work area %s"
                         % (desktop.frame(window), expected, desktop.work_area()))
        return "frame %s" % (desktop.frame(window),)

    def centred(frame):
        x, y, w, h = WORK_AREA
        return (x + max(0, round((w - frame[2]) / 2)), y + max(0, round((h - frame[3]) / 2)),
                frame[2], frame[3])

    def almost_maximized(_):
        x, y, w, h = WORK_AREA
        return (x + 12, y + 12, w - 24, h - 24)

    return [
        ("start Orvik with KRunner on Alt+Space, open Settings > General", "Orvik leaves Alt+Space "
         "to KRunner and a warning names KRunner", krunner_keeps_alt_space),
        ("record Ctrl+Alt+O in Settings > General", "it is stored, with no warning",
         record_shortcut),
        ("press Ctrl+Alt+O", "the palette shows with the keyboard focus", shortcut_shows),
        ("type 2+2, press Return", "the palette hides and xclip prints 4", calculation_copies),
        ("press Ctrl+Alt+O twice", "the palette shows, then hides", shortcut_toggles),
        ("run `orvik toggle` twice", "the palette shows, then hides", toggle_command_toggles),
        ("with xlogo active, run \"center window\"", "its frame is centred in the work area",
         lambda: window_command("center window", centred)),
        ("with xlogo active, run \"almost maximize\"", "its frame fills the work area less 12 px "
         "each side", lambda: window_command("almost maximize", almost_maximized)),
    ]


def build_rows(scenario, desktop, arguments):
    start(desktop, arguments[0])
    return rows(desktop)


def main():
    if kde.scenario_arguments(sys.argv):
        kde.scenario_main(build_rows)
    kde.skip_if_asked()
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    orvik, desktop_tool = (os.path.abspath(a) for a in sys.argv[1:])
    kde.require("dbus-run-session", "dbus-monitor", "Xvfb", "kwin_x11", "xdotool", "xprop",
                "xwininfo", "xclip", "xlogo", "/usr/libexec/xdg-desktop-portal", desktop_tool,
                orvik, os.path.join(os.path.dirname(orvik), "orvik-desktop"))
    if not os.path.exists(BREEZE):
        print("FAIL: %s is missing (kwin-style-breeze): KWin would frame no window" % BREEZE,
              file=sys.stderr)
        sys.exit(1)
    sys.exit(kde.run_scenarios(os.path.abspath(__file__), ["krunner"], [orvik, desktop_tool],
                               kde.X11_SERVICES))


if __name__ == "__main__":
    main()
