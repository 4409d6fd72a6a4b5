#!/usr/bin/env python3
"""nestrel beside Flameshot and ksnip: memory at rest and Print to the frozen picture, in one run,
on one Xvfb screen per size (1920x1080, then 3840x2160) with openbox, a photographic wallpaper and
a private session bus whose tray host (tray_watcher.py) makes every program export its tray icon.

For each size:
- nestrel --tray: the PSS of the whole process tree it heads (children included, however many
  there are), at rest before any capture; Print (xdotool) to the dimmed picture on the screen for
  N captures in a row, each cancelled with Escape once the picture shows (median, range, first
  and last); PSS at rest after them; the peak PSS, sampled every 20 ms, during one more capture
  held open. With --enter K, then K captures of a dragged region confirmed with Enter, each
  editor closed again (Alt+F4): Enter to a clipboard manager holding the PNG, Enter to the
  editor's window on the screen, and PSS at rest after them and again a minute later (a
  hidden editor may stay that long).
- Flameshot's daemon (`flameshot`, its tray icon on): the same, its in-daemon capture asked for
  by a click on its tray icon (`dbus-send ... org.kde.StatusNotifierItem.Activate`), timed from
  that call.
- `flameshot gui` (with its daemon running, as for a person who binds the key to it) and
  `ksnip -r`, each bound to Print in openbox: the times.
Then a table of medians (min-max) per program and size, the ratios nestrel/peer, and where the
figures stand against the targets set for them.

The picture counts as shown when four probe points of the root window show the wallpaper's own
colours scaled by one common factor (dim_watch.py), the same test for every program; an overlay's
hints and controls stay clear of the probes. Prints figures, never fails on them. Times are wall
clock: on a busy machine they grow, so compare programs of the same run only. PSS divides a
library's pages among every process on the machine that maps them: the same toolkit running
elsewhere lowers it. Its part in anonymous and shared memory, printed beside it, does not move so.

Usage: bench/shell/peers_at_rest.py [--captures N] [--enter K] [--sizes WxH,...] path/to/nestrel
  --captures N   captures in a row per program and size (default 20)
  --enter K      nestrel only: K captures confirmed with Enter, each editor then closed (default 0)
  --sizes        default 1920x1080,3840x2160 (whole multiples of 960x540)
Needs Xvfb, openbox, hsetroot, xdotool, dbus-daemon, dbus-send, python3-xlib and python3-dbus;
Flameshot and ksnip from Debian (apt-get install -y flameshot ksnip): a missing one is reported
and skipped."""

import argparse
import collections
import ctypes
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
X_CLIENTS = HERE.parents[1] / "shell" / "tests" / "app" / "x_clients.py"
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(X_CLIENTS.parent))
from drive import process_tree as descendants  # noqa: E402
from photo_desktop import photo_png  # noqa: E402
from wayland import MINIMAL_BUS  # noqa: E402

PROBES = ((0.2, 0.8), (0.8, 0.8), (0.8, 0.25), (0.3, 0.3))  # clear of every overlay's hints
HOLD = 0.3  # the picture stays on screen this long before Escape
PAUSE = 1.0  # between captures in a row
PEAK_HOLD = 1.5  # the overlay held open while its memory is sampled
EDITOR_LINGER = 65  # seconds: a hidden editor with nothing unsaved ends after a minute


class Trouble(Exception):
    """A program that did not do what the benchmark asked: its figures stop there."""


def now():
    return time.time() * 1000


