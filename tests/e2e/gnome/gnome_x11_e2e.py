#!/usr/bin/python3
"""Orvik in GNOME Shell 43's X11 session, on Xvfb. Orvik grabs its shortcut on the root window
itself, but not a key GNOME binds: GNOME grabs Alt+Space (its window menu) on each window, so a
root grab of it would be granted and silently win over the menu. The palette copies a calculation,
and the window commands place the window the user was in within GNOME's work area. The steps below
are what the user does and what they must then see, in order, in one session from a fresh home.

Usage: gnome_x11_e2e.py ORVIK_BINARY   (orvik-desktop beside it)
"""
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import gnome_session as gnome  # noqa: E402
from gnome_session import fail, wait_for  # noqa: E402

TARGET = "target"
WINDOW = {}  # the X id of the window the user works in


def setup():
    gnome.begin("x11", sys.argv[1], settings=["windowActionsEnabled=true"])
    gnome.start_buses()
    gnome.start_shell()
    WINDOW["id"] = xlogo(TARGET, "500x300+100+150")


def xlogo(title, geometry):
    """An X11 window of the session, once mutter manages and frames it; returns its X id."""
    gnome.start("xlogo-" + title, ["xlogo", "-title", title, "-geometry", geometry])

    def window_id():
        found = gnome.run(["xdotool", "search", "--name", "^%s$" % title]).stdout.split()
        return found[0] if found and title in gnome.window_titles() else None

    window = wait_for("xlogo %r to be managed" % title, window_id, seen=gnome.screen_state)
    wait_for("mutter to frame %r" % title, lambda: frame_extents(window))
    return window


def activate_target():
    gnome.run(["xdotool", "windowactivate", "--sync", WINDOW["id"]])
    wait_for("%r to be the focused window" % TARGET, lambda: gnome.focused_title() == TARGET,
             seen=gnome.screen_state)


def frame_extents(window):
    """mutter's decorations around a client: left, right, top, bottom."""
    out = gnome.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"]).stdout
    if "=" not in out:
        return None
    return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]


def frame(window):
    """The window's visible frame on the screen: x, y, width, height."""
    fields = {}
    for line in gnome.run(["xwininfo", "-id", window]).stdout.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            fields[key.strip()] = value.strip()
    left, right, top, bottom = frame_extents(window)
    return (int(fields["Absolute upper-left X"]) - left, int(fields["Absolute upper-left Y"]) - top,
            int(fields["Width"]) + left + right, int(fields["Height"]) + top + bottom)


def work_area():
    """The usable area GNOME publishes for its one monitor: the screen less its top bar."""
    out = gnome.run(["xprop", "-root", "_GTK_WORKAREAS_D0"]).stdout
    if "=" not in out:
        fail("GNOME published no _GTK_WORKAREAS_D0: %r" % out)
    return tuple(int(v) for v in out.split("=", 1)[1].replace(",", " ").split()[:4])


def centred(area, width, height):
    """Where a frame of that size lands centred in the area: halves rounded away from zero,
    never above or left of the area."""
    def rounded(value):
        return -int(-value + 0.5) if value < 0 else int(value + 0.5)
    x, y, w, h = area
    return (max(x, rounded(x + (w - width) / 2)), max(y, rounded(y + (h - height) / 2)),
            width, height)


def almost_maximized(area):
    x, y, w, h = area
    return (x + 12, y + 12, w - 24, h - 24)


def within_a_pixel(seen, expected):
    return all(abs(a - b) <= 1 for a, b in zip(seen, expected))


# --- the steps --------------------------------------------------------------------------------

def alt_space_stays_with_gnome():
    gnome.start_orvik()
    # Orvik's first start brings its notification; a banner arriving while the window menu
    # opens would close the menu again, so the user presses the keys once it is there.
    wait_for("GNOME's notification 'Orvik has no shortcut yet'",
             lambda: [n for n in gnome.notifications() if n["title"] == "Orvik has no shortcut yet"],
             seen=gnome.notifications)
    # The window menu opening is what shows the keys reached GNOME rather than a grab of Orvik's.
    # On a busy machine mutter's X11 session now and then drops the menu it opens for a key sent
    # through XTEST (its grab for the menu races the key's release), so the user tries again;
    # at no try may the palette show.
    for attempt in range(5):
        activate_target()
        gnome.press("alt+space")
        try:
            wait_for("Alt+Space on a window to open GNOME's window menu", gnome.window_menu_open,
                     limit=6)
            break
        except gnome.Failure:
            if not gnome.palette_hidden():
                fail("Alt+Space showed the palette: %s" % gnome.screen_state())
    else:
        fail("five presses of Alt+Space opened no window menu; seen: %s; Orvik's log: %s"
             % (gnome.screen_state(), gnome.tail("orvik.log", 15)))
    if not gnome.palette_hidden():
        fail("Alt+Space showed the palette as well: %s" % gnome.screen_state())
    gnome.close_window_menu()


def settings_say_who_holds_it():
    gnome.open_settings()
    wait_for("the warning %r" % gnome.WINDOW_MENU_TAKEN,
             lambda: gnome.settings_show(gnome.WINDOW_MENU_TAKEN), seen=gnome.settings_texts)
    wait_for("the button %r" % gnome.TAKE_OVER, gnome.take_over_button, seen=gnome.settings_texts)


