#!/usr/bin/env python3
"""The tray icon as a desktop's tray sees it, on a private X desktop and a private session bus
with a stand-in status-notifier watcher:

1. Orvik starts before the tray: it waits, says there is none, and its icon appears once the
   watcher does. Its menu, read over dbusmenu, has the six entries in order; "Show Orvik"
   toggles the palette; "Quit Orvik" ends Orvik and removes its socket.
2. With a feed announcing 99.0, the first scheduled check puts a dot on the icon and names the
   version in the update item; a restarted watcher gets the icon again.

Usage: tray.py ORVIK_BINARY WATCHER_SCRIPT   (run under with-desktop.sh)
"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import dbus

ORVIK, WATCHER_SCRIPT = sys.argv[1], sys.argv[2]
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

work = tempfile.mkdtemp(prefix="orvik-tray.")
children = []


def fail(message, log=None):
    print("FAIL: " + message, file=sys.stderr)
    if log and os.path.exists(log):
        print("--- " + log, file=sys.stderr)
        print(open(log).read(), file=sys.stderr)
    raise SystemExit(1)


def wait_for(what, limit=20.0):
    """Polls `what` every 50 ms until it returns something true or `limit` seconds pass."""
    deadline = time.monotonic() + limit
    while True:
        try:
            value = what()
        except dbus.DBusException:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def start(args, **kwargs):
    process = subprocess.Popen(args, **kwargs)
    children.append(process)
    return process


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# A private session bus whose only service folder is an empty one of the test's: it starts
# nothing, and never the machine's desktop portal.
bus_config = os.path.join(work, "bus.conf")
os.mkdir(os.path.join(work, "dbus-services"))
with open(bus_config, "w") as config:
    config.write(f"""<busconfig><type>session</type><listen>unix:dir={work}</listen>