def interpreter(*modules):
    """This Python or the system's, whichever imports the modules (Debian's packages them)."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([candidate, "-c", "import " + ", ".join(modules)], capture_output=True).returncode == 0:
            return candidate
    sys.exit(f"no Python with {', '.join(modules)} (Debian: python3-xlib, python3-dbus)")


X_PYTHON = interpreter("Xlib")
DBUS_PYTHON = interpreter("dbus", "gi")


# Memory and processor time of a process tree, read from /proc.

# PSS divides a file's pages among every process on the machine that maps them, so the same
# libraries running elsewhere (another program of the same toolkit) lower it. Anonymous and shared
# memory ("anon") are the tree's own: nothing outside it moves that part of PSS.
Footprint = collections.namedtuple("Footprint", "pss anon processes ticks")
Resting = collections.namedtuple("Resting", "pss anon processes settled")


def footprint(root):
    """PSS and its anon part in MiB, processes and processor ticks of root and its descendants."""
    pss = anon = ticks = count = 0
    for pid in descendants(root):
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    pss += int(line.split()[1])
                elif line.startswith(("Pss_Anon:", "Pss_Shmem:")):
                    anon += int(line.split()[1])
            ticks += sum(int(f) for f in Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[11:13])
            count += 1
        except (OSError, IndexError, ValueError):
            pass
    return Footprint(pss / 1024, anon / 1024, count, ticks)


def at_rest(root, quiet=2.0, timeout=60):
    """The tree's memory once it has been idle for `quiet` seconds (under 3% of a core, its anon
    part within 1 MiB), or after timeout, then marked as not settled."""
    samples = []
    deadline = time.time() + timeout
    size = int(quiet / 0.25) + 1
    while True:
        samples.append(footprint(root))
        recent = samples[-size:]
        if len(recent) == size:
            spent = (recent[-1].ticks - recent[0].ticks) / os.sysconf("SC_CLK_TCK")
            if spent <= 0.03 * quiet and max(s.anon for s in recent) - min(s.anon for s in recent) <= 1.0:
                return Resting(recent[-1].pss, recent[-1].anon, recent[-1].processes, True)
        if time.time() > deadline:
            return Resting(samples[-1].pss, samples[-1].anon, samples[-1].processes, False)
        time.sleep(0.25)


class Lines:
    """A helper process whose standard output is collected line by line."""

    def __init__(self, command, env):
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self.changed:
                self.lines.append(line.split())
                self.changed.notify_all()

    def wait(self, word, timeout):
        """The first line starting with word, or None after timeout."""
        deadline = time.time() + timeout
        with self.changed:
            while True:
                found = [line for line in self.lines if line[:1] == [word]]
                if found:
                    return found[0]
                left = deadline - time.time()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


class Desktop:
    """An X server of a given size with openbox, the wallpaper, a session bus and a tray host,
    all in a folder of its own; every program runs with HOME and the XDG folders in it."""

    def __init__(self, width, height, folder, wallpaper):
        self.width, self.height, self.folder = width, height, folder
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                                      "-nolisten", "tcp"], pass_fds=[write],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
        os.close(read)
        home, runtime, bus = folder / "home", folder / "runtime", folder / "bus"
        for made in (home, runtime, bus):
            made.mkdir(mode=0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(DISPLAY=":" + number.decode().strip(), HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
                   XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"),
                   XDG_DATA_HOME=str(home / ".local" / "share"), XDG_SESSION_TYPE="x11")
        if os.geteuid() == 0:  # as root the web engine's sandbox cannot start
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        (folder / "bus.conf").write_text(MINIMAL_BUS.format(folder=bus))
        # No service files: nothing starts on the bus unless the benchmark starts it.
        self.bus = subprocess.Popen(["dbus-daemon", f"--config-file={folder / 'bus.conf'}", "--nofork",
                                     "--print-address=1"], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().decode().strip()
        self.env = env
        self.tray = Lines([DBUS_PYTHON, str(HERE / "tray_watcher.py")], env)
        if not self.tray.wait("ready", 20):
            sys.exit("the tray host did not start on the session bus")
        self.openbox = None
        self.bind(None)
        subprocess.run(["hsetroot", "-tile", str(wallpaper)], env=env, capture_output=True, check=True)
        self.centre_pointer()
        self.probes = [(int(width * fx), int(height * fy)) for fx, fy in PROBES]
        self.rest = [f"{x},{y},{c}" for (x, y), c in zip(self.probes, self.colours(self.probes))]
        # Inside the region the Enter captures drag: undimmed once the overlay took the drag.
        self.inside = (width * 2 // 5, height * 45 // 100)
        self.inside_colour = self.colours([self.inside])[0]

    def shows_wallpaper(self):
        return [f"{x},{y},{c}" for (x, y), c in zip(self.probes, self.colours(self.probes))] == self.rest

    def colours(self, points):
        """What the screen shows at the points, as "R,G,B" each."""
        return subprocess.run([X_PYTHON, str(HERE / "dim_watch.py"), "read", *(f"{x},{y}" for x, y in points)],
                              env=self.env, capture_output=True, text=True, check=True).stdout.split()

    def xdotool(self, *args, timeout=20):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                              timeout=timeout).stdout.split()

    def centre_pointer(self):
        self.xdotool("mousemove", self.width // 2, self.height // 2)

    def bind(self, command):
        """Openbox (again), Print Screen bound to command or to nothing, so that it reaches the
        programs that watch it themselves (its own configuration runs scrot on it)."""
        config = re.sub(r'<keybind key="(A-)?Print">.*?</keybind>', "",
                        Path("/etc/xdg/openbox/rc.xml").read_text(), flags=re.S)
        if command:
            config = config.replace("</keyboard>", f'<keybind key="Print"><action name="Execute"><command>{command}'
                                    "</command></action></keybind></keyboard>")
        path = self.folder / "openbox.xml"
        path.write_text(config)
        old = self.openbox
        self.openbox = subprocess.Popen(["openbox", *(["--replace"] if old else []), "--config-file", str(path)],
                                        env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if old:
            try:
                old.wait(30)
            except subprocess.TimeoutExpired:
                old.kill()
                old.wait()
        deadline = time.time() + 30
        while time.time() < deadline:  # up once it owns the window manager selection
            if "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                             capture_output=True, text=True).stdout:
                break
            time.sleep(0.05)
        time.sleep(0.3)

    def tray_item(self, root, timeout=30):
        """The bus name and path of the tray icon a process of root's tree registered."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            tree = set(descendants(root))
            for line in list(self.tray.lines):
                if line[:1] == ["registered"] and int(line[3]) in tree:
                    return line[1], line[2]
            time.sleep(0.1)
        raise Trouble(f"no tray icon within {timeout} s")

    def windows(self):
        """The windows shown on the screen (mapped and inside it), by id."""
        shown = set()
        for window in self.xdotool("search", "--onlyvisible", "--name", "."):
            place = dict(line.split("=") for line in self.xdotool("getwindowgeometry", "--shell", window) if "=" in line)
            if place and int(place["X"]) < self.width and int(place["Y"]) < self.height \
                    and int(place["X"]) + int(place["WIDTH"]) > 0 and int(place["Y"]) + int(place["HEIGHT"]) > 0:
                shown.add(window)
        return shown

    def own(self):
        return {p.pid for p in (self.xvfb, self.bus, self.tray.process, self.openbox)}

    def sweep(self):
        """Ends what programs left behind: every process below this benchmark but the desktop's
        own (it adopts orphans, so what a program spawned is below it too)."""
        keep = self.own()
        for pid in descendants(os.getpid())[1:]:
            if pid in keep:
                continue
            try:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)  # an adopted one is this process's to reap
            except (ProcessLookupError, ChildProcessError):
                pass

    def stop(self):
        self.tray.stop()
        for process in (self.openbox, self.bus, self.xvfb):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.sweep()


