#!/usr/bin/python3
"""Orvik on GNOME Shell 43 under Wayland, as a new user meets it. GNOME 43 offers applications no
global shortcut, so Orvik asks the user for one, writes the keys they record into GNOME's custom
keyboard shortcuts, and GNOME's settings daemon runs `orvik toggle` on them. The steps below are
what the user does and what they must then see, in order, in one session from a fresh home.

Usage: gnome_wayland_e2e.py ORVIK_BINARY   (orvik-desktop beside it)
"""
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import gnome_session as gnome  # noqa: E402
from gnome_session import fail, wait_for  # noqa: E402

# GNOME's window menu keys before Orvik ran.
WINDOW_MENU = []


def setup():
    gnome.begin("wayland", sys.argv[1])
    gnome.start_buses()
    gnome.start_shell()
    WINDOW_MENU.append(gnome.window_menu_keys())


def orvik_entry_for(binding):
    return {"listed": True, "name": "'Orvik'", "command": "'%s toggle'" % gnome.ORVIK,
            "binding": "'%s'" % binding}


def nothing_written():
    """GNOME's shortcuts as they were (nothing of Orvik's, the window menu on its keys) and no
    shortcut in Orvik.conf."""
    entry = gnome.orvik_entry()
    if entry["listed"] or entry["binding"] != "''":
        fail("Orvik wrote a GNOME shortcut: %r" % entry)
    if gnome.window_menu_keys() != WINDOW_MENU[0]:
        fail("the window menu's keys changed from %s to %s"
             % (WINDOW_MENU[0], gnome.window_menu_keys()))
    if gnome.conf_value("togglePalette") is not None:
        fail("Orvik.conf holds togglePalette=%s" % gnome.conf_value("togglePalette"))


def first_start():
    gnome.start_orvik()
    wait_for("GNOME's notification 'Orvik has no shortcut yet' with 'Choose a shortcut'",
             lambda: [n for n in gnome.notifications() if n["title"] == "Orvik has no shortcut yet"
                      and "Choose a shortcut" in n["actions"]],
             seen=gnome.notifications)
    gnome.screenshot_banner("gnome-first-start", "Orvik has no shortcut yet")
    nothing_written()


def tab_through_the_field():
    gnome.choose_shortcut_from_notification()
    # Given the focus other than by Tab, the field records the next keys; Escape ends that, and
    # Tab then moves on as it does through any control.
    field = gnome.focus_shortcut_field()
    gnome.press("Escape")
    gnome.press("Tab")
    wait_for("Tab to move the focus out of the shortcut field",
             lambda: not gnome.focused(field), seen=gnome.screen_state)
    nothing_written()


def keys_without_a_modifier():
    for chord in ("2", "shift+2"):
        gnome.focus_shortcut_field()
        gnome.press(chord)
        wait_for("a warning naming %r after %s" % (gnome.MODIFIER_HINT, chord),
                 lambda: gnome.settings_show(gnome.MODIFIER_HINT), seen=gnome.settings_texts)
        nothing_written()


def the_window_menu_keys():
    gnome.focus_shortcut_field()
    gnome.press("alt+space")
    # mutter handles its own shortcuts before the focused window sees them: the window menu may
    # open instead of the field getting the keys. Escape closes it, as a user would.
    wait_for("the window menu or the warning %r" % gnome.WINDOW_MENU_TAKEN,
             lambda: gnome.window_menu_open() or gnome.settings_show(gnome.WINDOW_MENU_TAKEN),
             seen=lambda: "%s; %s" % (gnome.settings_texts(), gnome.screen_state()))
    gnome.close_window_menu()
    wait_for("the warning %r" % gnome.WINDOW_MENU_TAKEN,
             lambda: gnome.settings_show(gnome.WINDOW_MENU_TAKEN), seen=gnome.settings_texts)
    wait_for("the button %r" % gnome.TAKE_OVER, gnome.take_over_button, seen=gnome.settings_texts)
    nothing_written()


def take_the_window_menu_keys():
    gnome.click(gnome.take_over_button())
    wait_for("the window menu to give up <Alt>space",
             lambda: "<Alt>space" not in gnome.window_menu_keys(), seen=gnome.window_menu_keys)
    wanted = orvik_entry_for("<Alt>space")
    wait_for("Orvik's GNOME shortcut %r" % wanted, lambda: gnome.orvik_entry() == wanted,
             seen=gnome.orvik_entry)
    gnome.close_settings()
    gnome.show_and_hide("Alt+Space", lambda: gnome.press("alt+space"))


def record_a_free_shortcut():
    gnome.open_settings()
    gnome.focus_shortcut_field()
    gnome.press("ctrl+alt+o")
    wanted = orvik_entry_for("<Control><Alt>o")
    wait_for("Orvik's GNOME shortcut %r" % wanted, lambda: gnome.orvik_entry() == wanted,
             seen=gnome.orvik_entry)
    wait_for("togglePalette=Ctrl+Alt+O in Orvik.conf",
             lambda: gnome.conf_value("togglePalette") == "Ctrl+Alt+O",
             seen=lambda: gnome.conf_value("togglePalette"))
    wait_for("no shortcut warning", lambda: not gnome.shortcut_warnings(),
             seen=gnome.shortcut_warnings)


