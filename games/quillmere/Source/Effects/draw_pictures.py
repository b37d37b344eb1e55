#!/usr/bin/env python3
"""Draws the pictures of the village's particle effects into pictures/ (the same bytes every time): a soft
puff of smoke, 32 x 32, and a four-pointed sparkle, 16 x 16, both white so that the effects colour them.

    python3 games/quillmere/Source/Effects/draw_pictures.py
"""
import math
import os
import struct
import zlib


def png(path, size, alpha_at):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows += bytes((255, 255, 255, alpha_at(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", path, len(data), "bytes")


def puff(x, y):
    c = 15.5
    d = math.hypot(x - c, y - c) / 16.0
    return int(round(255 * max(0.0, 1.0 - d) ** 1.5))


def sparkle(x, y):
    c = 7.5
    dx, dy = abs(x - c), abs(y - c)
    # Two thin crossed rays and a bright middle.
    ray = max(0.0, 1.0 - min(dx, dy) / 1.5) * max(0.0, 1.0 - max(dx, dy) / 8.0)
    core = max(0.0, 1.0 - math.hypot(dx, dy) / 3.5)
    return int(round(255 * min(1.0, ray + core)))


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")
    png(os.path.join(here, "puff.png"), 32, puff)
    png(os.path.join(here, "sparkle.png"), 16, sparkle)


if __name__ == "__main__":
    main()