<auth>EXTERNAL</auth><servicedir>{work}/dbus-services</servicedir>
<policy context="default"><allow send_destination="*" eavesdrop="true"/>
<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>""")
daemon = start(["dbus-daemon", "--config-file=" + bus_config, "--nofork", "--print-address=1"],
               stdout=subprocess.PIPE, text=True)
os.environ["DBUS_SESSION_BUS_ADDRESS"] = daemon.stdout.readline().strip()

home = os.path.join(work, "home")
os.environ.update({
    "HOME": home,
    "XDG_DATA_HOME": os.path.join(home, ".local/share"),
    "XDG_CONFIG_HOME": os.path.join(home, ".config"),
    "XDG_RUNTIME_DIR": os.path.join(work, "run"),
    "XDG_DATA_DIRS": os.path.join(work, "share"),
    "XDG_CURRENT_DESKTOP": "KDE",
})
os.makedirs(os.path.join(home, ".config/Orvik"))
os.makedirs(os.path.join(work, "share/applications"))
os.mkdir(os.environ["XDG_RUNTIME_DIR"], 0o700)
socket_path = os.path.join(os.environ["XDG_RUNTIME_DIR"], f"orvik-{os.getuid()}")


class Feed(http.server.BaseHTTPRequestHandler):
    """The release feed: announces 99.0."""

    def do_GET(self):
        body = json.dumps({"tag_name": "v99.0", "name": "Orvik 99.0", "body": "Faster.",
                           "html_url": "https://example.org/releases/v99.0",
                           "draft": False, "prerelease": False}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


feed = http.server.HTTPServer(("127.0.0.1", 0), Feed)
threading.Thread(target=feed.serve_forever, daemon=True).start()


def write_settings(feed_url):
    # Nothing leaves the machine: the rates feed points at a closed loopback port.
    with open(os.path.join(home, ".config/Orvik/Orvik.conf"), "w") as conf:
        conf.write(f"[General]\nratesFeedBase=http://127.0.0.1:9\nupdateFeedURL={feed_url}\n")


def start_orvik(name):
    log = os.path.join(work, name + ".log")
    return start([ORVIK, "--verbose"], stdout=open(log, "w"), stderr=subprocess.STDOUT), log


def start_watcher():
    watcher = start([sys.executable, WATCHER_SCRIPT], stdout=subprocess.PIPE, text=True)
    if watcher.stdout.readline().strip() != "ready":
        fail("the stand-in watcher did not start")
    return watcher


bus = dbus.SessionBus()


def registered_item():
    watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    items = watcher.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                        dbus_interface=dbus.PROPERTIES_IFACE)
    return str(items[0]) if items else None


def item_property(service, name):
    item = bus.get_object(service, "/StatusNotifierItem")
    return item.Get(ITEM, name, dbus_interface=dbus.PROPERTIES_IFACE)


def menu_of(service):
    return bus.get_object(service, str(item_property(service, "Menu")))


def menu_entries(service):
    """(id, label or "---", shortcut) of each top-level entry, in order."""
    _, (_, _, children) = menu_of(service).GetLayout(0, -1, [], dbus_interface=MENU)
    entries = []
    for child in children:
        entry_id, properties, _ = child
        label = "---" if properties.get("type") == "separator" else str(properties.get("label", ""))
        shortcut = [[str(key) for key in keys] for keys in properties.get("shortcut", [])]
        entries.append((int(entry_id), label, shortcut))
    return entries


def click(service, label):
    entry = next(e for e in menu_entries(service) if e[1] == label)
    menu_of(service).Event(entry[0], "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                           dbus_interface=MENU)


def icon_pixels(service):
    return [(int(w), int(h), bytes(data)) for w, h, data in item_property(service, "IconPixmap")]


def palette_visible():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvik$"],
                           capture_output=True)
    return found.returncode == 0


def window_id(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True)
    return found.stdout.split()[0] if found.returncode == 0 else None


def save_icon(pixmaps, width, path):
    """One of the icon's pixmaps, four times enlarged, on a strip of light panel (the test's
    desktop has a light colour scheme, so the icon is drawn in dark ink)."""
    w, h, argb = next(p for p in pixmaps if p[0] == width)
    rgba = bytearray()
    for i in range(0, len(argb), 4):
        rgba += argb[i + 1:i + 4] + argb[i:i + 1]
    raw = path + ".rgba"
    with open(raw, "wb") as out:
        out.write(rgba)
    subprocess.run(["convert", "-size", f"{w}x{h}", "-depth", "8", "rgba:" + raw,
                    "-filter", "point", "-resize", "400%", "-background", "#f6f5f4", "-flatten",
                    "-gravity", "center", "-extent", f"{w * 4 + 32}x{h * 4 + 16}", path],
                   check=True)
    os.remove(raw)


def take_screenshots(folder, service, plain, badged):
    """The update window on show, the About window, and the icon plain and badged."""
    os.makedirs(folder, exist_ok=True)
    time.sleep(1)  # let the window finish painting; nothing is asserted after this
    subprocess.run(["import", "-window", window_id("^Orvik Updates$"),
                    os.path.join(folder, "update-dialog.png")], check=True)
    click(service, "About Orvik")
    about = wait_for(lambda: window_id("^About Orvik$"), 10)
    time.sleep(1)
    subprocess.run(["import", "-window", about, os.path.join(folder, "about-dialog.png")],
                   check=True)
    save_icon(plain, 22, os.path.join(folder, "tray-icon-plain.png"))
    save_icon(badged, 29, os.path.join(folder, "tray-icon-update.png"))


try:
    # 1. Orvik first, the tray later.
    write_settings("http://127.0.0.1:9/latest")
    orvik, log = start_orvik("orvik1")
    if not wait_for(lambda: os.path.exists(socket_path)):
        fail("Orvik never became ready", log)
    if not wait_for(lambda: "No system tray on this desktop" in open(log).read()):
        fail("Orvik did not say that there is no tray", log)
    watcher = start_watcher()
    service = wait_for(registered_item)
    if not service:
        fail("the icon did not appear once the watcher came", log)

    labels = [label for _, label, _ in menu_entries(service)]
    expected = ["Show Orvik", "Settings\u2026", "Check for Updates\u2026", "---", "About Orvik",
                "Quit Orvik"]
    if labels != expected:
        fail(f"the menu reads {labels}")
    shortcuts = {label: keys for _, label, keys in menu_entries(service)}
    if shortcuts["Quit Orvik"] != [["Control", "Q"]] or not shortcuts["Show Orvik"]:
        fail(f"the menu's keys are {shortcuts}")
    tooltip = item_property(service, "ToolTip")
    if str(tooltip[2]) != "Orvik":
        fail(f"the tooltip reads {tooltip[2]}")
    plain = icon_pixels(service)
    if 22 not in [w for w, _, _ in plain] or 29 in [w for w, _, _ in plain]:
        fail(f"the plain icon has sizes {[(w, h) for w, h, _ in plain]}")

    click(service, "Show Orvik")
    if not wait_for(palette_visible, 10):
        fail("Show Orvik did not show the palette", log)
    click(service, "Show Orvik")
    if not wait_for(lambda: not palette_visible(), 10):
        fail("Show Orvik did not hide the palette", log)

    try:
        click(service, "Quit Orvik")
    except dbus.DBusException:
        pass  # Orvik may be gone before it answers
    try:
        orvik.wait(10)
    except subprocess.TimeoutExpired:
        fail("Quit Orvik did not end Orvik", log)
    if orvik.returncode != 0:
        fail(f"Orvik ended with status {orvik.returncode}", log)
    if os.path.exists(socket_path):
        fail("Quit Orvik left the toggle socket behind")
    stop(watcher)

    # 2. The tray first, and a feed with a newer version.
    write_settings(f"http://127.0.0.1:{feed.server_port}/latest")
    watcher = start_watcher()
    orvik, log = start_orvik("orvik2")
    service = wait_for(registered_item)
    if not service:
        fail("the icon did not appear", log)

    def update_named():
        return "Update to 99.0\u2026" in [label for _, label, _ in menu_entries(service)]

    if not wait_for(update_named, 60):
        fail(f"the update item never named 99.0: {menu_entries(service)}", log)
    badged = wait_for(lambda: icon_pixels(service) != plain and icon_pixels(service))
    if not badged:
        fail("the icon did not change for the pending update")
    # Qt hands tray hosts square pictures: the 29-wide badged icon comes centred in a square.
    if 29 not in [w for w, _, _ in badged]:
        fail(f"the badged icon has sizes {[(w, h) for w, h, _ in badged]}")
    if str(item_property(service, "ToolTip")[2]) != "Orvik, update available":
        fail("the tooltip does not mention the update")

    # Choosing the update item is the user's own check: the window opens and the dot goes.
    click(service, "Update to 99.0…")
    if not wait_for(lambda: window_id("^Orvik Updates$"), 10):
        fail("the update item opened no window", log)
    if not wait_for(lambda: "Check for Updates…" in [l for _, l, _ in menu_entries(service)]):
        fail("the update item kept its version after the user's check", log)
    if not wait_for(lambda: icon_pixels(service) == plain):
        fail("the dot stayed after the user's check", log)
    shots = os.environ.get("ORVIK_SCREENSHOTS")
    if shots:
        take_screenshots(shots, service, plain, badged)

    # The panel restarts: its new watcher gets the icon again.
    stop(watcher)
    watcher = start_watcher()
    if not wait_for(registered_item):
        fail("the icon did not come back to a restarted watcher", log)
    print("tray end-to-end: ok")
finally:
    for child in reversed(children):
        stop(child)
    feed.shutdown()
    shutil.rmtree(work, ignore_errors=True)
