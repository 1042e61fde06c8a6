#!/usr/bin/env python3
"""Draws the window icon, a calm shield with a tick, and writes it as icon.ico, plus its
256-pixel image as calmstead.png for the desktop entry.

Run from anywhere: python3 data/make_icon.py [folder]. Only the standard library is needed.
Each size is drawn on its own (4 x 4 samples a pixel), so the small ones stay crisp; sizes up to
64 are stored as 32-bit bitmaps and the large ones as PNG, as Windows and Qt both read them.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4

GROUND = (0x04, 0x1A, 0x34)
BLUE = (0x1A, 0x6F, 0xD4)
CYAN = (0x3B, 0x93, 0xE8)
INK = (0xEA, 0xF3, 0xFD)


def half_width(y):
    """Half the shield's width at height y (0 at the top of the icon, 1 at the bottom), or None."""
    top, shoulder, tip = 0.08, 0.52, 0.94
    if y < top or y > tip:
        return None
    if y <= shoulder:
        return 0.38
    t = (y - shoulder) / (tip - shoulder)
    return 0.38 * math.cos(t * math.pi / 2) ** 0.85


def in_shield(x, y, scale=1.0):
    # Scale about the shield's centre for the inset body inside the rim.
    cx, cy = 0.5, 0.5
    x, y = cx + (x - cx) / scale, cy + (y - cy) / scale
    w = half_width(y)
    if w is None:
        return False
    # The top edge rises gently towards the middle.
    top = 0.08 + 0.05 * ((x - 0.5) / 0.38) ** 2
    return y >= top and abs(x - 0.5) <= w


def near_tick(x, y):
    points = ((0.33, 0.50), (0.45, 0.63), (0.68, 0.37))
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - ax - t * dx, y - ay - t * dy) <= 0.055:
            return True
    return False


def pixel(px, py, size):
    """RGBA of one pixel, averaged over SAMPLES x SAMPLES points."""
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if not in_shield(x, y):
                continue
            if near_tick(x, y):
                colour = INK
            elif in_shield(x, y, 0.86):
                colour = BLUE
            else:
                colour = CYAN
            for i in range(3):
                acc[i] += colour[i]
            acc[3] += 1
    n = acc[3]
    if n == 0:
        return (0, 0, 0, 0)
    return (round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / SAMPLES ** 2))


def draw(size):
    return [[pixel(x, y, size) for x in range(size)] for y in range(size)]


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs.append(data)
    return out + b"".join(blobs)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    images = []
    for size in SIZES:
        rows = draw(size)
        images.append((size, png(rows) if size > 64 else dib(rows)))
    with open(os.path.join(folder, "icon.ico"), "wb") as f:
        f.write(ico(images))
    with open(os.path.join(folder, "calmstead.png"), "wb") as f:
        f.write(dict(images)[256])


if __name__ == "__main__":
    main()
