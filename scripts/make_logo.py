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


def mark_colour(x, y):
    return (255, 255, 255, 255) if inside(x, y) else None


def render(colour_at, size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c:
                        a = c[3]
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3]:
                rgb = [round(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [255, 255, 255]
            row += bytes(rgb + [round(alpha)])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, colour_at, size):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    pixels = render(colour_at, size)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main(folder):
    write_png(f"{folder}/logo.png", mark_colour, SIZE)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/images")
