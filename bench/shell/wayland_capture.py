#!/usr/bin/env python3
"""A capture through the desktop portal to the overlay showing the picture, at 1920x1080 on the
headless Wayland desktop of shell/tests/app/wayland.py (sway, PipeWire, xdg-desktop-portal-wlr
and grim): the real nestrel with QT_QPA_PLATFORM=wayland asked for capture_region, timed from the
request in the editor's page to the output showing the dimmed picture (read back through the
compositor with grim, some 20 ms a look), warm (the first capture is left out). The portal's own
round trip is timed alone for comparison. Prints figures, never fails on time.

Usage: bench/shell/wayland_capture.py path/to/nestrel [captures]   (built by scripts/test-shell.sh)"""

import ctypes
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "shell" / "tests" / "app"))

from drive import check  # noqa: E402
from wayland import Program, Session, dimmed, known, main_window_back, near, wait_for  # noqa: E402

HIDE_PAUSE_MS = 220  # the capture's wait for the hidden editor to leave the screen

PORTAL_ALONE = r"""
import sys, time, dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
portal = bus.get_object("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop")
sender = bus.get_unique_name()[1:].replace(".", "_")
loop, times = GLib.MainLoop(), []
for i in range(int(sys.argv[1])):
    token = "bench%d" % i
    path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender, token)
    got = []
    match = bus.add_signal_receiver(lambda code, results: (got.append(results), loop.quit()), "Response",
                                    "org.freedesktop.portal.Request", None, path)
    started = time.perf_counter()
    portal.Screenshot("", {"interactive": False, "handle_token": token},
                      dbus_interface="org.freedesktop.portal.Screenshot")
    if not got:
        loop.run()
    times.append((time.perf_counter() - started) * 1000)
    match.remove()
    uri = str(got[0].get("uri", ""))
    if uri.startswith("file:///tmp/"):
        import os; os.unlink(uri[len("file://"):])
print(" ".join("%.1f" % t for t in times))
"""


def measure(session, binary, captures, figures):
    program = Program(session, binary, session.bus)
    keyboard = session.keyboard()
    try:
        wait_for(lambda: "nestrel" in session.tree(), "the main window never showed")
        totals, shown = [], []
        for _ in range(captures + 1):
            times = program.main.evaluate(
                "(async () => { const now = () => performance.timeOrigin + performance.now(); const t = now();"
                " await nestrelShell.invoke('capture_region'); return [t, now()]; })()")
            check(isinstance(times, list), f"capture_region: {times}")
            started, answered = times
            probe = (1000, 700)
            wait_for(lambda: near(session.pixel(*probe) or (), dimmed(known(*probe))), "no dimmed picture",
                     timeout=60)
            totals.append(time.time() * 1000 - started)
            shown.append(answered - started)
            session.key("Escape")
            main_window_back(session, program)
        warm = sorted(totals[1:])
        figures.append(("the program's first capture_region to the dimmed picture on the output, 1920x1080, ms",
                        round(totals[0])))
        figures.append((f"warm capture_region to the dimmed picture on the output, median of {captures}, ms",
                        round(statistics.median(warm))))
        figures.append(("the same without the 220 ms wait for the hidden editor: portal capture to "
                        "the dimmed picture shown, median, fastest, slowest, ms",
                        (round(statistics.median(warm) - HIDE_PAUSE_MS), round(warm[0] - HIDE_PAUSE_MS),
                         round(warm[-1] - HIDE_PAUSE_MS))))
        figures.append(("of which capture_region's answer (the editor hidden, the portal, the picture "
                        "held, the overlay window shown), warm median, ms", round(statistics.median(shown[1:]))))
    finally:
        keyboard.kill()
        keyboard.wait()
        program.stop()
    alone = subprocess.run(["/usr/bin/python3", "-c", PORTAL_ALONE, str(captures + 1)], capture_output=True,
                           text=True, timeout=120, env=dict(session.service_env, DBUS_SESSION_BUS_ADDRESS=session.bus))
    check(alone.returncode == 0, f"the portal alone: {alone.stderr.strip()[-300:]}")
    times = sorted(float(t) for t in alone.stdout.split()[1:])
    figures.append((f"the portal's Screenshot request to its answer alone, warm median of {captures}, ms",
                    round(statistics.median(times), 1)))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER: the session's leftovers are ours
    captures = int(sys.argv[2]) if len(sys.argv) == 3 else 10
    figures = []
    session = Session()
    try:
        measure(session, str(Path(sys.argv[1]).resolve()), captures, figures)
    finally:
        session.stop()
    for name, value in figures:
        print(f"figure  {name}: {value}")


if __name__ == "__main__":
    main()
