#!/usr/bin/python3
"""A search provider that behaves as a test asks, started by D-Bus activation.

Usage: stand-in-search-provider.py gnome|krunner MODE BUS_NAME RECORD_FILE

Modes: normal, late (answers after 300 ms, within the time a client allows), slow (never
answers), crash (exits during the call), wrong-types (answers of the
wrong shape), wrong-metas (GNOME: metas of the wrong shape), many (10,000 results), huge-title
(1 MB texts), control-chars, huge-icon (icons far larger than a row needs), no-token (KRunner:
offers no SetActivationToken). Every call it receives is appended to RECORD_FILE, one line each,
fields separated by tabs.
"""

import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

KIND, MODE, BUS_NAME, RECORD_FILE = sys.argv[1:5]
GNOME_INTERFACE = "org.gnome.Shell.SearchProvider2"
KRUNNER_INTERFACE = "org.kde.krunner1"
GNOME_PATH = "/org/orvik/Test/SearchProvider"
KRUNNER_PATH = "/runner"

FRUITS = ["apple", "apricot", "banana", "blueberry", "cherry"]
MANY = 10000
MEGABYTE = 1 << 20
LATE_MS = 300
# A square RGBA image about as large as a reply can carry beside a 2 MB encoded icon: dbus-daemon
# refuses messages over 32 MiB unless configured otherwise, and no D-Bus array may exceed 64 MiB,
# so a real 10,000 x 10,000 image (400 MB) can never be sent.
LARGEST_SIDE = 2700


def record(*fields):
    with open(RECORD_FILE, "a", encoding="utf-8") as out:
        out.write("\t".join(str(f) for f in (BUS_NAME,) + fields) + "\n")


def icon_data(width, height, data):
    return dbus.Struct(
        (dbus.Int32(width), dbus.Int32(height), dbus.Int32(width * 4), dbus.Boolean(True),
         dbus.Int32(8), dbus.Int32(4), dbus.ByteArray(data)),
        signature="iiibiiay")


def small_icon():
    return icon_data(2, 2, b"\x10\x20\x30\xff" * 4)


def huge_icons():
    """Two icons a row must drop: one that claims 10,000 x 10,000 pixels, one that has them."""
    return [icon_data(10000, 10000, b"\0\0\0\0"),
            icon_data(LARGEST_SIDE, LARGEST_SIDE, b"\x80" * (LARGEST_SIDE * LARGEST_SIDE * 4))]


def gnome_icon(result_id):
    """Each fruit's icon in another of the forms GNOME's providers send. The values inside an icon
    are marked as variants: dbus-python guesses the signature of what a variant holds."""
    if result_id == "apricot":
        return "icon", dbus.Struct(("themed", dbus.Array(["fruit-apricot", "fruit"], signature="s",
                                                         variant_level=1)), signature="sv")
    if result_id == "banana":
        return "icon", dbus.Struct(("file", dbus.String("file:///usr/share/fruit/banana.png",
                                                        variant_level=1)), signature="sv")
    if result_id == "blueberry":
        return "icon", dbus.Struct(("bytes", dbus.ByteArray(b"\x89PNG\r\n\x1a\n", variant_level=1)),
                                   signature="sv")
    if result_id == "cherry":
        return "icon-data", small_icon()
    return "gicon", "fruit-" + result_id


def later(reply, value):
    """Answers after LATE_MS, leaving the caller free meanwhile."""
    def fire():
        reply(value)
        return False
    GLib.timeout_add(LATE_MS, fire)


def matching(terms, among):
    return [fruit for fruit in among if all(term in fruit for term in terms)]


def text_for(result_id):
    """Title and description of a result in the modes that test texts."""
    if MODE == "huge-title":
        return "T" * MEGABYTE, "D" * MEGABYTE
    if MODE == "control-chars":
        return "Line\none\x07\x1b[1m\u0085bold", "tab\there\x7f"
    return result_id.capitalize(), "A fruit"


