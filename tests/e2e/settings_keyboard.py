#!/usr/bin/python3
"""The settings window by keyboard alone, on a private X desktop with openbox: every key goes in
with xdotool, none through the pointer or an accessibility action. Where the keys went is read
back over the accessibility bus and from the files Orvik writes.

Tab and Shift+Tab go round the tab in reading order; the arrow keys go along the tab bar; Space
flips a switch and the arrow keys move a picker; Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+1 to Ctrl+5 switch tabs; in the quicklinks table
Ctrl+N adds a row, whose alias, name and URL are typed in turn and saved, and "+" and "-" are
reached with Tab; Ctrl+W closes the window.

Usage (inside with-desktop.sh --services org.a11y.Bus): settings_keyboard.py ORVIK_BINARY
"""
import os
import subprocess
import sys

import pyatspi

from settings_session import Session, active_window_name, file_contains, find, frame, showing, \
    text_of

session = Session(sys.argv[1], "orvik-settings-keyboard.")
fail, wait_for = session.fail, session.wait_for
QUICKLINKS = session.store_file("quicklinks.json")
# Three currencies for the picker to move through: EUR, GBP and USD.
session.write(session.store_file("rates.json"),
              '{"fetched": "2099-01-01T00:00:00Z", "perEuro": {"GBP": 0.83, "USD": 1.05}}')

window = None


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def path(node):
    """The object's own address on the bus: two fields of the same name are told apart."""
    return node.path


def focused():
    nodes = find(window, where=lambda n: showing(n) and
                 n.getState().contains(pyatspi.STATE_FOCUSED))
    return nodes[-1] if nodes else None


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name) if node is not None else "nothing"


def focus_moves(keys, before):
    """Presses `keys` and waits for the focus to leave `before`; returns where it went."""
    key(*keys)

    def moved():
        node = focused()
        return node if node is not None and path(node) != before else None

    node = session.wait_for(None, moved, quiet=True)
    if node is None:
        fail("%s left the keys on %s" % (" ".join(keys), describe(focused())))
    return node


def round_trip(keys, limit=40):
    """The stops `keys` visits from the focused control until it comes back, by name."""
    start = focused()
    if start is None:
        fail("nothing has the keyboard")
    first = path(start)
    names, at = [start.name], first
    for _ in range(limit):
        node = focus_moves(keys, at)
        at = path(node)
        if at == first:
            return names
        names.append(node.name)
    fail("%s never came round: %r" % (" ".join(keys), names))


def tab_to(name=None, role=None, limit=30):
    for _ in range(limit):
        node = focused()
        if node is not None and (name is None or node.name == name) and (
                role is None or node.getRole() == role):
            return node
        focus_moves(["Tab"], path(node) if node else None)
    fail("Tab never reached %s" % (name or role))


def in_order(seen, wanted):
    """Whether `wanted` appear in `seen` in this order."""
    places = [seen.index(w) if w in seen else -1 for w in wanted]
    return -1 not in places and places == sorted(places)


def switch_tab(keys, title):
    key(*keys)
    global window
    window = wait_for("the %s tab after %s" % (title, keys), lambda: frame(title))
    wait_for("the window title " + title, lambda: active_window_name() == title)
    node = wait_for("the keys on the %s tab" % title, focused)
    return node