class Program:
    """A program started on the desktop; stop() ends it and whatever it started."""

    def __init__(self, desktop, command):
        if not shutil.which(command[0]):
            raise FileNotFoundError(command[0])
        self.desktop = desktop
        self.process = subprocess.Popen(command, env=desktop.env, cwd=desktop.folder,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.process.pid

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        tree = descendants(self.pid)
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for pid in tree[1:]:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.5)
        self.desktop.sweep()


# One capture, read back from the screen.

class Watch:
    def __init__(self, desktop):
        self.lines = Lines([X_PYTHON, str(HERE / "dim_watch.py"), "watch", *desktop.rest], desktop.env)
        if not self.lines.wait("watching", 20):
            raise Trouble("the screen watch did not start")

    def dimmed(self, timeout=30):
        line = self.lines.wait("dimmed", timeout)
        return (float(line[1]), float(line[2])) if line else None

    def restored(self, timeout):
        line = self.lines.wait("restored", timeout)
        return float(line[1]) if line else None


def press_print(desktop):
    asked = now()
    desktop.xdotool("key", "Print")
    return asked


def click_tray(desktop, item):
    # Sent as expecting no reply (dbus-send's default) the click goes unheeded: ask for the reply.
    asked = now()
    subprocess.run(["dbus-send", "--session", "--print-reply", f"--dest={item[0]}", item[1],
                    "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0"], env=desktop.env,
                   capture_output=True, timeout=20)
    return asked