def record_a_free_shortcut():
    gnome.focus_shortcut_field()
    gnome.press("ctrl+alt+o")
    wait_for("togglePalette=Ctrl+Alt+O in Orvik.conf",
             lambda: gnome.conf_value("togglePalette") == "Ctrl+Alt+O",
             seen=lambda: gnome.conf_value("togglePalette"))
    wait_for("no shortcut warning", lambda: not gnome.shortcut_warnings(),
             seen=gnome.shortcut_warnings)
    # Straight after recording, as a user closes a settings window they are done with.
    gnome.close_settings()
    if gnome.conf_value("togglePalette") != "Ctrl+Alt+O":
        fail("closing the settings with Ctrl+W changed the shortcut to %s"
             % gnome.conf_value("togglePalette"))


def summon_and_copy():
    # The user goes back into the window they work in and summons Orvik there. Pressed within a
    # few milliseconds of the settings closing, the summons races mutter's own move of the focus
    # to that window, which can take the focus straight back from the palette.
    activate_target()
    gnome.press("ctrl+alt+o")
    wait_for("Ctrl+Alt+O to show the palette focused", gnome.palette_focused,
             seen=gnome.screen_state)
    gnome.type_text("2+2")
    gnome.press("Return")
    wait_for("Return to hide the palette", gnome.palette_hidden, seen=gnome.screen_state)
    wait_for("the clipboard to hold 4", lambda: gnome.clipboard() == "4", seen=gnome.clipboard)


def window_command(command, expected_frame):
    def step():
        area = work_area()
        expected = expected_frame(area, frame(WINDOW["id"]))
        activate_target()
        gnome.press("ctrl+alt+o")
        wait_for("Ctrl+Alt+O to show the palette focused", gnome.palette_focused,
                 seen=gnome.screen_state)
        gnome.type_text(command)
        gnome.press("Return")
        wait_for("Return to hide the palette", gnome.palette_hidden, seen=gnome.screen_state)
        wait_for("%r to put the frame at %s in the work area %s" % (command, expected, area),
                 lambda: within_a_pixel(frame(WINDOW["id"]), expected),
                 seen=lambda: frame(WINDOW["id"]))
    return step


def switch_to_a_window():
    xlogo("Elsewhere", "300x200+700+150")
    activate_target()
    listed = json.loads(gnome.orvik_command("query", "--json", "Elsewhere").stdout)["rows"]
    if not any(r["kind"] == "window" and r["title"] == "Elsewhere" for r in listed):
        fail("no window row for xlogo 'Elsewhere': %s" % listed)
    gnome.press("ctrl+alt+o")
    wait_for("Ctrl+Alt+O to show the palette focused", gnome.palette_focused,
             seen=gnome.screen_state)
    gnome.type_text("Elsewhere")
    gnome.press("Return")
    wait_for("Return on the window row to focus 'Elsewhere'",
             lambda: gnome.focused_title() == "Elsewhere", seen=gnome.screen_state)


def quit_with_the_session():
    status = gnome.stop_orvik()
    if status != 0:
        fail("Orvik exited with status %d on SIGTERM" % status)


STEPS = [
    ("starts Orvik with its default Alt+Space and presses Alt+Space in a window",
     "GNOME's window menu, not the palette", alt_space_stays_with_gnome),
    ("runs `orvik settings general`",
     "'Alt+Space is taken by GNOME's window menu.' with 'Use it for Orvik'",
     settings_say_who_holds_it),
    ("presses Ctrl+Alt+O in the shortcut field and closes the settings with Ctrl+W",
     "togglePalette=Ctrl+Alt+O, no warning, and the shortcut unchanged by Ctrl+W",
     record_a_free_shortcut),
    ("goes back into a window, presses Ctrl+Alt+O, types 2+2 and Return",
     "the palette in front with the keyboard, then hidden, and 4 in the clipboard (xclip)",
     summon_and_copy),
    ("presses Ctrl+Alt+O twice", "the palette shown with the keyboard, then hidden",
     lambda: gnome.show_and_hide("Ctrl+Alt+O", lambda: gnome.press("ctrl+alt+o"))),
    ("runs `orvik toggle` twice", "the palette shown with the keyboard, then hidden",
     lambda: gnome.show_and_hide("`orvik toggle`", lambda: gnome.orvik_command("toggle"))),
    ("runs Center Window from the palette over a window",
     "the window's frame centred in GNOME's work area, within a pixel",
     window_command("center window", lambda area, now: centred(area, now[2], now[3]))),
    ("runs Almost Maximize Window from the palette over that window",
     "the frame 12 pixels inside GNOME's work area on every side, within a pixel",
     window_command("almost maximize", lambda area, now: almost_maximized(area))),
    ("opens a second xlogo, goes back to the first, types the second's title and Return",
     "a window row for it in `orvik query`, and the second xlogo focused by mutter",
     switch_to_a_window),
    ("ends the session (SIGTERM)", "Orvik exit with status 0", quit_with_the_session),
]

if __name__ == "__main__":
    gnome.require(["gnome-shell", "/usr/libexec/gsd-media-keys", "dbus-daemon", "gsettings",
                   "Xvfb", "xdotool", "xclip", "xlogo", "xprop", "xwininfo"])
    sys.exit(gnome.main(setup, "GNOME on X11 end-to-end", STEPS))
