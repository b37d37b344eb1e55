#!/usr/bin/env python3
"""Draws the demo's two pointers and makes their system cursors.

Writes Assets/Textures/cursor_pointer.png and cursor_hand.png (the drawn cursors) and, through MakeCursor,
Assets/SystemCursors/pointer.cur and hand.cur from the same pictures. The shapes are distance fields
sampled 4 x 4 times per pixel, so the same script always gives the same pictures.

Usage: draw_cursors.py [MAKECURSOR]   (default: build/tools/MakeCursor below the repository)
"""
import math
import os
import struct
import subprocess
import sys
import zlib

SIDE = 32
SAMPLES = 4
OUTLINE = 1.4

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.normpath(os.path.join(HERE, "..", ".."))
REPOSITORY = os.path.normpath(os.path.join(GAME, "..", ".."))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def capsule(ax, ay, bx, by, radius):
    return lambda px, py: segment_distance(px, py, ax, ay, bx, by) - radius


def round_box(cx, cy, half_w, half_h, radius):
    def distance(px, py):
        qx = abs(px - cx) - half_w + radius
        qy = abs(py - cy) - half_h + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return distance


def polygon(points):
    def distance(px, py):
        nearest = min(segment_distance(px, py, *points[i], *points[(i + 1) % len(points)])
                      for i in range(len(points)))
        inside = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
            if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -nearest if inside else nearest
    return distance


def union(*shapes):
    return lambda px, py: min(shape(px, py) for shape in shapes)


def render(outer, fill, ink, creases=()):
    """Rows of (r, g, b, a): the shape's inside in fill, a band along its edge and the creases in ink."""
    rows = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px, py = x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES
                    d = outer(px, py)
                    if d > 0:
                        continue
                    crease = any(abs(line(px, py)) < 0.55 for line in creases)
                    colour = ink if d > -OUTLINE or crease else fill
                    for i in range(3):
                        total[i] += colour[i]
                    total[3] += 1
            covered = total[3]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(total[i] / covered) for i in range(3)) +
                           (round(255 * covered / SAMPLES ** 2),))
        rows.append(row)
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                   chunk(b"IEND", b""))


# The pointer: an arrow whose tip, the hotspot, is the top-left pixel of its outline.
POINTER_HOTSPOT = (1, 1)
pointer = polygon([(1, 1), (1, 24), (6.5, 19), (10.5, 28), (14.5, 26.5), (10.5, 18), (18, 18)])

# The hand for clickable things: the index finger points up, the hotspot is its tip.
HAND_HOTSPOT = (12, 2)
index_finger = capsule(12, 5, 12, 16, 2.9)
middle_finger = capsule(17.3, 14.5, 17.3, 18, 2.6)
ring_finger = capsule(22, 15.5, 22, 19, 2.4)
thumb = capsule(5, 17.5, 9.5, 23.5, 2.6)
palm = round_box(16.5, 22, 8, 6, 3)
hand = union(index_finger, middle_finger, ring_finger, thumb, palm)
# Where the folded fingers and the thumb lie against the palm.
hand_creases = [
    lambda px, py: middle_finger(px, py) if py > 17 else 9,
    lambda px, py: ring_finger(px, py) if py > 18 else 9,
    lambda px, py: thumb(px, py) if palm(px, py) < 0 else 9,
]

CURSORS = [
    ("pointer", pointer, (250, 242, 214), (40, 28, 20), (), POINTER_HOTSPOT),
    ("hand", hand, (255, 222, 186), (70, 38, 22), hand_creases, HAND_HOTSPOT),
]


def main():
    make_cursor = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPOSITORY, "build", "tools", "MakeCursor")
    textures = os.path.join(GAME, "Assets", "Textures")
    system_cursors = os.path.join(GAME, "Assets", "SystemCursors")
    os.makedirs(system_cursors, exist_ok=True)
    for name, shape, fill, ink, creases, (hot_x, hot_y) in CURSORS:
        picture = os.path.join(textures, "cursor_" + name + ".png")
        write_png(picture, render(shape, fill, ink, creases))
        subprocess.run([make_cursor, picture, str(hot_x), str(hot_y),
                        os.path.join(system_cursors, name + ".cur")], check=True)


if __name__ == "__main__":
    main()
