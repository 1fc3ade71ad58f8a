#!/usr/bin/env python3
"""Draws the brand mark assets/images/logo.png: three rising white bars on a
transparent square, made to sit on the accent tile; and, for the start-up
waiting page, the mark on its tile (startup_brand_mark.png) and the spinner's
arc (startup_spinner.png). The waiting page is the first frame: images keep
it to one texture material instead of antialiased shapes. Standard library only."""
import math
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


ACCENT = (0xD9, 0x77, 0x57)


def inside_rounded_square(x, y, r):
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def brand_tile_colour(x, y):
    """The bars on the accent tile (radius a quarter of the side)."""
    if not inside_rounded_square(x, y, 0.25):
        return None
    # The mark takes the middle 80 of 128.
    mx, my = (x - 0.1875) / 0.625, (y - 0.1875) / 0.625
    if 0 <= mx <= 1 and 0 <= my <= 1 and inside(mx, my):
        return (255, 255, 255, 255)
    return ACCENT + (255,)


SPINNER_STROKE = 2.5 / 18


def spinner_colour(x, y):
    """A faint accent ring with a quarter arc from twelve o'clock, round caps."""
    dx, dy = x - 0.5, y - 0.5
    radius = 0.5 - SPINNER_STROKE / 2
    half = SPINNER_STROKE / 2
    angle = math.atan2(dx, -dy)  # 0 at twelve o'clock, clockwise
    on_ring = abs(math.hypot(dx, dy) - radius) <= half
    caps = [(0.5, 0.5 - radius), (0.5 + radius, 0.5)]
    if (on_ring and 0 <= angle <= math.pi / 2) or any(math.hypot(x - cx, y - cy) <= half for cx, cy in caps):
        return ACCENT + (255,)
    if on_ring:
        return ACCENT + (46,)
    return None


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
    write_png(f"{folder}/startup_brand_mark.png", brand_tile_colour, SIZE)
    write_png(f"{folder}/startup_spinner.png", spinner_colour, 96)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/images")
