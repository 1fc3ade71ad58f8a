#!/usr/bin/env python3
"""Draws the brand mark assets/images/logo.png: three rising white bars on a
transparent square, made to sit on the accent tile. Standard library only."""
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4  # per axis, for smooth edges

# Bars as (left, top, right, bottom, corner radius) in a 0..1 square.
BARS = [
    (0.16, 0.52, 0.34, 0.86, 0.06),
    (0.41, 0.34, 0.59, 0.86, 0.06),
    (0.66, 0.14, 0.84, 0.86, 0.06),
]


def inside(x, y):
    for left, top, right, bottom, r in BARS:
        if not (left <= x <= right and top <= y <= bottom):
            continue
        cx = min(max(x, left + r), right - r)
        cy = min(max(y, top + r), bottom - r)
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            return True
    return False


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / SIZE
                    y = (py + (sy + 0.5) / SAMPLES) / SIZE
                    hits += inside(x, y)
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            row += bytes([255, 255, 255, alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/images/logo.png")