def close_and_summon():
    # Straight after recording, as a user closes a settings window they are done with.
    gnome.close_settings()
    if gnome.orvik_entry() != orvik_entry_for("<Control><Alt>o") or \
            gnome.conf_value("togglePalette") != "Ctrl+Alt+O":
        fail("closing the settings with Ctrl+W changed the shortcut: GNOME has %r, Orvik.conf "
             "togglePalette=%s" % (gnome.orvik_entry(), gnome.conf_value("togglePalette")))
    gnome.press("ctrl+alt+o")
    wait_for("Ctrl+Alt+O to show the palette focused", gnome.palette_focused,
             seen=gnome.screen_state)


def copy_a_calculation():
    gnome.type_text("2+2")
    gnome.press("Return")
    wait_for("Return to hide the palette", gnome.palette_hidden, seen=gnome.screen_state)
    wait_for("the clipboard to hold 4", lambda: gnome.clipboard() == "4", seen=gnome.clipboard)


def query_rows(text):
    result = gnome.orvik_command("query", "--json", text)
    return json.loads(result.stdout)["rows"]


def nothing_offered_that_cannot_work():
    # Without logind (none answers on this run's system bus) GNOME's shell starts no screen
    # locker and owns no locker name, so nothing here can lock; and it lists no windows to other
    # applications on Wayland. Neither kind of row may appear.
    gnome.start("xlogo", ["xlogo", "-title", "Elsewhere"])
    wait_for("xlogo on Xwayland", lambda: "Elsewhere" in gnome.window_titles(),
             seen=gnome.window_titles)
    if gnome.name_has_owner("org.gnome.ScreenSaver"):
        fail("the shell runs a screen locker here; this step expects none")
    rows = query_rows("lock screen") + query_rows("Elsewhere")
    wrong = [r for r in rows if r["kind"] in ("session", "window")]
    if wrong:
        fail("rows that cannot work here: %s" % wrong)


def quit_with_the_session():
    status = gnome.stop_orvik()
    if status != 0:
        fail("Orvik exited with status %d on SIGTERM" % status)


STEPS = [
    ("starts Orvik in a fresh home",
     "GNOME's notification 'Orvik has no shortcut yet' with 'Choose a shortcut', and nothing "
     "written to GNOME's shortcuts", first_start),
    ("clicks 'Choose a shortcut' on the notification, enters the shortcut field, stops its "
     "recording with Escape and leaves it with Tab",
     "the settings in front and nothing recorded", tab_through_the_field),
    ("presses 2, then Shift+2, in the shortcut field",
     "each refused with a warning naming Ctrl, Alt or Super, and nothing written",
     keys_without_a_modifier),
    ("presses Alt+Space in the shortcut field",
     "'Alt+Space is taken by GNOME's window menu.' with 'Use it for Orvik', and nothing written",
     the_window_menu_keys),
    ("clicks 'Use it for Orvik', closes the settings and presses Alt+Space twice",
     "the window menu off <Alt>space, Orvik's GNOME shortcut on it, and the palette shown with "
     "the keyboard, then hidden", take_the_window_menu_keys),
    ("reopens the settings and presses Ctrl+Alt+O in the shortcut field",
     "Orvik's GNOME shortcut on <Control><Alt>o running `orvik toggle`, togglePalette=Ctrl+Alt+O "
     "and no warning", record_a_free_shortcut),
    ("closes the settings with Ctrl+W and presses Ctrl+Alt+O",
     "the shortcut unchanged and the palette in front with the keyboard", close_and_summon),
    ("types 2+2 and Return", "the palette hidden and 4 in the clipboard (wl-paste)",
     copy_a_calculation),
    ("presses Ctrl+Alt+O twice", "the palette shown with the keyboard, then hidden",
     lambda: gnome.show_and_hide("Ctrl+Alt+O", lambda: gnome.press("ctrl+alt+o"))),
    ("runs `orvik toggle` twice", "the palette shown with the keyboard, then hidden",
     lambda: gnome.show_and_hide("`orvik toggle`", lambda: gnome.orvik_command("toggle"))),
    ("opens xlogo and asks `orvik query` for 'lock screen' and for xlogo's title",
     "no Lock Screen row (nothing can lock without logind) and no window row (GNOME offers other "
     "applications no window list)", nothing_offered_that_cannot_work),
    ("ends the session (SIGTERM)", "Orvik exit with status 0", quit_with_the_session),
]

if __name__ == "__main__":
    gnome.require(["gnome-shell", "/usr/libexec/gsd-media-keys", "dbus-daemon", "gsettings",
                   "Xwayland", "wl-paste"])
    sys.exit(gnome.main(setup, "GNOME on Wayland end-to-end", STEPS))
