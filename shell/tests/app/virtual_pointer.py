#!/usr/bin/env python3
"""A mouse on the Wayland seat, as one plugged in would be: a headless compositor has none, and
without one it gives no program a pointer. Speaks the few messages of the Wayland wire protocol it
needs to ask the compositor for a virtual pointer (wlr-virtual-pointer-unstable-v1), prints
"ready", then reads one command a line from standard input and answers "done" once the compositor
has taken it:
    move X Y     the pointer to (X, Y) in the layout's pixels
    press        the left button down
    release      and up again

Usage: virtual_pointer.py WIDTH HEIGHT   (the layout's size; WAYLAND_DISPLAY and XDG_RUNTIME_DIR
name the compositor)"""

import os
import socket
import struct
import sys
import time

MANAGER = "zwlr_virtual_pointer_manager_v1"


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def message(target, opcode, body=b""):
    return struct.pack("<II", target, (8 + len(body)) << 16 | opcode) + body


def main():
    display = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
    path = display if display.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], display)
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    # wl_display (1).get_registry(2), then .sync(3): the globals arrive before the callback's done.
    sock.sendall(message(1, 1, struct.pack("<I", 2)) + message(1, 0, struct.pack("<I", 3)))
    buffer, manager = b"", None
    while True:
        more = sock.recv(4096)
        if not more:
            sys.exit("the compositor closed the connection")
        buffer += more
        done = False
        while len(buffer) >= 8:
            target, word = struct.unpack_from("<II", buffer)
            size, opcode = word >> 16, word & 0xFFFF
            if len(buffer) < size:
                break
            body, buffer = buffer[8:size], buffer[size:]
            if target == 2 and opcode == 0:  # wl_registry.global(name, interface, version)
                name, length = struct.unpack_from("<II", body)
                interface = body[8:8 + length - 1].decode()
                version = struct.unpack_from("<I", body, 8 + length + (-length % 4))[0]
                if interface == MANAGER:
                    manager = (name, version)
            elif target == 3 and opcode == 0:
                done = True
            elif target == 1 and opcode == 0:  # wl_display.error
                sys.exit(f"the compositor refused: {body!r}")
        if done:
            break
    if not manager:
        sys.exit(f"the compositor offers no {MANAGER}")
    # wl_registry.bind(name, interface, version, new id 4); then the manager's
    # create_virtual_pointer(seat: none, the default seat; new id 5).
    sock.sendall(message(2, 0, struct.pack("<I", manager[0]) + string(MANAGER) + struct.pack("<II", 1, 4))
                 + message(4, 0, struct.pack("<II", 0, 5)) + message(1, 0, struct.pack("<I", 6)))
    while True:
        more = sock.recv(4096)
        if not more:
            sys.exit("the compositor closed the connection")
        if struct.pack("<II", 6, 12 << 16 | 0) in more:
            break
    print("ready", flush=True)
    width, height = int(sys.argv[1]), int(sys.argv[2])
    left_button = 0x110  # BTN_LEFT
    for serial, line in enumerate(sys.stdin, start=7):  # new ids go up one at a time
        words = line.split()
        now = int(time.monotonic() * 1000) & 0xFFFFFFFF
        if words[0] == "move":
            # zwlr_virtual_pointer_v1 (5).motion_absolute(time, x, y, x_extent, y_extent)
            body = struct.pack("<IIIII", now, int(words[1]), int(words[2]), width, height)
            request = message(5, 1, body)
        else:
            # .button(time, button, state: 1 pressed, 0 released)
            request = message(5, 2, struct.pack("<III", now, left_button, words[0] == "press"))
        # Then .frame(), and a sync whose done says the compositor has it all.
        sock.sendall(request + message(5, 4) + message(1, 0, struct.pack("<I", serial)))
        while struct.pack("<II", serial, 12 << 16) not in sock.recv(4096):
            pass
        print("done", flush=True)


if __name__ == "__main__":
    main()
