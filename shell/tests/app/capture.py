"""Capture scenarios for drive.py: the real program freezes an Xvfb screen showing a known picture,
lists real windows, delivers a region to the X11 clipboard and cancels from the tray."""

import base64
import json
import os
import select
import struct
import subprocess
import time
import zlib
from pathlib import Path

from drive import Failure, check

OVERLAY = "^Select a region$"


def overlay_windows(d):
    """The overlay windows shown over the screen."""
    return d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY)


def png_file(width, height, pixel):
    """An 8-bit RGBA PNG whose pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))


def png_pixels(data):
    """(width, height, RGBA bytes) of an 8-bit RGBA, non-interlaced PNG file."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file")
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check((depth, colour, interlace) == (8, 6, 0), f"PNG kind {(depth, colour, interlace)}")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * stride:(y + 1) * stride] = row
        prev = row
    return width, height, bytes(out)


def known(x, y):
    return (x % 251, y % 241, (x // 251 * 16 + y // 241 * 7) % 256, 255)


def show_known_picture(d):
    picture = d.work / "known.png"
    picture.write_bytes(png_file(1920, 1080, known))
    subprocess.run(["hsetroot", "-tile", str(picture)], env=d.env, check=True, capture_output=True)


def start_window(d, title, *extra):
    """An xterm with a title of its own at a known place; its window id once it is mapped."""
    process = subprocess.Popen(["xterm", "-T", title, *extra, "-e", "sleep", "600"], env=d.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    d.helpers.append(process)
    found = d.desktop.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{title}$", timeout=20)
    check(found, f"the window {title} did not appear")
    return found[0]


def frame_of(d, window):
    """The window's frame in root coordinates: its client area plus the frame extents."""
    info = subprocess.run(["xwininfo", "-id", window], env=d.env, capture_output=True, text=True).stdout
    shell = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(": ")
        shell[{"Absolute upper-left X": "X", "Absolute upper-left Y": "Y", "Width": "WIDTH",
               "Height": "HEIGHT"}.get(key, key)] = value
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=d.env,
                             capture_output=True, text=True).stdout
    left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(",")) if "=" in extents else (0,) * 4
    return {"x": int(shell["X"]) - left, "y": int(shell["Y"]) - top,
            "width": int(shell["WIDTH"]) + left + right, "height": int(shell["HEIGHT"]) + top + bottom}


def region_of(pixels, width, x0, y0, w, h):
    return b"".join(pixels[((y0 + y) * width + x0) * 4:((y0 + y) * width + x0 + w) * 4] for y in range(h))


def captures_and_delivers(d):
    """Freezes the known picture, lists the real windows, delivers a rounded region to the clipboard."""
    show_known_picture(d)
    normal = start_window(d, "known-window", "-geometry", "40x10+700+420")
    minimised = start_window(d, "minimised-window", "-geometry", "30x8+900+500")
    d.desktop.xdotool("windowminimize", "--sync", minimised)
    utility = start_window(d, "utility-window", "-geometry", "30x8+900+100")
    subprocess.run(["xprop", "-id", utility, "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
                    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"], env=d.env, check=True)
    d.desktop.xdotool("windowactivate", "--sync", normal)
    time.sleep(0.5)  # the window manager settles the frame
    expected_frame = frame_of(d, normal)
    # The known picture where no window covers it: the region cut below lies there.
    shell = d.shell(script="capture_flow.js")
    steps = {}

    def step(name):
        steps[name] = shell.wait_record(lambda r: r.get("step") == name, f"step {name}", timeout=60)
        return steps[name]

    capture = step("capture")
    check(capture["ok"] and capture["value"] is None, f"capture_region: {capture}")
    overlay = overlay_windows(d)
    check(len(overlay) == 1, f"{len(overlay)} visible overlay windows")
    geometry = " ".join(d.desktop.xdotool("getwindowgeometry", overlay[0]))
    check("Position: 0,0" in geometry and "1920x1080" in geometry, f"overlay geometry: {geometry}")
    check(not d.desktop.visible(), "the main window is visible during the capture")
    desktop = step("desktop")
    check(desktop["ok"], f"captured_desktop: {desktop.get('error')}")
    check((desktop["value"]["width"], desktop["value"]["height"]) == (1920, 1080),
          f"held size {desktop['value']['width']}x{desktop['value']['height']}")
    width, height, held = png_pixels(base64.b64decode(desktop["value"]["png"]))
    corner = region_of(held, width, 100, 50, 400, 300)
    if os.environ.get("NESTREL_KEEP_HELD"):
        open(os.environ["NESTREL_KEEP_HELD"], "wb").write(base64.b64decode(desktop["value"]["png"]))
    check(corner == b"".join(bytes(known(x, y)) for y in range(50, 350) for x in range(100, 500)),
          "the held picture differs from the picture on the screen")
    frames = step("windows")["value"]
    check(frames and frames[0] == expected_frame, f"front-most frame {frames[:1]}, expected {expected_frame}")
    check(len(frames) == 1, f"listed {frames}: the minimised and the utility window must not be")

    outside = step("outside")
    check(outside == {"step": "outside", "ok": False, "error": "the region lies outside the captured picture",
                      "type": "string"}, f"region outside: {outside}")
    check(step("chosen")["ok"], f"region_chosen: {steps['chosen']}")
    copied = shell.wait_record(lambda r: r.get("event") == "nestrel://capture-copied", "capture-copied")
    captured = shell.wait_record(lambda r: r.get("event") == "nestrel://captured", "captured")
    events = [r["event"] for r in shell.records() if "event" in r]
    check(events == ["nestrel://capture-copied", "nestrel://captured"], f"event order {events}")
    check(copied["payload"] is True, f"capture-copied {copied['payload']}")
    check(step("after")["error"] == "nothing has been captured", f"after: {steps['after']}")
    delivered = base64.b64decode(captured["payload"])
    clip = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=d.env,
                          capture_output=True, timeout=20).stdout
    check(clip == delivered, f"the clipboard holds {len(clip)} bytes, the editor got {len(delivered)}")
    w, h, pixels = png_pixels(clip)
    check((w, h) == (400, 300), f"delivered {w}x{h}")
    check(pixels[3] == 0 and pixels[-1] == 0, "the rounded corners are not transparent")
    opaque = bytearray(corner)
    for i in range(3, len(opaque), 4):
        opaque[i] = pixels[i]
    check(pixels == bytes(opaque), "the delivered colours differ from the screen's")
    check(pixels[(150 * 400 + 200) * 4 + 3] == 255, "the middle of the region is not opaque")
    d.desktop.wait_visible(True)
    check(not d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY), "the overlay stayed open")
    shell.check_stderr()
    d.figures.append(("capture_region at 1920x1080, the editor on screen before, ms", round(capture["ms"])))
    d.figures.append(("captured_desktop round trip at 1920x1080, ms", round(desktop["ms"])))


def hidden_editor(d, script):
    """A nestrel in tray mode whose editor a person opened and closed again: the editor's page runs
    on, hidden, for its idle minute, and the script in it drives the commands from there."""
    shell = d.shell("--tray", script=script)
    shell.wait_trace("started")
    code, _, _ = d.launch()
    check(code == 0, f"the launch that opens the editor exited with {code}")
    d.desktop.wait_visible(True, timeout=30)
    shell.wait_record(lambda r: r.get("waiting") == "hidden", "the editor's page", timeout=30)
    d.desktop.close_window(d.desktop.visible()[0])
    d.desktop.wait_visible(False)
    return shell


def cancels_from_the_tray(d):
    """In tray mode a cancelled capture leaves the main window hidden; a second capture while the
    overlay is open fails on it and leaves the held picture alone."""
    show_known_picture(d)
    shell = hidden_editor(d, "capture_cancel.js")
    steps = {}

    def step(name):
        steps[name] = shell.wait_record(lambda r: r.get("step") == name, f"step {name}", timeout=60)
        return steps[name]

    check(step("capture")["ok"], f"capture_region: {steps['capture']}")
    again = step("again")
    check(again == {"step": "again", "ok": False, "error": "a window labelled `overlay` already exists",
                    "type": "string"}, f"a second capture: {again}")
    desktop = step("desktop")
    width, height, held = png_pixels(base64.b64decode(desktop["png"]))
    at = (900 * width + 1000) * 4
    check(held[at:at + 4] == bytes(known(1000, 900)), "the second capture replaced the held picture")
    check(step("cancelled")["ok"], f"region_cancelled: {steps['cancelled']}")
    check(step("after")["value"] == [], f"screen_windows after the cancel: {steps['after']}")
    time.sleep(0.5)
    check(not d.desktop.visible(), "the cancel showed the main window hidden in the tray")
    check(not d.desktop.xdotool("search", "--onlyvisible", "--name", OVERLAY), "the overlay stayed open")
    shell.check_stderr()


def xrandr(d, *args):
    result = subprocess.run(["xrandr", *args], env=d.env, capture_output=True, text=True)
    check(result.returncode == 0, f"xrandr {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout


def two_monitors(d):
    """Two monitors that leave a corner of the screen uncovered: the held picture spans both and the
    uncovered corner is fully transparent."""
    show_known_picture(d)
    output = xrandr(d, "--listmonitors").splitlines()[1].split()[-1]
    xrandr(d, "--setmonitor", "left", "1280/338x1024/270+0+0", output)
    xrandr(d, "--setmonitor", "right", "640/169x1080/285+1280+0", "none")
    try:
        shell = hidden_editor(d, "capture_cancel.js")
        desktop = shell.wait_record(lambda r: r.get("step") == "desktop", "the held picture", timeout=60)
        check((desktop["width"], desktop["height"]) == (1920, 1080), f"held {desktop['width']}x{desktop['height']}")
        width, height, held = png_pixels(base64.b64decode(desktop["png"]))
        strip = region_of(held, width, 0, 1024, 1280, 56)
        check(strip == bytes(len(strip)), "the corner no monitor covers is not fully transparent")
        check(held[(1079 * width + 1280) * 4 + 3] == 255, "the right monitor's bottom row is not opaque")
        shell.wait_record(lambda r: r.get("step") == "after", "the cancel", timeout=60)
    finally:
        xrandr(d, "--delmonitor", "left")
        xrandr(d, "--delmonitor", "right")


def without_shared_memory(d):
    """An X server without the shared memory extension: the screen is read the plain way."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten",
                             "tcp", "-extension", "MIT-SHM"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        check(chunk, "the second Xvfb did not start")
        number += chunk
    os.close(read)
    d.helpers.append(xvfb)
    saved = d.env
    d.env = dict(saved, DISPLAY=":" + number.decode().strip())
    try:
        show_known_picture(d)
        shell = d.shell(script="capture_held.js")
        capture = shell.wait_record(lambda r: r.get("step") == "capture", "the capture", timeout=60)
        check(capture["ok"], f"capture_region without shared memory: {capture}")
        desktop = shell.wait_record(lambda r: r.get("step") == "desktop", "the held picture", timeout=60)
        check((desktop["width"], desktop["height"]) == (1920, 1080), f"held {desktop['width']}x{desktop['height']}")
        shell.wait_record(lambda r: r.get("step") == "after", "the cancel", timeout=60)
    finally:
        d.env = saved


def hands_over_to_a_clipboard_manager(d):
    """Quitting while it owns the clipboard leaves the delivered picture with the clipboard manager."""
    show_known_picture(d)
    from triggers import x_python
    manager = subprocess.Popen([x_python(), str(Path(__file__).with_name("x_clients.py")), "clipboard-manager"],
                               env=d.env, stdout=subprocess.PIPE, text=True)
    d.helpers.append(manager)

    def said(timeout=20):
        ready, _, _ = select.select([manager.stdout], [], [], timeout)
        return manager.stdout.readline().strip() if ready else None

    check(said() == "ready", "the clipboard manager did not start")
    shell = d.shell(script="capture_flow.js")
    captured = shell.wait_record(lambda r: r.get("event") == "nestrel://captured", "captured", timeout=60)
    delivered = base64.b64decode(captured["payload"])
    d.desktop.wait_visible(True)
    d.desktop.close_window(d.desktop.visible()[0])  # the last window: the program ends
    try:
        shell.process.wait(20)
    except subprocess.TimeoutExpired:
        raise Failure("nestrel did not end when its window closed")
    check(said() == f"saved {len(delivered)}",
          "the clipboard manager was not handed the picture")
    clip = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=d.env,
                          capture_output=True, timeout=20).stdout
    check(clip == delivered, f"after quitting the clipboard holds {len(clip)} bytes, not the {len(delivered)} delivered")


SCENARIOS = [("capture and delivery", captures_and_delivers), ("capture cancelled in tray mode", cancels_from_the_tray),
             ("two monitors", two_monitors), ("no shared memory", without_shared_memory),
             ("clipboard manager hand-over", hands_over_to_a_clipboard_manager)]