def cancel(desktop, watch):
    """Escape until the desktop shows again (an overlay may take input a moment after it shows)."""
    for attempt in range(4):
        desktop.xdotool("key", "Escape")
        if watch.restored(10 if attempt == 3 else 3):
            return
    raise Trouble("the desktop did not show again after Escape")


def capture(desktop, trigger, hold=HOLD):
    """Ms from the trigger to the dimmed picture on the screen and the factor it was dimmed by,
    or None when it never showed; cancelled with Escape."""
    watch = Watch(desktop)
    try:
        asked = trigger()
        seen = watch.dimmed()
        if not seen:
            # Something else may be on the screen: the next captures would not show either.
            desktop.xdotool("key", "Escape")
            time.sleep(1)
            if not desktop.shows_wallpaper():
                raise Trouble("no dimmed picture within 30 s, and the screen does not show the desktop")
            return None
        time.sleep(hold)
        cancel(desktop, watch)
        return seen[0] - asked, seen[1]
    finally:
        watch.lines.stop()


def in_a_row(desktop, trigger, count):
    """The times of count captures; on trouble, those so far and what went wrong."""
    times, factors, out = [], [], {}
    try:
        for _ in range(count):
            result = capture(desktop, trigger)
            times.append(result[0] if result else None)
            if result:
                factors.append(result[1])
            time.sleep(PAUSE)
    except Trouble as trouble:
        out["trouble"] = f"after {len(times)} captures: {trouble}"
    out.update(times=times, factor=statistics.median(factors) if factors else None)
    return out


def peak_during(desktop, root, trigger):
    """The highest PSS of root's tree and of its anon part, sampled every 20 ms, over one capture
    held open."""
    samples, done = [], threading.Event()

    def sample():
        while not done.is_set():
            samples.append(footprint(root))
            done.wait(0.02)
    sampler = threading.Thread(target=sample)
    sampler.start()
    try:
        capture(desktop, trigger, hold=PEAK_HOLD)
    finally:
        done.set()
        sampler.join()
    return Footprint(max(s.pss for s in samples), max(s.anon for s in samples), max(s.processes for s in samples), 0)


