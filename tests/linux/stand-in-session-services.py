#!/usr/bin/python3
"""Stand-ins for the services that lock, log out, suspend and power off, as a test asks.

Usage: stand-in-session-services.py RECORD_FILE SERVICE...

Each SERVICE is one of:
  logind:CAN[,CAN...]  org.freedesktop.login1 on the system bus (DBUS_SYSTEM_BUS_ADDRESS). Each
                       CAN is NAME=ANSWER for CanSuspend, CanHibernate, CanReboot, CanPowerOff
                       (suspend=yes, reboot=challenge, ...; unnamed ones answer "na"), or
                       session=ID: GetSessionByPID answers that session.
  gnome-session, kde-shutdown, xfce-session, screensaver, gnome-screensaver
                       on the session bus (DBUS_SESSION_BUS_ADDRESS).
  refuse:METHOD        METHOD answers AccessDenied instead of success, wherever it is offered.
Every call is appended to RECORD_FILE, one line each: service, method and arguments separated by
tabs. "ready" is printed once every name is owned.
"""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

RECORD_FILE = sys.argv[1]
WANTED = sys.argv[2:]
REFUSED = {wanted.split(":", 1)[1] for wanted in WANTED if wanted.startswith("refuse:")}


def record(service, method, *args):
    with open(RECORD_FILE, "a", encoding="utf-8") as out:
        out.write("\t".join([service, method] + [str(a) for a in args]) + "\n")


def answer(service, method, *args):
    record(service, method, *args)
    if method in REFUSED:
        raise dbus.exceptions.DBusException("Access denied",
                                            name="org.freedesktop.DBus.Error.AccessDenied")


class Logind(dbus.service.Object):
    IFACE = "org.freedesktop.login1.Manager"

    def __init__(self, bus, cans, session):
        super().__init__(bus, "/org/freedesktop/login1")
        self.cans = cans
        self.session = session

    def can(self, name):
        record("login1", "Can" + name)
        return self.cans.get(name.lower(), "na")

    @dbus.service.method(IFACE, out_signature="s")
    def CanSuspend(self):
        return self.can("Suspend")

    @dbus.service.method(IFACE, out_signature="s")
    def CanHibernate(self):
        return self.can("Hibernate")

    @dbus.service.method(IFACE, out_signature="s")
    def CanReboot(self):
        return self.can("Reboot")

    @dbus.service.method(IFACE, out_signature="s")
    def CanPowerOff(self):
        return self.can("PowerOff")

    @dbus.service.method(IFACE, in_signature="b")
    def Suspend(self, interactive):
        answer("login1", "Suspend", bool(interactive))

    @dbus.service.method(IFACE, in_signature="b")
    def Hibernate(self, interactive):
        answer("login1", "Hibernate", bool(interactive))

    @dbus.service.method(IFACE, in_signature="b")
    def Reboot(self, interactive):
        answer("login1", "Reboot", bool(interactive))

    @dbus.service.method(IFACE, in_signature="b")
    def PowerOff(self, interactive):
        answer("login1", "PowerOff", bool(interactive))

    @dbus.service.method(IFACE, in_signature="s")
    def LockSession(self, session_id):
        answer("login1", "LockSession", str(session_id))

    @dbus.service.method(IFACE, in_signature="s")
    def TerminateSession(self, session_id):
        answer("login1", "TerminateSession", str(session_id))

    @dbus.service.method(IFACE, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        record("login1", "GetSessionByPID")
        if not self.session:
            raise dbus.exceptions.DBusException(
                "PID does not belong to any known session",
                name="org.freedesktop.login1.NoSessionForPID")
        return dbus.ObjectPath("/org/freedesktop/login1/session/" + self.session)


class LogindSession(dbus.service.Object):
    def __init__(self, bus, session):
        super().__init__(bus, "/org/freedesktop/login1/session/" + session)
        self.session = session

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == "org.freedesktop.login1.Session" and name == "Id":
            return dbus.String(self.session)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")


class GnomeSession(dbus.service.Object):
    @dbus.service.method("org.gnome.SessionManager", in_signature="u")
    def Logout(self, mode):
        answer("gnome-session", "Logout", int(mode))


class KdeShutdown(dbus.service.Object):
    @dbus.service.method("org.kde.Shutdown")
    def logout(self):
        answer("kde-shutdown", "logout")


class XfceSession(dbus.service.Object):
    @dbus.service.method("org.xfce.Session.Manager", in_signature="bb")
    def Logout(self, show_dialog, allow_save):
        answer("xfce-session", "Logout", bool(show_dialog), bool(allow_save))


class ScreenSaver(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ScreenSaver")
    def Lock(self):
        answer("screensaver", "Lock")


class GnomeScreenSaver(dbus.service.Object):
    @dbus.service.method("org.gnome.ScreenSaver")
    def Lock(self):
        answer("gnome-screensaver", "Lock")


SESSION_SERVICES = {
    "gnome-session": ("org.gnome.SessionManager", "/org/gnome/SessionManager", GnomeSession),
    "kde-shutdown": ("org.kde.Shutdown", "/Shutdown", KdeShutdown),
    "xfce-session": ("org.xfce.SessionManager", "/org/xfce/SessionManager", XfceSession),
    "screensaver": ("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", ScreenSaver),
    "gnome-screensaver": ("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", GnomeScreenSaver),
}


def main():
    DBusGMainLoop(set_as_default=True)
    kept = []
    for wanted in WANTED:
        if wanted.startswith("logind:"):
            cans, session = {}, ""
            for item in filter(None, wanted.split(":", 1)[1].split(",")):
                name, value = item.split("=", 1)
                if name == "session":
                    session = value
                else:
                    cans[name] = value
            bus = dbus.SystemBus()
            kept.append(dbus.service.BusName("org.freedesktop.login1", bus))
            kept.append(Logind(bus, cans, session))
            if session:
                kept.append(LogindSession(bus, session))
        elif wanted in SESSION_SERVICES:
            name, path, kind = SESSION_SERVICES[wanted]
            bus = dbus.SessionBus()
            kept.append(dbus.service.BusName(name, bus))
            kept.append(kind(bus, path))
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
