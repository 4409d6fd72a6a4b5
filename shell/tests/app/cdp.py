"""A small client of the web engine's remote debugging protocol, for reading a page of the running
program from outside it (QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:PORT): the list of pages, scripts
evaluated in one of them, and real mouse and key events dispatched into it as a person's would
arrive. Only the few frames the protocol needs are spoken."""

import base64
import json
import os
import socket
import struct
import time
import urllib.request


def free_port():
    """A local port nothing listens on, for QTWEBENGINE_REMOTE_DEBUGGING."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def pages(port):
    """The pages the program shows, as the protocol lists them (url, webSocketDebuggerUrl...)."""
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as answer:
        return [t for t in json.load(answer) if t.get("type") == "page"]


def page_ending(port, suffix, timeout=10):
    """The first page whose address ends with suffix, waiting for it to appear."""
    deadline = time.time() + timeout
    while True:
        try:
            found = [p for p in pages(port) if p.get("url", "").endswith(suffix)]
        except OSError:
            found = []
        if found:
            return found[0]
        if time.time() > deadline:
            raise TimeoutError(f"no page ending in {suffix}")
        time.sleep(0.02)


def targets(port):
    """Every page the program shows now."""
    return pages(port)


def wait_page(port, suffix, timeout=30):
    """A session with the first page whose address ends with suffix, once it is there; or None."""
    try:
        return Session(page_ending(port, suffix, timeout))
    except (TimeoutError, ConnectionError):
        return None


class Session:
    def __init__(self, target):
        url = target["webSocketDebuggerUrl"]
        host_port, path = url.split("://", 1)[1].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            more = self.sock.recv(1)
            if not more:
                raise ConnectionError("the debugging endpoint closed during the handshake")
            head += more
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError(head.decode(errors="replace"))
        self.next_id = 0

    def _exact(self, count):
        data = b""
        while len(data) < count:
            more = self.sock.recv(count - len(data))
            if not more:
                raise ConnectionError("the debugging endpoint closed")
            data += more
        return data

    def _send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        header = bytearray([0x81])
        if len(payload) < 126:
            header.append(0x80 | len(payload))
        elif len(payload) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes(header) + mask + masked)

    def _receive(self):
        message = b""
        while True:
            first, second = self._exact(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._exact(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._exact(8))[0]
            data = self._exact(length)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the debugging endpoint closed the page's session")
            if opcode in (0x9, 0xA):
                continue
            message += data
            if first & 0x80:
                return json.loads(message)

    def call(self, method, **params):
        """Sends one command and answers its result, skipping the events that come meanwhile."""
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]

    def evaluate(self, expression):
        """The value of a script in the page, awaiting it when it is a promise."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"the page threw: {result['exceptionDetails']}")
        return result["result"].get("value")

    def mouse(self, kind, x, y, buttons=1):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                  buttons=buttons if kind != "mouseReleased" else 0, clickCount=1)

    def drag(self, start, end, steps=8):
        """The left button pressed at start, moved in steps and released at end."""
        (x0, y0), (x1, y1) = start, end
        self.mouse("mouseMoved", x0, y0, buttons=0)
        self.mouse("mousePressed", x0, y0)
        for i in range(1, steps + 1):
            self.mouse("mouseMoved", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        self.mouse("mouseReleased", x1, y1)

    def key(self, key, code, virtual, closes=False):
        """A key pressed and released; with `closes`, one whose press may close the page's window
        before the press is even answered."""
        try:
            for kind in ("rawKeyDown", "keyUp"):
                self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                          windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)
        except ConnectionError:
            if not closes:
                raise

    def close(self):
        self.sock.close()