def drag_region(desktop):
    """Drags the middle of the screen until the overlay shows it undimmed: an overlay may take
    input a while after its picture shows."""
    w, h = desktop.width, desktop.height
    deadline = time.time() + 20
    while time.time() < deadline:
        time.sleep(0.5)
        desktop.xdotool("mousemove", w * 3 // 10, h * 35 // 100, "mousedown", "1", "mousemove", w // 2, h // 2,
                        "mousemove", w * 7 // 10, h * 65 // 100, "mouseup", "1")
        time.sleep(0.2)
        seen = desktop.colours([desktop.inside])[0].split(",")
        if all(abs(int(a) - int(b)) <= 8 for a, b in zip(seen, desktop.inside_colour.split(","))):
            return
    raise Trouble("the overlay did not take a dragged region within 20 s")


def confirmed(desktop, count):
    """Captures of a dragged region confirmed with Enter, each editor window closed again: ms from
    Enter to a clipboard manager holding the PNG and to the editor's window on the screen."""
    clipboard, editor = [], []
    for _ in range(count):
        watch = Watch(desktop)
        try:
            press_print(desktop)
            if not watch.dimmed():
                raise Trouble("no picture on the screen after Print")
            drag_region(desktop)
        finally:
            watch.lines.stop()
        manager = Lines([X_PYTHON, str(X_CLIENTS), "clipboard-watch"], desktop.env)
        try:
            if not manager.wait("ready", 20):
                raise Trouble("the clipboard manager did not start")
            before = desktop.windows()
            entered = now()
            desktop.xdotool("key", "Return")
            shown = set()
            while time.time() * 1000 - entered < 30000 and not shown:
                shown = desktop.windows() - before
            if not shown:
                raise Trouble("no editor window within 30 s of Enter")
            editor.append(now() - entered)
            fetched = manager.wait("fetched", 30)
            if fetched:
                clipboard.append(float(fetched[1]) - entered)
        finally:
            manager.stop()
        time.sleep(1)
        for window in shown:
            desktop.xdotool("windowactivate", "--sync", window)
            desktop.xdotool("key", "alt+F4")
        deadline = time.time() + 20
        while desktop.windows() & shown:
            if time.time() > deadline:
                raise Trouble("the editor window stayed after Alt+F4")
            time.sleep(0.1)
        desktop.centre_pointer()
        time.sleep(PAUSE)
    return {"clipboard": clipboard, "editor": editor}


# The programs.

def nestrel(desktop, binary, count, enter):
    desktop.bind(None)
    program = Program(desktop, [binary, "--tray"])
    out = {}
    try:
        time.sleep(3)
        out["before"] = at_rest(program.pid)
        out.update(in_a_row(desktop, lambda: press_print(desktop), count))
        if "trouble" in out:
            return out
        out["after"] = at_rest(program.pid)
        out["peak"] = peak_during(desktop, program.pid, lambda: press_print(desktop))
        if enter:
            out["enter"] = confirmed(desktop, enter)
            closed = time.time()
            out["after enter"] = at_rest(program.pid)
            # A hidden editor may stay a while in case it is needed again.
            time.sleep(max(0.0, closed + EDITOR_LINGER - time.time()))
            out["later"] = at_rest(program.pid)
    except Trouble as trouble:
        out["trouble"] = str(trouble)
    finally:
        program.stop()
    return out


def flameshot_daemon(desktop, count):
    desktop.bind(None)
    program = Program(desktop, ["flameshot"])
    out = {}
    try:
        item = desktop.tray_item(program.pid)
        out["before"] = at_rest(program.pid)
        out.update(in_a_row(desktop, lambda: click_tray(desktop, item), count))
        if "trouble" in out:
            return out
        out["after"] = at_rest(program.pid)
        out["peak"] = peak_during(desktop, program.pid, lambda: click_tray(desktop, item))
    except Trouble as trouble:
        out["trouble"] = str(trouble)
    finally:
        program.stop()
    return out


def bound_to_print(desktop, command, count, daemon=None):
    """Times of a command bound to Print in openbox; a daemon of its own running beside it."""
    if not shutil.which(command.split()[0]):
        raise FileNotFoundError(command.split()[0])  # openbox would put up a window saying so
    desktop.bind(command)
    program = Program(desktop, daemon) if daemon else None
    out = {}
    try:
        if program:
            desktop.tray_item(program.pid)
            at_rest(program.pid)
        out.update(in_a_row(desktop, lambda: press_print(desktop), count))
    except Trouble as trouble:
        out["trouble"] = str(trouble)
    finally:
        if program:
            program.stop()
        desktop.sweep()
    return out


PROGRAMS = ("nestrel", "flameshot", "flameshot gui", "ksnip -r")
HEADINGS = {"nestrel": "nestrel", "flameshot": "Flameshot daemon (tray click)",
            "flameshot gui": "`flameshot gui`", "ksnip -r": "`ksnip -r`"}


def run_size(binary, width, height, count, enter, work):
    folder = work / f"{width}x{height}"
    folder.mkdir()
    wallpaper = folder / "wallpaper.png"
    wallpaper.write_bytes(photo_png(width, height))
    desktop = Desktop(width, height, folder, wallpaper)
    results = {}
    try:
        steps = [("nestrel", lambda: nestrel(desktop, binary, count, enter)),
                 ("flameshot", lambda: flameshot_daemon(desktop, count)),
                 ("flameshot gui", lambda: bound_to_print(desktop, "flameshot gui", count, ["flameshot"])),
                 ("ksnip -r", lambda: bound_to_print(desktop, "ksnip -r", count))]
        for name, step in steps:
            print(f"  {width}x{height}: {name} ...", file=sys.stderr, flush=True)
            try:
                results[name] = step()
            except FileNotFoundError as missing:
                results[name] = {"trouble": f"{missing} is not installed"}
    finally:
        desktop.stop()
    return results


# The report.

def timed(values):
    got = [v for v in values if v is not None]
    if not got:
        return "never"
    text = f"{statistics.median(got):.0f} ({min(got):.0f}–{max(got):.0f})"
    return text + (f", {len(values) - len(got)} never" if len(got) < len(values) else "")


def memory(value):
    if not value:
        return ""
    return f"{value.pss:.0f} ({value.processes} proc, anon {value.anon:.0f}{'' if value.settled else ', still busy'})"


def peak(figures):
    top, before, after = figures["peak"], figures["before"], figures["after"]
    return (f"{top.pss:.0f} (+{top.pss - before.pss:.0f} / +{top.pss - after.pss:.0f}); anon {top.anon:.0f} "
            f"(+{top.anon - before.anon:.0f} / +{top.anon - after.anon:.0f})")


def median(values):
    got = [v for v in (values or []) if v is not None]
    return statistics.median(got) if got else None


def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else "–"


def report(results, count, enter):
    sizes = list(results)
    print(f"\nMedians (min–max) of {count} captures in a row. PSS in MiB of each program's whole process tree (its"
          " processes; anon: the part in anonymous and shared memory, which other processes on the machine"
          " do not lower as they do a library's pages).\n")
    print("| | " + " | ".join(HEADINGS[p] for p in PROGRAMS) + " |")
    print("|---" * (len(PROGRAMS) + 1) + "|")

    def row(label, cell):
        print(f"| {label} | " + " | ".join(cell(p) for p in PROGRAMS) + " |")
    for size in sizes:
        got = results[size]
        row(f"resting before any capture, {size}", lambda p: memory(got.get(p, {}).get("before")))
        row(f"resting after {count} captures, {size}", lambda p: memory(got.get(p, {}).get("after")))
        row(f"Print to the frozen picture on screen, {size}, ms", lambda p: timed(got.get(p, {}).get("times", [])))
        row(f"first → last of {count}, {size}, ms",
            lambda p: "{} → {}".format(*(f"{t:.0f}" if t is not None else "never" for t in
                                         (got[p]["times"][0], got[p]["times"][-1]))) if got.get(p, {}).get("times") else "")
        row(f"peak during one more capture held open, {size} (above resting before any capture / just before)",
            lambda p: peak(got[p]) if got.get(p, {}).get("peak") else "")
        row(f"the picture dimmed to, {size}", lambda p: f"{got[p]['factor']:.2f}" if got.get(p, {}).get("factor") else "")
    if enter:
        for size in sizes:
            mine = results[size].get("nestrel", {})
            if "enter" in mine:
                print(f"\nnestrel, {enter} region(s) confirmed with Enter at {size}: Enter to a clipboard manager "
                      f"holding the PNG {timed(mine['enter']['clipboard'])} ms, to the editor's window on the screen "
                      f"{timed(mine['enter']['editor'])} ms; resting after the editor closed "
                      f"{memory(mine.get('after enter'))} MiB, {EDITOR_LINGER} s later {memory(mine.get('later'))} MiB")
    for size in sizes:
        for name in PROGRAMS:
            if "trouble" in results[size].get(name, {}):
                print(f"\n{name} at {size}: {results[size][name]['trouble']}")

    print("\nnestrel / peer (below 1: nestrel is lighter or faster)\n")
    print("| | " + " | ".join(HEADINGS[p] for p in PROGRAMS[1:]) + " |")
    print("|---" * len(PROGRAMS) + "|")
    for size in sizes:
        got = results[size]
        mine = got.get("nestrel", {})
        cells = [ratio(median(mine.get("times")), median(got.get(p, {}).get("times"))) for p in PROGRAMS[1:]]
        print(f"| Print to the picture, {size} | " + " | ".join(cells) + " |")
        for when in ("before", "after"):
            theirs = got.get("flameshot", {}).get(when)
            cell = "–"
            if mine.get(when) and theirs:
                cell = f"{ratio(mine[when].pss, theirs.pss)} (anon {ratio(mine[when].anon, theirs.anon)})"
            print(f"| resting {when} the captures, {size} | {cell} | | |")

    print("\nTargets, nestrel:")
    for size in sizes:
        got = results[size]
        mine = got.get("nestrel", {})
        if not mine.get("times"):
            continue
        resting = ", ".join(f"{label} {mine[key].pss:.0f}" for key, label in
                            (("before", "before any capture"), ("after", f"after {count}"),
                             ("after enter", "after the editor closed"), ("later", f"{EDITOR_LINGER} s later"))
                            if mine.get(key))
        flameshot_resting = got.get("flameshot", {}).get("before")
        print(f"  {size}: resting ≤ 40 MiB: {resting}"
              + (f" (Flameshot's daemon {flameshot_resting.pss:.0f})" if flameshot_resting else ""))
        mine_time = median(mine["times"])
        for peer, share in (("flameshot", 0.7), ("flameshot gui", 0.5), ("ksnip -r", 0.5)):
            theirs = median(got.get(peer, {}).get("times"))
            if theirs and mine_time is not None:
                print(f"  {size}: Print to the picture ≤ {share} of {peer}: {mine_time / theirs:.2f}")
        if mine.get("peak") and mine.get("after"):
            print(f"  {size}: peak ≤ resting + 80 MiB: {peak(mine)} over resting before any capture / just before")
        first, last = mine["times"][0], mine["times"][-1]
        if first is not None and last is not None and mine.get("before") and mine.get("after"):
            print(f"  {size}: {count} in a row, last as fast as the first: {first:.0f} → {last:.0f} ms; "
                  f"resting within 5 MiB: {mine['after'].pss - mine['before'].pss:+.0f} "
                  f"(anon {mine['after'].anon - mine['before'].anon:+.0f})")
        if mine.get("enter"):
            print(f"  {size}: Enter to the editor's window ≤ 300 ms: {timed(mine['enter']['editor'])}; "
                  f"region to the clipboard ≤ 100 ms: {timed(mine['enter']['clipboard'])}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("nestrel")
    parser.add_argument("--captures", type=int, default=20)
    parser.add_argument("--enter", type=int, default=0)
    parser.add_argument("--sizes", default="1920x1080,3840x2160")
    args = parser.parse_args()
    binary = str(Path(args.nestrel).resolve())
    if not os.access(binary, os.X_OK):
        sys.exit(f"{args.nestrel} is not an executable nestrel")
    if args.captures < 1 or args.enter < 0:
        sys.exit("--captures must be at least 1 and --enter at least 0")
    sizes = []
    for size in args.sizes.split(","):
        match = re.fullmatch(r"(\d+)x(\d+)", size.strip())
        if not match:
            sys.exit(f"--sizes: {size!r} is not WIDTHxHEIGHT")
        sizes.append((int(match[1]), int(match[2])))
    # Orphans come to this process, so that whatever a program spawned can be ended by its id.
    ctypes.CDLL(None, use_errno=True).prctl(36, 1)  # PR_SET_CHILD_SUBREAPER
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    print(f"load average at the start: {os.getloadavg()[0]:.2f}", flush=True)
    work = Path(tempfile.mkdtemp(prefix="nestrel-peers-"))
    results = {}
    try:
        for width, height in sizes:
            results[f"{width}x{height}"] = run_size(binary, width, height, args.captures, args.enter, work)
    finally:
        for pid in descendants(os.getpid())[1:]:  # all started by this run, directly or not
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(work, ignore_errors=True)
    print(f"load average at the end: {os.getloadavg()[0]:.2f}")
    report(results, args.captures, args.enter)


if __name__ == "__main__":
    main()
