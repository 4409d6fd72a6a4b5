"""A desktop portal that answers Screenshot requests as the file named on the command line says,
read afresh for each request, so one session bus can play every answer a real portal may give.
Runs with Debian's python3 (python3-dbus, python3-gi).

Usage: fake_portal.py MODE_FILE
The mode file holds one line: a mode, then its argument (a file path) if it takes one:
  refuse            response 1
  fail              response 2
  no-file           response 0 without a uri
  answer PATH       response 0 naming PATH, 50 ms after the call returned
  early PATH        response 0 naming PATH, sent before the call's own reply
  no-screenshot     the call fails as a portal without the Screenshot interface does
  silent            never answers"""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
MODE_FILE = sys.argv[1]


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Screenshot(self, parent, options, sender):
        mode, _, argument = open(MODE_FILE).read().strip().partition(" ")
        if mode == "no-screenshot":
            raise dbus.exceptions.DBusException(
                "No such interface 'org.freedesktop.portal.Screenshot'",
                name="org.freedesktop.DBus.Error.UnknownMethod")
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (
            sender[1:].replace(".", "_"), options["handle_token"])
        request = Request(bus, path)
        code, results = {
            "refuse": (1, {}), "fail": (2, {}), "no-file": (0, {}),
            "answer": (0, {"uri": "file://" + argument}), "early": (0, {"uri": "file://" + argument}),
        }.get(mode, (None, None))

        def answer():
            request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False
        if mode == "early":
            answer()
        elif code is not None:
            GLib.timeout_add(50, answer)
        return dbus.ObjectPath(path)


name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
Portal(bus, "/org/freedesktop/portal/desktop")
print("ready", flush=True)
GLib.MainLoop().run()
