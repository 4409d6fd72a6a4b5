#!/usr/bin/env python3
"""Drives the real nestrel on a headless Wayland desktop made of Debian packages: sway (headless
backend, pixman renderer) showing a known background, run as an unprivileged user since it refuses
root; a session bus with PipeWire and xdg-desktop-portal (its wlr backend runs grim, its gtk
backend provides the Access interface the portal needs before it offers screenshots). The program
runs with QT_QPA_PLATFORM=wayland; its editor's page is driven through the web engine's remote
debugging port (QTWEBENGINE_REMOTE_DEBUGGING), its overlay with real input: a virtual mouse
on the seat (virtual_pointer.py) and keys from a virtual keyboard (wtype).

A second session bus holds a stand-in portal (fake_portal.py) for the answers a real one gives
rarely: no portal at all, no Screenshot interface, a refusal, a file that is missing or no PNG.

Usage: wayland.py path/to/nestrel
Prints one line per scenario; exits non-zero on any failure. Every process it starts is ended."""

import base64
import ctypes
import json
import os
import pwd
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cdp  # noqa: E402
from capture import png_file, png_pixels  # noqa: E402
from drive import Failure, Shell, check  # noqa: E402

HERE = Path(__file__).resolve().parent
OVERLAY = "Select a region"
SWAY_USER = "nestrel-wayland"
WIDTH, HEIGHT = 1920, 1080
# The texts the program fails a capture with, one per way a portal can fail it.
NO_SERVICE = ("capturing the screen needs the desktop portal, and none answers on the session bus "
              "(install xdg-desktop-portal and the portal backend of this desktop)")
NO_SCREENSHOT = ("the desktop portal offers no screenshots on this desktop (its backend for this desktop "
                 "may be missing)")
