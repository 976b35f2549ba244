#!/usr/bin/env python3
"""Writes the seeds of the scan reports fuzzer (corpus/scan_reports/): whole
pages as a worker reports them, and the lies of a worker gone mad. The lies
that crashed or hung the program before its reports were checked are also
kept as crashers (crashers/scan_reports/). Input layout as
ScanReportsFuzzer.cpp reads it."""
import os
import re
import struct
import sys

DEVICE, READY, FRAME, DATA, FRAME_END, DONE = 20, 21, 22, 23, 24, 25
GRAY, RGB, RED, GREEN, BLUE = range(5)
RING = 64 << 10


def msg(kind, payload=b"", length=None):
    return struct.pack("<II", kind, len(payload) if length is None else length) + payload


def i64(*values):
    return b"".join(struct.pack("<q", v) for v in values)


def text(s):
    return i64(len(s)) + s


def device(name=b"test:0", title=b"Noname frontend-tester"):
    return msg(DEVICE, text(name) + text(title))


def ready(dpi=100.0, threshold=0):
    return msg(READY, struct.pack("<d", dpi) + i64(threshold))


def frame(fmt, last, bpl, pixels, lines, depth, offset=0, ring=RING):
    return msg(FRAME, i64(fmt, last, bpl, pixels, lines, depth, offset, ring))


def data(end):
    return msg(DATA, i64(end))


def done(status=0, message=b"", *values):
    # The message for the user is a text source, then its values.
    return msg(DONE, i64(status) + text(message) + i64(len(values)) + b"".join(map(text, values)))


def page(fmt, bpl, pixels, lines, depth, pieces=1):
    out = frame(fmt, 1, bpl, pixels, lines, depth)
    total = bpl * lines
    for k in range(1, pieces + 1):
        out += data(total * k // pieces)
    return out + msg(FRAME_END)


def seed(stream, pattern=b"\x00\x80\xff\x10", piece=0):
    return struct.pack("<H", len(pattern)) + pattern + bytes([piece]) + stream


start = device() + ready()
seeds = {
    "grey-page": start + page(GRAY, 16, 16, 8, 8, 3) + done(),
    "colour-page": start + page(RGB, 48, 16, 8, 8, 2) + done(),
    "colour-16bit": start + page(RGB, 96, 16, 4, 16) + done(),
    "lineart": start + page(GRAY, 2, 13, 8, 1) + done(),
    "threshold": device() + ready(300.0, 1) + page(GRAY, 9, 9, 4, 8) + done(),
    "three-frames": start
    + frame(RED, 0, 8, 8, 4, 8) + data(32) + msg(FRAME_END)
    + frame(GREEN, 0, 8, 8, 4, 8, 32) + data(64) + msg(FRAME_END)
    + frame(BLUE, 1, 8, 8, 4, 8, 64) + data(96) + msg(FRAME_END) + done(),
    "unknown-height": start + frame(GRAY, 1, 10, 10, -1, 8, 0, 1 << 20) + data(55) + data(100)
    + msg(FRAME_END) + done(),
    "wedged-after-page": start + frame(GRAY, 1, 8, 8, 4, 8) + data(32),
    "worker-failure": start + frame(GRAY, 1, 8, 8, 4, 8) + data(16)
    + done(3, b"Error during device I/O"),
    "in-pieces": start + page(RGB, 30, 10, 5, 8, 4) + done(),
    # The lies.
    "g1-data-before-frame": start + data(4096),
    "g2-second-ready": start + frame(GRAY, 1, 16, 16, 8, 8) + data(48) + ready() + data(96)
    + msg(FRAME_END) + done(),
    "g3-ring-past-the-map": start + frame(GRAY, 1, 16, 16, 8, 8, 0, 8 << 20) + data(128),
    "g3-data-past-the-ring": start + frame(GRAY, 1, 16, 16, 8, 8) + data(RING + 16),
    "g4-unknown-format": start + frame(7, 1, 48, 16, 8, 8) + data(384) + msg(FRAME_END) + done(),
    "g5-junk-flood": start + frame(GRAY, 1, 16, 16, 8, 8) + data(0) * 200 + msg(99, b"x" * 40) * 50,
    "g5-oversized-message": start + msg(DONE, i64(3) + i64(100), length=16 << 20),
    "g5-long-device-string": msg(DEVICE, i64(64 << 20) + b"abc"),
    "g5-long-done-message": start + done(3, b"m" * 5000),
    "int-truncation": start + frame(GRAY, 1, (1 << 32) + 16, 16, 8, 8) + data(128),
    "frame-offset-moved": start + frame(GRAY, 1, 16, 16, 8, 8, 12345),
    "repeat-colour": start + frame(RED, 0, 8, 8, 4, 8) + data(32) + msg(FRAME_END)
    + frame(RED, 0, 8, 8, 4, 8, 32) + data(64) + msg(FRAME_END),
}

here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus", "scan_reports")
crashers = os.path.join(here, "crashers", "scan_reports")
os.makedirs(corpus, exist_ok=True)
os.makedirs(crashers, exist_ok=True)
# The stream arrives in pieces of this many bytes (0: at once).
pieces = {"in-pieces": 7, "g2-second-ready": 5}
for name, stream in seeds.items():
    for folder in [corpus] + ([crashers] if re.match(r"g[0-9]-", name) else []):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(seed(stream, piece=pieces.get(name, 0)))
