#!/usr/bin/env python3
"""Draws what the story of the lost quill needs and writes it into Assets/, the same bytes every time:
the scribe who lost it and the quill (Textures/scribe.png, quill.png), the cellar's chest shut and open
(Textures/chest.png, chest_open.png), and the chime heard when the chest opens (Sounds/chime.wav).

    python3 games/quillmere/Source/Story/draw_story.py
"""
import math
import os
import struct
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "Assets"))

# Each pixel is sampled SAMPLES x SAMPLES times, so edges are smooth yet exactly repeatable.
SAMPLES = 4


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def draw(width, height, shapes):
    """A picture of the shapes, later ones in front. A shape is (colour, test) where the test says
    whether a point (x, y; pixels, y down) lies in it."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    colour = None
                    for shape_colour, inside in shapes:
                        if inside(px, py):
                            colour = shape_colour
                    if colour:
                        for i in range(3):
                            total[i] += colour[i]
                        total[3] += 255
            n = SAMPLES * SAMPLES
            covered = total[3] // 255
            if covered == 0:
                rows += bytes((0, 0, 0, 0))
            else:
                rows += bytes((total[0] // covered, total[1] // covered, total[2] // covered, total[3] // n))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    return png


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    return inside


def scribe():
    robe, hood, skin, belt, ink = (110, 60, 140), (80, 40, 105), (235, 195, 160), (210, 170, 60), (40, 30, 50)
    return draw(48, 72, [
        (robe, polygon([(15, 28), (33, 28), (45, 72), (3, 72)])),
        (hood, ellipse(24, 20, 12, 13)),
        (skin, ellipse(24, 21, 8, 9)),
        (ink, ellipse(20.5, 20, 1.2, 1.4)),
        (ink, ellipse(27.5, 20, 1.2, 1.4)),
        (belt, rect(10, 46, 38, 49)),
        # Her sleeve, reaching forward to take what she is given.
        (hood, polygon([(30, 33), (44, 40), (42, 45), (28, 40)])),
        (skin, ellipse(44, 42, 3, 3)),
    ])


def quill():
    # A feather lying along the diagonal from the nib at the bottom left to the tip at the top right.
    ax, ay, bx, by = 5.0, 35.0, 35.0, 5.0
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length

    def along(x, y):
        return ((x - ax) * ux + (y - ay) * uy) / length, (x - ax) * -uy + (y - ay) * ux

    def vane(x, y):
        t, side = along(x, y)
        if t < 0.25 or t > 1.0:
            return False
        width = 7.0 * math.sin(math.pi * (t - 0.25) / 0.75) ** 0.6
        # The left half of the vane is narrower, as on a real flight feather.
        return -width * 0.7 <= side <= width

    def shaft(x, y):
        t, side = along(x, y)
        return 0.08 <= t <= 1.0 and abs(side) <= 0.9

    def nib(x, y):
        t, side = along(x, y)
        return 0.0 <= t < 0.12 and abs(side) <= 1.6 * t / 0.12 + 0.3

    return draw(40, 40, [
        ((250, 246, 230), vane),
        ((120, 150, 200), lambda x, y: vane(x, y) and along(x, y)[0] > 0.8),
        ((150, 125, 95), shaft),
        ((30, 30, 45), nib),
    ])


def chest(open_):
    wood, lid, band, dark, gold = (130, 80, 35), (150, 95, 45), (210, 170, 60), (60, 35, 15), (255, 215, 90)
    shapes = [
        (dark, rect(0, 20, 90, 56)),
        (wood, rect(2, 22, 88, 54)),
        (band, rect(12, 22, 17, 54)),
        (band, rect(73, 22, 78, 54)),
    ]
    if open_:
        shapes += [
            # The lid stands open behind; inside, the gold the quill lay on.
            (dark, rect(4, 0, 86, 12)),
            (lid, rect(6, 2, 84, 11)),
            (dark, rect(2, 12, 88, 24)),
            (gold, ellipse(45, 22, 30, 5)),
        ]
    else:
        shapes += [
            (dark, polygon([(0, 22), (0, 12), (10, 4), (80, 4), (90, 12), (90, 22)])),
            (lid, polygon([(2, 21), (2, 13), (11, 6), (79, 6), (88, 13), (88, 21)])),
            (band, rect(12, 6, 17, 21)),
            (band, rect(73, 6, 78, 21)),
            (band, rect(40, 16, 50, 30)),
            (dark, ellipse(45, 22, 1.8, 2.2)),
            (dark, rect(44.2, 22, 45.8, 27)),
        ]
    return draw(90, 56, shapes)


def chime():
    """A bell-like chime: three partials that ring out over 1.2 seconds, mono, 22050 Hz, 16 bits."""
    rate, seconds = 22050, 1.2
    frames = bytearray()
    for i in range(int(rate * seconds)):
        t = i / rate
        attack = min(1.0, t / 0.005)
        value = 0.0
        for frequency, level, decay in ((1318.5, 0.5, 3.0), (1975.5, 0.3, 4.5), (2637.0, 0.15, 6.0)):
            value += level * math.exp(-decay * t) * math.sin(2 * math.pi * frequency * t)
        frames += struct.pack("<h", int(round(attack * value * 0.8 * 32767)))
    return bytes(frames)


def write(relative, data):
    path = os.path.join(ASSETS, relative)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", path, len(data), "bytes")


def main():
    write(os.path.join("Textures", "scribe.png"), scribe())
    write(os.path.join("Textures", "quill.png"), quill())
    write(os.path.join("Textures", "chest.png"), chest(False))
    write(os.path.join("Textures", "chest_open.png"), chest(True))
    path = os.path.join(ASSETS, "Sounds", "chime.wav")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(22050)
        out.writeframes(chime())
    print("wrote", path, os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