class GnomeProvider(dbus.service.Object):
    @dbus.service.method(GNOME_INTERFACE, in_signature="as", out_signature="as",
                         async_callbacks=("reply", "error"))
    def GetInitialResultSet(self, terms, reply, error):
        record("initial", " ".join(terms))
        self.answer(matching(terms, FRUITS), reply)

    @dbus.service.method(GNOME_INTERFACE, in_signature="asas", out_signature="as",
                         async_callbacks=("reply", "error"))
    def GetSubsearchResultSet(self, previous, terms, reply, error):
        record("subsearch", " ".join(terms), " ".join(previous))
        self.answer(matching(terms, previous), reply)

    def answer(self, ids, reply):
        if MODE == "slow":
            return
        if MODE == "crash":
            os._exit(3)
        if MODE == "many":
            ids = ["result-%d" % i for i in range(MANY)]
        elif MODE in ("huge-title", "control-chars"):
            ids = ["only"]
        elif MODE == "huge-icon":
            ids = ["only", "second", "third"]
        if MODE == "late":
            later(reply, ids)
            return
        reply(ids)

    @dbus.service.method(GNOME_INTERFACE, in_signature="as", out_signature="aa{sv}")
    def GetResultMetas(self, ids):
        record("metas", len(ids), " ".join(ids[:5]))
        metas = []
        for result_id in reversed(ids):
            title, description = text_for(result_id)
            meta = {"id": result_id, "name": title, "description": description}
            if MODE != "huge-icon":
                key, icon = gnome_icon(result_id)
                meta[key] = icon
            elif result_id == "third":
                meta["icon"] = dbus.Struct(("bytes", dbus.ByteArray(b"\0" * 2 * MEGABYTE,
                                                                    variant_level=1)),
                                           signature="sv")
            else:
                meta["icon-data"] = huge_icons()[0 if result_id == "only" else 1]
            metas.append(dbus.Dictionary(meta, signature="sv"))
        # In reverse: the client must put them back in the order it asked.
        return dbus.Array(metas, signature="a{sv}")

    @dbus.service.method(GNOME_INTERFACE, in_signature="asu", out_signature="")
    def LaunchSearch(self, terms, timestamp):
        record("launch", " ".join(terms))

    @dbus.service.method(GNOME_INTERFACE, in_signature="sasu", out_signature="")
    def ActivateResult(self, result_id, terms, timestamp):
        record("activate", result_id, "|".join(terms))

    @dbus.service.method(GNOME_INTERFACE, in_signature="", out_signature="")
    def Cancel(self):
        record("cancel")


class WrongGnomeProvider(dbus.service.Object):
    @dbus.service.method(GNOME_INTERFACE, in_signature="as", out_signature="a{si}")
    def GetInitialResultSet(self, terms):
        record("initial", " ".join(terms))
        return {"apple": 1}


class WrongMetasProvider(GnomeProvider):
    @dbus.service.method(GNOME_INTERFACE, in_signature="as", out_signature="as")
    def GetResultMetas(self, ids):
        record("metas", len(ids), " ".join(ids[:5]))
        return ids


class Runner(dbus.service.Object):
    @dbus.service.method(KRUNNER_INTERFACE, in_signature="", out_signature="a(sss)")
    def Actions(self):
        return dbus.Array([], signature="(sss)")

    @dbus.service.method(KRUNNER_INTERFACE, in_signature="s", out_signature="a(sssida{sv})",
                         async_callbacks=("reply", "error"))
    def Match(self, query, reply, error):
        record("match", query)
        if MODE == "slow":
            return
        if MODE == "crash":
            os._exit(3)
        if MODE == "many":
            names = ["result-%d" % i for i in range(MANY)]
        elif MODE in ("huge-title", "control-chars", "huge-icon"):
            names = ["only", "second"]
        else:
            names = matching(query.split(), FRUITS)
            # One result per runner that names which of them answered.
            names.append("from-" + BUS_NAME.rsplit(".", 1)[-1])
        icons = huge_icons() if MODE == "huge-icon" else [small_icon()]
        matches = []
        for index, name in enumerate(names):
            title, description = text_for(name)
            properties = {"subtext": description, "urls": dbus.Array([], signature="s"),
                          "icon-data": icons[index % len(icons)]}
            # Relevance rises along the list: the client must sort.
            matches.append(dbus.Struct(
                (name, title, "fruit-" + name, dbus.Int32(30), dbus.Double(index / len(names)),
                 dbus.Dictionary(properties, signature="sv")), signature="sssida{sv}"))
        answer = dbus.Array(matches, signature="(sssida{sv})")
        if MODE == "late":
            later(reply, answer)
            return
        reply(answer)

    @dbus.service.method(KRUNNER_INTERFACE, in_signature="ss", out_signature="")
    def Run(self, match_id, action_id):
        record("run", match_id, action_id)


class RunnerWithToken(Runner):
    @dbus.service.method(KRUNNER_INTERFACE, in_signature="s", out_signature="")
    def SetActivationToken(self, token):
        record("token", token)


class WrongRunner(dbus.service.Object):
    @dbus.service.method(KRUNNER_INTERFACE, in_signature="s", out_signature="a(ssss)")
    def Match(self, query):
        record("match", query)
        return dbus.Array([("a", "b", "c", "d")], signature="(ssss)")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if KIND == "gnome":
        kind = {"wrong-types": WrongGnomeProvider, "wrong-metas": WrongMetasProvider}
        path = GNOME_PATH
        provider = kind.get(MODE, GnomeProvider)(bus, path)
    else:
        kind = {"wrong-types": WrongRunner, "no-token": Runner}
        provider = kind.get(MODE, RunnerWithToken)(bus, KRUNNER_PATH)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    record("started", KIND, MODE)
    GLib.MainLoop().run()
    del provider, name


if __name__ == "__main__":
    main()
