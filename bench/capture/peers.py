#!/usr/bin/env python3
"""nestrel's capture beside Flameshot's and ksnip's on one Xvfb screen with a photographic
background, at 1920x1080 and 3840x2160. Prints figures; never fails on them.

Usage: peers.py NESTREL_BINARY PNG_CODECS_BINARY
nestrel must be built with the editor's pages; its overlay says when it paints
(NESTREL_OVERLAY_TRACE). When each overlay shows its dimmed picture is read off the screen. Times
are wall-clock on this machine: on a busy machine they grow."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
APP_TESTS = HERE.parent.parent / "shell" / "tests" / "app"
sys.path.insert(0, str(APP_TESTS))
from screen_watch import ScreenWatch  # noqa: E402
from drive import process_tree as tree  # noqa: E402
from triggers import x_python  # noqa: E402
RECORD = re.compile(r"^nestrel: console info: nestrel-test: (.*) \([^()]*:\d+\)$")
# The overlay's paint trace: when a paint ended, in the machine's clock.
PAINTED = re.compile(r"^nestrel: overlay paint .* at (\d+), ")


def memory(pid):
    """(PSS, RSS) of a process and its children, in MiB."""
    pss = rss = 0
    for p in tree(pid):
        try:
            for line in Path(f"/proc/{p}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    pss += int(line.split()[1])
                elif line.startswith("Rss:"):
                    rss += int(line.split()[1])
        except OSError:
            pass
    return pss / 1024, rss / 1024


class Screen:
    def __init__(self, width, height, background):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                                      "-nolisten", "tcp"], pass_fds=[write],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            number += os.read(read, 16)
        os.close(read)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.width, self.height = width, height
        self.openbox = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        time.sleep(1)
        subprocess.run(["hsetroot", "-tile", str(background)], env=self.env, capture_output=True)

    def visible(self, *search):
        return subprocess.run(["xdotool", "search", "--onlyvisible", *search], env=self.env,
                              capture_output=True, text=True).stdout.split()

    def stop(self):
        for p in (self.openbox, self.xvfb):
            p.kill()
            p.wait()


def probe(screen):
    """A point of the screen that every overlay dims and none draws its hints or controls over."""
    return screen.width // 5, screen.height * 4 // 5


def nestrel(screen, binary, work):
    env = dict(screen.env, NESTREL_PAGE_CONSOLE="1", QTWEBENGINE_DISABLE_SANDBOX="1",
               XDG_RUNTIME_DIR=str(work), HOME=str(work), NESTREL_OVERLAY_TRACE="1")
    script = work / "bench.js"
    script.write_text((APP_TESTS / "prelude.js").read_text() + (HERE / "bench_capture.js").read_text())
    env["NESTREL_TEST_SCRIPT"] = str(script)
    process = subprocess.Popen([binary, "--tray"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    records, paints = [], []

    def read():
        for raw in process.stderr:
            line = raw.decode(errors="replace").rstrip("\n")
            if m := RECORD.match(line):
                records.append(json.loads(m.group(1)))
            elif m := PAINTED.match(line):
                paints.append(int(m.group(1)))
    threading.Thread(target=read, daemon=True).start()

    def wait(predicate, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for r in list(records):
                if predicate(r):
                    return r
            time.sleep(0.02)
        raise RuntimeError("nestrel did not report in time")

    try:
        wait(lambda r: "ready" in r)
        time.sleep(2)
        idle = memory(process.pid)
        watch = ScreenWatch(screen.env, *probe(screen))
        # A clipboard manager's copy of each new clipboard, as those of the desktops take one.
        manager = subprocess.Popen([x_python(), str(APP_TESTS / "x_clients.py"), "clipboard-watch"],
                                   env=screen.env, stdout=subprocess.PIPE, text=True)
        manager.stdout.readline()
        peak = idle
        while not any(r.get("step") == "chosen" for r in records):
            now = memory(process.pid)
            peak = (max(peak[0], now[0]), max(peak[1], now[1]))
            time.sleep(0.02)
        capture = wait(lambda r: r.get("step") == "capture")
        chosen = wait(lambda r: r.get("step") == "chosen")
        shown = watch.changed()
        fetched = manager.stdout.readline().split()
        manager.kill()
        manager.wait()
        again = time.time()
        size = len(subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=screen.env,
                                  capture_output=True).stdout)
        again = round((time.time() - again) * 1000)
        since = lambda at: round(at - capture["asked"] - 220)  # noqa: E731
        return {"idle PSS MiB": round(idle[0]),
                "capture to overlay window shown (capture_region answered), ms, 220 ms wait excluded":
                since(capture["answered"]),
                "capture to the overlay's first paint, ms, 220 ms wait excluded":
                since(paints[0]) if paints else "never",
                "capture to overlay showing the dimmed picture on screen, ms, 220 ms wait excluded":
                since(shown) if shown else "never",
                "region_chosen 1920x1080 to the clipboard (capture-copied in the page), ms": chosen["copied"],
                "region_chosen to a clipboard manager holding the whole PNG, ms":
                round(float(fetched[1]) - chosen["at"]) if fetched else "never",
                "then xclip reading the same PNG again: bytes, ms": (size, again),
                "region_chosen to its answer, ms": chosen["ms"],
                "region_chosen to the editor given the screenshot (captured), ms": chosen["captured"],
                "peak PSS / RSS above idle during the capture, MiB": (round(peak[0] - idle[0]), round(peak[1] - idle[1]))}
    finally:
        process.kill()
        process.wait()


def peer(screen, name, start, capture, window):
    """Idle memory of a running peer, then the time from asking for a capture to its window."""
    if not shutil.which(start[0]):
        return {"not installed": True}
    process = subprocess.Popen(start, env=screen.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(6)
        idle = memory(process.pid)
        before = set(screen.visible("--class", window))
        watch = ScreenWatch(screen.env, *probe(screen))
        asked = time.time()
        trigger = subprocess.Popen(capture, env=screen.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown = None
        while time.time() - asked < 30:
            if set(screen.visible("--class", window)) - before:
                shown = round((time.time() - asked) * 1000)
                break
            time.sleep(0.01)
        changed = watch.changed()
        subprocess.run(["xdotool", "key", "Escape"], env=screen.env)
        trigger.kill()
        return {"idle PSS MiB": round(idle[0]), "capture to its window, ms": shown,
                "capture to its dimmed picture on screen, ms":
                round(changed - asked * 1000) if changed else "never"}
    finally:
        process.kill()
        process.wait()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, codecs = sys.argv[1], sys.argv[2]
    work = Path(tempfile.mkdtemp(prefix="nestrel-bench-"))
    try:
        for width, height in ((1920, 1080), (3840, 2160)):
            background = work / f"desktop-{width}.png"
            subprocess.run([codecs, "--write", str(background), str(width), str(height)], check=True)
            screen = Screen(width, height, background)
            try:
                print(f"{width}x{height}")
                runtime = work / f"run-{width}"
                runtime.mkdir(mode=0o700)
                for key, value in nestrel(screen, binary, runtime).items():
                    print(f"  nestrel   {key}: {value}")
                for name, start, capture, window in (
                        ("flameshot", ["flameshot"], ["flameshot", "gui"], "flameshot"),
                        ("ksnip", ["ksnip"], ["ksnip", "--rectarea"], "ksnip")):
                    for key, value in peer(screen, name, start, capture, window).items():
                        print(f"  {name:9} {key}: {value}")
            finally:
                screen.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
