#!/usr/bin/env python3
"""Draws the cellar lamp's light: a white disc whose opacity falls from full in the middle to nothing at
the rim, 128 x 128, written as Assets/Textures/light.png (the same bytes every time).

    python3 games/quillmere/Source/Light/draw_light.py
"""
import math
import os
import struct
import zlib

SIZE = 128


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    centre = (SIZE - 1) / 2.0
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            distance = math.hypot(x - centre, y - centre) / (SIZE / 2.0)
            # Full light in the inner third, then a smooth fall to the rim.
            t = min(1.0, max(0.0, (distance - 0.33) / 0.67))
            alpha = int(round(255 * (1.0 - t * t * (3 - 2 * t))))
            rows += bytes((255, 255, 255, alpha))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.normpath(os.path.join(here, "..", "..", "Assets", "Textures", "light.png"))
    with open(out, "wb") as f:
        f.write(png)
    print("wrote", out, len(png), "bytes")


if __name__ == "__main__":
    main()