REFUSED = "the desktop refused the screenshot or it was cancelled (desktop portal response 1)"
FAILED = "the desktop could not take the screenshot (desktop portal response 2)"
NO_FILE = "the desktop portal answered the screenshot request without naming a file"
TIMEOUT = "the desktop portal did not answer the screenshot request within 30 seconds"
MINIMAL_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
"""


def known(x, y):
    """The background: every pixel differs from its neighbours, so an offset cut shows."""
    return ((x * 7 + y * 3) & 255, (x * 13 ^ y * 5) & 255, (x + y * 11) & 255, 255)


def wait_for(condition, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"{what} within {timeout} s")


def dimmed(colour):
    """A colour under the overlay's half-black dimming."""
    return tuple(c // 2 for c in colour[:3])


def near(a, b):
    return all(abs(x - y) <= 8 for x, y in zip(a, b))


class Session:
    """sway, PipeWire, the portal's session bus and the stand-in's; all gone on stop()."""

    def __init__(self, outputs=1, scales=None):
        self.outputs = outputs
        self.scales = scales or [1] * outputs
        self.groups = []  # process groups we started, each ended as a whole
        self.mounts = []
        self.temp = Path(tempfile.mkdtemp(prefix="nestrel-wayland-"))
        self.temp.chmod(0o755)  # the compositor's user reads its folder below
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _spawn(self, command, env, log, **options):
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=options.pop("stdout", log),
                                   stderr=log, start_new_session=True, **options)
        self.groups.append(process)
        return process

    def _start(self):
        sway_dir = self.temp / "sway"
        runtime = sway_dir / "runtime"
        runtime.mkdir(parents=True, mode=0o700)
        # Outputs side by side, each showing its stretch of one background as wide as them all; an
        # output at a scale takes fewer layout pixels.
        config, left = "", 0
        for n in range(self.outputs):
            background = sway_dir / f"background-{n + 1}.png"
            background.write_bytes(png_file(WIDTH, HEIGHT, lambda x, y, n=n: known(x + n * WIDTH, y)))
            config += (f"output HEADLESS-{n + 1} mode {WIDTH}x{HEIGHT} position {left} 0 scale {self.scales[n]} "
                       f"bg {background} fill\n")
            left += round(WIDTH / self.scales[n])
        (sway_dir / "config").write_text(config + "default_border none\nfocus_follows_mouse no\n")
        home = sway_dir / "home"
        home.mkdir()
        prefix = []
        if os.geteuid() == 0:
            # sway refuses to run as root: a user of its own, made once.
            try:
                pwd.getpwnam(SWAY_USER)
            except KeyError:
                subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                                SWAY_USER], check=True)
            user = pwd.getpwnam(SWAY_USER)
            for path in (sway_dir, runtime, home, *sway_dir.iterdir()):
                os.chown(path, user.pw_uid, user.pw_gid)
            prefix = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--init-groups"]
        sway_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home),
                    "XDG_RUNTIME_DIR": str(runtime), "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                    "WLR_LIBINPUT_NO_DEVICES": "1",
                    "WLR_HEADLESS_OUTPUTS": str(self.outputs)}
        self.sway_log = open(self.temp / "sway.log", "wb")
        self._spawn([*prefix, "sway", "-c", str(sway_dir / "config")], sway_env, self.sway_log)

        def socket_named(pattern):
            found = [p for p in runtime.glob(pattern) if p.is_socket()]
            return found[0] if found else None
        self.wayland = wait_for(lambda: socket_named("wayland-*"), "no Wayland socket from sway "
                                f"(see {self.temp / 'sway.log'})")
        self.swaysock = wait_for(lambda: socket_named("sway-ipc.*.sock"), "no sway IPC socket")

        services = self.temp / "services"
        services.mkdir(mode=0o700)
        self.service_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        self.service_env.update(XDG_RUNTIME_DIR=str(services), WAYLAND_DISPLAY=str(self.wayland),
                                XDG_CURRENT_DESKTOP="sway", XDG_SESSION_TYPE="wayland",
                                NO_AT_BRIDGE="1", GTK_A11Y="none")
        self.log = open(self.temp / "services.log", "wb")
        self._spawn(["pipewire"], self.service_env, self.log)
        wait_for(lambda: (services / "pipewire-0").exists(), "no PipeWire socket")
        self.bus = self._bus(["dbus-daemon", "--session", "--nofork", "--print-address=1"])
        self.mounts.append(services / "doc")  # the document portal's, which the portal starts
        # The portal and its backends start as a desktop session starts them, before any program.
        started = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                                  "--object-path", "/org/freedesktop/portal/desktop", "--method",
                                  "org.freedesktop.DBus.Properties.Get", "org.freedesktop.portal.Screenshot",
                                  "version"], env=dict(self.service_env, DBUS_SESSION_BUS_ADDRESS=self.bus),
                                 capture_output=True, text=True, timeout=60)
        check(started.returncode == 0, f"the desktop portal offers no screenshots: {started.stderr.strip()}")

        config = self.temp / "bare-bus.conf"
        (self.temp / "bare-bus").mkdir()
        config.write_text(MINIMAL_BUS.format(folder=self.temp / "bare-bus"))
        self.bare_bus = self._bus(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"])

    def _bus(self, command):
        process = self._spawn(command, self.service_env, self.log, stdout=subprocess.PIPE)
        address = process.stdout.readline().decode().strip()
        check(address.startswith("unix:"), f"{command[0]} gave no address")
        return address

    def client_env(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(WAYLAND_DISPLAY=str(self.wayland), XDG_RUNTIME_DIR=str(self.temp / "services"))
        return env

    def keyboard(self):
        """A keyboard on the seat, as every desktop has, until the process is killed: the compositor
        lets a program set the clipboard only in answer to input it received."""
        return subprocess.Popen(["wtype", "-s", "600000", "-k", "Shift_L"], env=self.client_env(),
                                stderr=subprocess.DEVNULL, start_new_session=True)

    def pointer(self):
        """A mouse on the seat until the process is killed (virtual_pointer.py), which the cursor
        methods below move and press."""
        layout = sum(round(WIDTH / scale) for scale in self.scales)
        self.mouse = subprocess.Popen(["/usr/bin/python3", str(HERE / "virtual_pointer.py"), str(layout),
                                       str(HEIGHT)], env=self.client_env(), stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, start_new_session=True, text=True)
        check(self.mouse.stdout.readline().strip() == "ready", "no virtual pointer on the seat")
        return self.mouse

    def pixel(self, x, y):
        """The colour the output shows at (x, y), read back through the compositor as grim reads it."""
        shot = subprocess.run(["grim", "-g", f"{x},{y} 1x1", "-t", "ppm", "-"], env=self.client_env(),
                              capture_output=True, timeout=10).stdout
        return tuple(shot[-3:]) if shot.startswith(b"P6") else None

    def windows(self):
        """sway's nodes for every window it shows."""
        result = subprocess.run(["swaymsg", "-s", str(self.swaysock), "-r", "-t", "get_tree"],
                                capture_output=True, text=True, timeout=10)
        check(result.returncode == 0, f"swaymsg: {result.stderr.strip()}")
        windows = []

        def visit(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                windows.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                visit(child)
        visit(json.loads(result.stdout))
        return windows

    def tree(self):
        """sway's windows: name -> node, for every window it shows."""
        return {node.get("name"): node for node in self.windows()}

    def cursor(self, *command):
        """The mouse, as a person moves it: "move X Y" (layout pixels), "press", "release"."""
        self.mouse.stdin.write(" ".join(map(str, command)) + "\n")
        self.mouse.stdin.flush()
        check(self.mouse.stdout.readline().strip() == "done", f"the mouse did not {' '.join(map(str, command))}")

    def drag(self, start, end, steps=8):
        """The left button pressed at start, moved in steps and released at end, in layout pixels."""
        (x0, y0), (x1, y1) = start, end
        self.cursor("move", x0, y0)
        self.cursor("press")
        for i in range(1, steps + 1):
            self.cursor("move", round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))
        self.cursor("release")

    def click(self, x, y):
        self.cursor("move", x, y)
        self.cursor("press")
        self.cursor("release")

    def key(self, name):
        subprocess.run(["wtype", "-k", name], env=self.client_env(), check=True, timeout=10)

    def overlays(self):
        """sway's nodes of the overlay's windows."""
        return [w for w in self.windows() if w.get("name") == OVERLAY]

    def stop(self):
        for process in reversed(self.groups):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in reversed(self.groups):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
        for mount in self.mounts:
            if os.path.ismount(mount):
                subprocess.run(["fusermount3", "-u", "-z", str(mount)], capture_output=True)
        shutil.rmtree(self.temp, ignore_errors=True)
        deadline = time.time() + 5
        while time.time() < deadline:
            try:
                if os.waitpid(-1, os.WNOHANG) == (0, 0):
                    time.sleep(0.05)
            except ChildProcessError:
                break


class Program:
    """The role drive.py's Shell expects of its driver: one nestrel with its own runtime folder."""

    started = []  # for their standard error when a scenario fails

    def __init__(self, session, binary, bus):
        self.binary = binary
        self.port = cdp.free_port()
        self.work = session.temp / f"work-{self.port}"
        self.runtime = session.temp / f"runtime-{self.port}"
        home = session.temp / f"home-{self.port}"
        for folder in (self.work, self.runtime, home):
            folder.mkdir(mode=0o700)
        self.env = dict(session.client_env(), HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_CACHE_HOME=str(home / ".cache"), XDG_RUNTIME_DIR=str(self.runtime),
                        QT_QPA_PLATFORM="wayland",
                        DBUS_SESSION_BUS_ADDRESS=bus, QTWEBENGINE_REMOTE_DEBUGGING=str(self.port),
                        NESTREL_PAGE_CONSOLE="1")
        if os.geteuid() == 0:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.shell = Shell(self)
        Program.started.append(self)
        self.main = cdp.wait_page(self.port, "/index.html", timeout=60)
        check(self.main, "the main page never appeared on the debugging port")
        self.main.sock.settimeout(90)  # a capture may wait 30 s for a silent portal
        wait_for(lambda: self.main.evaluate("!!window.nestrel && !!window.nestrelShell"), "no editor", 60)

    def second_launch(self, *args):
        return subprocess.run([self.binary, *args], env=dict(self.env, QTWEBENGINE_REMOTE_DEBUGGING=""),
                              capture_output=True, timeout=20)

    def stop(self):
        self.main.close()
        self.shell.stop()


def main_window_back(session, program):
    wait_for(lambda: "nestrel" in session.tree(), "the main window did not come back")
    wait_for(lambda: not session.overlays(), "an overlay stayed open", timeout=10)


def visit_outputs(session):
    """The pointer over each output in turn. With a virtual pointer on the seat, this sway draws
    the second output again only once the cursor has been over it: a window mapped there
    meanwhile would not show in its pixels."""
    for output in reversed(range(session.outputs)):
        session.cursor("move", output * WIDTH + 960, 900)
        time.sleep(0.2)


def check_clipboard_region(session, left, top, what):
    """The Wayland clipboard holds the 400 by 300 pixels of the background from (left, top)."""
    clip = subprocess.run(["wl-paste", "--no-newline", "--type", "image/png"], env=session.client_env(),
                          capture_output=True, timeout=20)
    check(clip.returncode == 0, f"wl-paste: {clip.stderr.decode().strip()}")
    width, height, pixels = png_pixels(clip.stdout)
    check((width, height) == (400, 300), f"the clipboard holds {width}x{height}")
    expected = b"".join(bytes(known(x, y)) for y in range(top, top + 300) for x in range(left, left + 400))
    check(pixels == expected, f"the clipboard's pixels differ from {what}")


def refusals(session, binary):
    """Each way the portal can fail a capture has its own text, brings the main window back and
    leaves no overlay; a portal that answers before its reply to the call still gets through."""
    program = Program(session, binary, session.bare_bus)
    portal = None
    try:
        wait_for(lambda: "nestrel" in session.tree(), "the main window never showed")

        def capture():
            return program.main.evaluate(
                "nestrelShell.invoke('capture_region').then(() => 'opened', (e) => String(e))")

        check(capture() == NO_SERVICE, "with no portal on the bus")
        main_window_back(session, program)
        mode = session.temp / "portal-mode"
        mode.write_text("no-screenshot")
        portal = subprocess.Popen(["/usr/bin/python3", str(HERE / "fake_portal.py"), str(mode)],
                                  env=dict(session.service_env, DBUS_SESSION_BUS_ADDRESS=session.bare_bus),
                                  stdout=subprocess.PIPE, start_new_session=True)
        check(portal.stdout.readline().strip() == b"ready", "the stand-in portal did not start")
        not_png = Path(tempfile.mkstemp(prefix="nestrel-portal-", suffix=".png", dir="/tmp")[1])
        missing = Path("/tmp") / f"nestrel-portal-missing-{os.getpid()}.png"
        cases = [  # mode, expected outcome, why
            ("no-screenshot", NO_SCREENSHOT, "a portal without the Screenshot interface"),
            ("refuse", REFUSED, "response 1: refused or cancelled"),
            ("fail", FAILED, "response 2: ended otherwise"),
            ("no-file", NO_FILE, "success without a file"),
            (f"answer {missing}", f"the desktop portal's screenshot file {missing} is missing", "a file gone"),
            (f"answer {not_png}", f"the desktop portal's screenshot file {not_png} is not a PNG picture",
             "a file that is no picture"),
        ]
        not_png.write_text("not a picture")
        for portal_mode, expected, why in cases:
            mode.write_text(portal_mode)
            got = capture()
            check(got == expected, f"{why}: {got!r}")
            main_window_back(session, program)
        check(not not_png.exists(), "the portal's file in /tmp was left behind")

        # An answer sent before the reply to the call: listening first is what catches it.
        early = Path(tempfile.mkstemp(prefix="nestrel-portal-", suffix=".png", dir="/tmp")[1])
        early.write_bytes(png_file(64, 32, lambda x, y: (x * 4, y * 8, 7, 255)))
        mode.write_text(f"early {early}")
        check(capture() == "opened", "an answer sent before the call's reply was lost")
        check(not early.exists(), "the portal's file in /tmp was left behind")
        wait_for(session.overlays, "no overlay window")
        held = program.main.evaluate("nestrelShell.invoke('captured_desktop')")
        check((held["width"], held["height"]) == (64, 32), f"held {held['width']}x{held['height']}")
        # A region chosen through the command channel rather than with the seat's input, which
        # this scenario never uses: the compositor refuses the selection of a program that answers
        # no input of its, and the copy must say so rather than claim it.
        chosen = program.main.evaluate("nestrelShell.invoke('region_chosen', {x: 0, y: 0, width: 64, "
                                       "height: 32, rounded: null}).then(() => 'chosen', (e) => String(e))")
        check(chosen == "chosen", f"region_chosen: {chosen}")
        main_window_back(session, program)
        refused = ("nestrel: could not copy the capture to the clipboard: Unknown error while interacting "
                   "with the clipboard: the Wayland compositor did not give nestrel the clipboard")
        wait_for(lambda: refused in program.shell.lines, "no word of the refused clipboard", timeout=5)
        paste = subprocess.run(["wl-paste", "--list-types"], env=session.client_env(), capture_output=True)
        check(paste.returncode != 0, f"the clipboard holds {paste.stdout!r}")

        mode.write_text("silent")
        started = time.time()
        check(capture() == TIMEOUT, "a portal that never answers")
        check(time.time() - started < 40, "the wait for an answer outlasted its limit")
        main_window_back(session, program)
        program.shell.check_stderr()
    finally:
        if portal:
            os.killpg(portal.pid, signal.SIGTERM)
            portal.wait()
        program.stop()


def captures_and_delivers(session, binary, figures):
    """`nestrel --capture` hides the editor, photographs the desktop through the real portal, opens
    a full-screen overlay; a region drawn there and confirmed with Enter lands on the Wayland
    clipboard with exactly the background's pixels, and the editor comes back."""
    program = Program(session, binary, session.bus)
    keyboard, pointer = session.keyboard(), session.pointer()
    try:
        wait_for(lambda: "nestrel" in session.tree(), "the main window never showed")
        started = time.time()
        launch = program.second_launch("--capture")
        check(launch.returncode == 0, f"nestrel --capture ended with {launch.returncode}")
        probe = (1000, 700)
        wait_for(lambda: near(session.pixel(*probe) or (), dimmed(known(*probe))),
                 "the overlay never showed the dimmed picture")
        figures.append(("nestrel --capture to the overlay showing the dimmed picture, the program's first "
                        "capture, ms", round((time.time() - started) * 1000)))
        windows = session.tree()
        check("nestrel" not in windows, "the main window is shown during the capture")
        window = windows.get(OVERLAY)
        check(window, f"no overlay window among {list(windows)}")
        check(window["fullscreen_mode"] == 1 and window["focused"], f"overlay window: {window['fullscreen_mode']}, "
              f"focused {window['focused']}")
        check((window["rect"]["width"], window["rect"]["height"]) == (WIDTH, HEIGHT), f"overlay {window['rect']}")
        check(not Path("/tmp/out.png").exists(), "the portal's file was left in /tmp")

        session.drag((300, 200), (700, 500))
        # Inside the selection the picture shows as it is; its label sits above it.
        wait_for(lambda: near(session.pixel(500, 350) or (), known(500, 350)[:3]), "the selection never showed")
        session.key("Return")
        main_window_back(session, program)
        check_clipboard_region(session, 300, 200, "the background")
        program.shell.check_stderr()
    finally:
        for device in (keyboard, pointer):
            device.kill()
            device.wait()
        program.stop()


def overlays_on_both_outputs(session, program):
    """nestrel --capture, then an overlay window on each of the two outputs, both drawn (see
    visit_outputs)."""
    launch = program.second_launch("--capture")
    check(launch.returncode == 0, f"nestrel --capture ended with {launch.returncode}")
    wait_for(lambda: len(session.overlays()) == 2, "no overlay window on each output", timeout=30)
    visit_outputs(session)


def two_outputs(binary):
    """With two outputs each gets a full-screen overlay window showing its own half of the picture;
    a region drawn on the second and confirmed there is cut from that half. The selection is one
    across the outputs: dragged on the first past its edge, it shows on the second as well, and
    the region delivered spans both halves."""
    session = Session(outputs=2)
    try:
        program = Program(session, binary, session.bus)
        keyboard, pointer = session.keyboard(), session.pointer()
        try:
            wait_for(lambda: "nestrel" in session.tree(), "the main window never showed")
            overlays_on_both_outputs(session, program)
            for x in (400, WIDTH + 400):
                wait_for(lambda x=x: near(session.pixel(x, 700) or (), dimmed(known(x, 700))),
                         f"the output at {x} never showed its part of the picture, dimmed")
            windows = session.overlays()
            rects = sorted((w["rect"]["x"], w["rect"]["width"], w["fullscreen_mode"]) for w in windows)
            check(rects == [(0, WIDTH, 1), (WIDTH, WIDTH, 1)], f"overlay windows at {rects}")
            session.drag((WIDTH + 100, 200), (WIDTH + 500, 500))
            wait_for(lambda: near(session.pixel(WIDTH + 300, 350) or (), known(WIDTH + 300, 350)[:3]),
                     "the selection on the second output never showed")
            # The keyboard goes to the window the compositor focuses: the second output's.
            target = next(w for w in windows if w["rect"]["x"] == WIDTH)
            subprocess.run(["swaymsg", "-s", str(session.swaysock), f"[con_id={target['id']}] focus"],
                           capture_output=True, timeout=10)
            session.key("Return")
            main_window_back(session, program)
            check_clipboard_region(session, WIDTH + 100, 200, "the second output's background")

            # The pointer stays with the window it was pressed in, past that window's edge: the
            # drag the compositor delivers when it crosses onto the other output.
            overlays_on_both_outputs(session, program)
            for x in (400, WIDTH + 400):
                wait_for(lambda x=x: near(session.pixel(x, 700) or (), dimmed(known(x, 700))),
                         f"the output at {x} never showed its part of the picture, dimmed")
            session.drag((WIDTH - 200, 300), (WIDTH + 200, 600))
            visit_outputs(session)
            # Inside the selection the picture shows as it is on both outputs; beside it, dimmed.
            for x, inside in ((WIDTH - 100, True), (WIDTH + 100, True), (WIDTH + 300, False), (WIDTH - 300, False)):
                want = known(x, 450)[:3] if inside else dimmed(known(x, 450))
                wait_for(lambda x=x, want=want: near(session.pixel(x, 450) or (), want),
                         f"the output at {x} does not show the selection across the outputs")
            # The bar follows the selection's right end onto the second output, 8 px below it, its
            # last button "Capture" ending 6 px inside the bar's right end (its border and padding).
            right, top = WIDTH + 200, 600 + 8
            wait_for(lambda: near(session.pixel(right - 20, top + 10) or (), (0x00, 0x91, 0xff)),
                     "no Capture button on the second output")
            session.click(right - 20, top + 21)
            main_window_back(session, program)
            check_clipboard_region(session, WIDTH - 200, 300, "the background across both outputs")
            program.shell.check_stderr()
        finally:
            for device in (keyboard, pointer):
                device.kill()
                device.wait()
            program.stop()
    finally:
        session.stop()


def png_chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def mixed_scales(binary):
    """Two outputs at 100 % and 150 %: the portal photographs both at the higher scale, and a region
    drawn across the seam, moved and grown by the arrows, is cut as exactly those pixels of that
    picture."""
    session = Session(outputs=2, scales=[1, 1.5])
    try:
        program = Program(session, binary, session.bus)
        keyboard, pointer = session.keyboard(), session.pointer()
        try:
            wait_for(lambda: "nestrel" in session.tree(), "the main window never showed")
            overlays_on_both_outputs(session, program)
            # The picture the overlay holds: stored, unfiltered rows, so the few needed are read
            # straight out of it.
            held = program.main.evaluate("nestrelShell.invoke('captured_desktop')")
            width, height = held["width"], held["height"]
            check((width, height) == (4800, 1620), f"the picture of both outputs is {width}x{height}")
            raw = zlib.decompress(b"".join(chunk for kind, chunk in png_chunks(base64.b64decode(held["png"]))
                                           if kind == b"IDAT"))
            stride = width * 4 + 1

            def held_row(y, x, w):
                check(raw[y * stride] == 0, "the held picture's rows are filtered")
                return raw[y * stride + 1 + x * 4:y * stride + 1 + (x + w) * 4]
            # Layout pixels 1800 to 2100 across the seam at 1920: picture pixels 2700 to 3150.
            session.drag((1800, 300), (2100, 500))
            for keys in (["-k", "Right"], ["-M", "alt", "-k", "Down", "-m", "alt"]):
                subprocess.run(["wtype", *keys], env=session.client_env(), check=True, timeout=10)
            time.sleep(0.5)
            session.key("Return")
            wait_for(lambda: not session.overlays(), "the overlay stayed open", timeout=20)
            clip = subprocess.run(["wl-paste", "--no-newline", "--type", "image/png"], env=session.client_env(),
                                  capture_output=True, timeout=20)
            check(clip.returncode == 0, f"wl-paste: {clip.stderr.decode().strip()}")
            w, h, rgba = png_pixels(clip.stdout)
            check((w, h) == (450, 301), f"the clipboard holds {w}x{h}, not 450x301")
            expected = b"".join(held_row(450 + y, 2701, 450) for y in range(301))
            check(rgba == expected, "the clipboard's pixels differ from the held picture's")
            program.shell.check_stderr()
        finally:
            for device in (keyboard, pointer):
                device.kill()
                device.wait()
            program.stop()
    finally:
        session.stop()


def main():
    binary = str(Path(sys.argv[1]).resolve())
    # What sway and the bus start outlive them by a moment; as their reaper this driver clears
    # them away instead of leaving them to an init that may never.
    ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    session = Session()
    figures, passed, failed = [], 0, 0
    try:
        scenarios = [("portal failures", lambda: refusals(session, binary)),
                     ("capture and delivery", lambda: captures_and_delivers(session, binary, figures)),
                     ("two outputs", lambda: two_outputs(binary)),
                     ("outputs at 100 % and 150 %", lambda: mixed_scales(binary))]
        for name, scenario in [s for s in scenarios if s[0] in sys.argv[2:] or not sys.argv[2:]]:
            try:
                scenario()
                passed += 1
                print(f"ok      {name}", flush=True)
            except (Failure, subprocess.TimeoutExpired, OSError, RuntimeError) as failure:
                failed += 1
                print(f"FAILED  {name}: {failure}", flush=True)
                for program in Program.started:
                    print("        nestrel: " + "\n        ".join(program.shell.lines[-10:]), flush=True)
                for log in ("sway.log", "services.log"):
                    tail = (session.temp / log).read_text(errors="replace").splitlines()[-8:]
                    print(f"        {log}: " + "\n        ".join(tail), flush=True)
    finally:
        session.stop()
    for name, value in figures:
        print(f"figure  {name}: {value}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
