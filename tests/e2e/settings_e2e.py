#!/usr/bin/python3
"""The settings window as a screen-reader user meets it, on a private X desktop with the
accessibility bus: `orvik settings` starts Orvik and opens the window at General, "Open at login"
writes and removes the autostart entry, every tab reads out what it draws (each value under its
label), a quicklink added in the table is saved and offered by
the palette, marked in the Fallback column it is offered for a text that matches nothing, and the
palette's highlighted row is read as the focused list item.

Usage (inside with-desktop.sh --services org.a11y.Bus): settings_e2e.py ORVIK_BINARY
"""
import os
import subprocess
import sys

import pyatspi

from settings_session import Session, application, file_contains, find, press, showing, text_of

ORVIK = sys.argv[1]
session = Session(ORVIK, "orvik-settings-e2e.")
fail, wait_for, orvik = session.fail, session.wait_for, session.orvik
AUTOSTART = session.autostart_file
QUICKLINKS = session.store_file("quicklinks.json")
# Counters to read back on the Insights tab, in the en_US locale.
session.write(session.store_file("insights.json"),
              '{"activations": {"app:t.desktop": 1234}, "labels": {"app:t.desktop": "Terminal"}, '
              '"since": "2026-09-01T08:00:00Z", "summons": 2481}')


def unreadable(window):
    """The showing objects a screen reader could not read: neither a name nor any text. Frames
    around other objects say nothing of their own."""
    containers = (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_SCROLL_PANE,
                  pyatspi.ROLE_FRAME, pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SEPARATOR,
                  pyatspi.ROLE_VIEWPORT)

    def silent(node):
        return (showing(node) and node.getRole() not in containers and not node.name and
                not text_of(node))
    return ["%s at %d" % (n.getRoleName(), n.getIndexInParent()) for n in find(window, where=silent)]


def values(window):
    """Each showing text object by its name: what a screen reader reads under each label."""
    read = {}
    for node in find(window, where=showing):
        text = text_of(node)
        if node.name and text:
            read.setdefault(node.name, text)
    return read


try:
    # With no Orvik running, the command starts one and the window opens at General, in front.
    general = session.open_settings()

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

    # On every tab, everything drawn is read by a screen reader: each value under its label's
    # name, as its text.
    expected = {
        "general": {"Summon Orvik": "Alt+Space"},
        "quicklinks": {"Alias": "gh", "Name": "GitHub", "URL": "https://github.com"},
        "search": {},
        "insights": {"Summoned": "2,481", "Things picked": "1,234", "Terminal": "1,234",
                     "Counting since": "Sep 1, 2026"},
        "about": {"Application ID": "org.orvik.Orvik", "Version": None,
                  "Currency rates": "Rates from the European Central Bank"},
    }
    for tab, wanted in expected.items():
        window = session.open_settings(tab)
        wait_for("the %s tab to be drawn" % tab,
                 lambda: all(name in values(window) for name in wanted))
        silent = unreadable(window)
        if silent:
            fail("on the %s tab a screen reader finds nothing to read in: %s" % (tab, silent))
        read = values(window)
        for name, text in wanted.items():
            if text is not None and read.get(name) != text:
                fail("on the %s tab %r reads %r, not %r" % (tab, name, read.get(name), text))
        if tab == "about" and not read.get("Version", "").strip("?"):
            fail("the version reads %r" % read.get("Version"))

    # A quicklink added through the table is saved and then offered by the palette.
    quicklinks = session.open_settings("quicklinks")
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
    session.close()