try:
    window = session.open_settings()
    key("Tab")
    wait_for("the keys in the window", focused)

    # Reading order on General, the same way back with Shift+Tab.
    forward = round_trip(["Tab"])
    general = ["General", "Summon Orvik", "Open at login", "Check for updates automatically",
                      "EUR", "Window actions", "Open windows",
                      "Appearance switching", "Session commands"]
    start = forward.index("General") if "General" in forward else 0
    if not in_order(forward[start:] + forward[:start], general):
        fail("Tab does not go in reading order: %r" % forward)
    if any(not name for name in forward):
        fail("Tab stops at a control without a name: %r" % forward)
    backward = round_trip(["shift+Tab"])
    if backward[1:] != list(reversed(forward[1:])):
        fail("Shift+Tab does not retrace Tab:\n%r\n%r" % (forward, backward))

    # The tab bar is one stop, on the tab shown; the arrow keys go along it.
    tab_to("General")
    switch_tab(["Right"], "Quicklinks")
    switch_tab(["Left"], "General")

    # Space flips a switch; the arrow keys move the picker.
    tab_to("Open at login")
    key("space")
    wait_for("the autostart entry", lambda: file_contains(session.autostart_file, "Exec="))
    key("space")
    wait_for("the autostart entry to go", lambda: not os.path.exists(session.autostart_file))
    # A picker is named by its choice and labelled by the text beside it, as on the desktop.
    picker = tab_to(role=pyatspi.ROLE_COMBO_BOX)
    labels = [target.name for relation in picker.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    if labels != ["Convert currency to:"] or picker.name != "EUR":
        fail("the picker reads %r, labelled %r" % (picker.name, labels))
    key("Down")
    wait_for("the picker to choose GBP",
             lambda: file_contains(session.config_file, "defaultCurrency=GBP"))

    # Quicklinks: Ctrl+N adds a row and the keys go where the caret is drawn.
    node = switch_tab(["ctrl+2"], "Quicklinks")
    if node.name != "Alias":
        fail("Ctrl+2 left the keys on %r, not the first alias" % node.name)
    wait_for("the examples on disk", lambda: file_contains(QUICKLINKS, "github"))
    rows = len(find(window, pyatspi.ROLE_TEXT, "Alias"))
    key("ctrl+n")
    wait_for("a new row", lambda: len(find(window, pyatspi.ROLE_TEXT, "Alias")) == rows + 1)

    def new_field(name):
        return find(window, pyatspi.ROLE_TEXT, name)[-1]

    wait_for("the new alias to have the keys",
             lambda: path(focused()) == path(new_field("Alias")))
    type_text("zz")
    focus_moves(["Tab"], path(new_field("Alias")))
    if path(focused()) != path(new_field("Name")):
        fail("Tab from the alias went to %r" % focused().name)
    type_text("Nm")
    focus_moves(["Tab"], path(new_field("Name")))
    type_text("https://nm.example.org/{query}")
    key("Return")
    wait_for("quicklinks.json to hold the new link",
             lambda: file_contains(QUICKLINKS, '"alias": "zz"') and
             file_contains(QUICKLINKS, '"name": "Nm"') and
             file_contains(QUICKLINKS, "https:\\/\\/nm.example.org\\/{query}"))
    read = [text_of(new_field(name)) for name in ("Alias", "Name", "URL")]
    if read != ["zz", "Nm", "https://nm.example.org/{query}"]:
        fail("the new row reads %r" % read)

    # After the URL come the row's Fallback mark, then "+" and "-" under the table.
    mark = focus_moves(["Tab"], path(new_field("URL")))
    if mark.name != "Fallback":
        fail("Tab from the URL went to %r" % mark.name)
    key("space")
    wait_for("the new link marked as a fallback",
             lambda: file_contains(QUICKLINKS, '"fallback": true'))
    add = focus_moves(["Tab"], path(mark))
    if add.name != "Add a quicklink":
        fail("Tab from the last row went to %r" % add.name)
    key("space")
    wait_for("a second new row",
             lambda: len(find(window, pyatspi.ROLE_TEXT, "Alias")) == rows + 2)
    wait_for("the row's alias to have the keys",
             lambda: path(focused()) == path(new_field("Alias")))
    tab_to("Remove the selected quicklink")
    key("space")
    wait_for("the empty row to go", lambda: len(find(window, pyatspi.ROLE_TEXT, "Alias")) == rows + 1)

    # The other tabs, by number and in turn.
    node = switch_tab(["ctrl+3"], "Search")
    if node.name != "Show results from the desktop\u2019s search providers":
        fail("Ctrl+3 left the keys on %r" % node.name)
    key("space")
    wait_for("the providers switched off",
             lambda: file_contains(session.config_file, "searchProvidersEnabled=false"))
    switch_tab(["ctrl+Tab"], "Insights")
    switch_tab(["ctrl+5"], "About")
    switch_tab(["ctrl+Tab"], "General")
    switch_tab(["ctrl+shift+Tab"], "About")
    switch_tab(["ctrl+shift+Tab"], "Insights")
    node = switch_tab(["ctrl+1"], "General")
    if node.name != "Summon Orvik":
        fail("Ctrl+1 left the keys on %r" % node.name)

    key("ctrl+w")
    wait_for("the window to close", lambda: frame("General") is None)
    print("settings by keyboard: ok")
finally:
    session.close()
