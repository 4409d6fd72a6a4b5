#!/usr/bin/env python3
"""An editor program that speaks the channel badly, for the test that nestrel refuses what it
cannot read and goes on: a header that is not JSON, a command whose number is text, then a good
command, whose answer it reports on standard error."""

import json
import os
import socket
import struct
import sys
import time


def frame(header, body=b""):
    return struct.pack("<IQ", len(header), len(body)) + header + body


channel = socket.socket(fileno=int(os.environ["NESTREL_CHANNEL_FD"]))
channel.sendall(frame(b'{"type":'))
channel.sendall(frame(json.dumps({"type": "command", "id": "seven", "name": "screen_windows"}).encode(), b"{}"))
channel.sendall(frame(json.dumps({"type": "command", "id": 7, "name": "screen_windows"}).encode(), b"{}"))
channel.settimeout(20)
received = b""
while b'"answer"' not in received:
    chunk = channel.recv(65536)
    if not chunk:
        break
    received += chunk
sys.stderr.write("nestrel: fake editor: " + ("answered" if b'"answer"' in received else "no answer") + "\n")
sys.stderr.flush()
time.sleep(60)
