#!/usr/bin/python3
"""Writes the tool-button glyph strips into resources/glyphs/.

Each strip NAME.bmp is a 32 x 16, 24-bit BMP of 1592 bytes: an olive
background (the transparent colour), the symbol in black on the left half,
and on the right half the same symbol in grey with a white edge one pixel
to the lower right (the disabled look). NAME@2x.bmp is the same strip drawn
at twice the resolution (64 x 32) for screens with a device pixel ratio of 2.

The symbols are drawn from shapes on a 16 x 16 grid (pixel centres at whole
numbers): filled polygons and strokes one grid pixel wide. Every pixel is
either symbol or background, so the program can recolour the symbol by its
exact black.

FOLDER.bmp and DOCUMENT.bmp (and their @2x strips) are the pictures of the
folder and file buttons: fixed pictures in the 16 standard colours, on a
fuchsia background (the transparent colour), with the same disabled look
made from their dark pixels. The program shows them as they are.

Run: /usr/bin/python3 resources/make_glyphs.py [--show]
(--show prints the 16 px symbols as text.)
"""
import math
import os
import struct
import sys

OLIVE = (128, 128, 0)
BLACK = (0, 0, 0)
GREY = (127, 127, 127)
WHITE = (255, 255, 255)
GRID = 16


def seg_distance(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside(p, polygon):
    """Even-odd rule; points on an edge count as inside."""
    px, py = p
    n = len(polygon)
    for i in range(n):
        if seg_distance(p, polygon[i], polygon[(i + 1) % n]) < 1e-6:
            return True
    hit = False
    for i in range(n):
        (x1, y1), (x2, y2) = polygon[i], polygon[(i + 1) % n]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


class Shape:
    """Filled polygons and strokes (polylines one grid pixel wide)."""

    def __init__(self):
        self.polygons = []
        self.strokes = []

    def fill(self, *points):
        self.polygons.append(points)
        return self

    def line(self, *points):
        self.strokes.append(points)
        return self

    def rect(self, x0, y0, x1, y1):  # whole grid pixels x0..x1, y0..y1
        return self.fill((x0, y0), (x1, y0), (x1, y1), (x0, y1))

    def covers(self, p):
        if any(inside(p, poly) for poly in self.polygons):
            return True
        return any(seg_distance(p, a, b) <= 0.5 + 1e-6
                   for stroke in self.strokes for a, b in zip(stroke, stroke[1:]))

    def pixels(self, scale):
        """The pixels of the symbol at scale 1 (16 px) or 2 (32 px)."""
        size = GRID * scale
        out = set()
        for y in range(size):
            for x in range(size):
                centre = ((x + 0.5) / scale - 0.5, (y + 0.5) / scale - 0.5)
                if self.covers(centre):
                    out.add((x, y))
        return out


def play():
    return Shape().fill((5, 2), (5, 13), (10.5, 7.5))


def pause():
    return Shape().rect(4, 3, 6, 12).rect(9, 3, 11, 12)


def stop():
    return Shape().rect(4, 4, 11, 11)


def before():
    return Shape().rect(3, 3, 4, 12).fill((12, 3), (12, 12), (7.5, 7.5))


def next_():
    return Shape().rect(11, 3, 12, 12).fill((3, 3), (3, 12), (7.5, 7.5))


def repeat():
    """Repeat one track: a loop of two arrows around a "1"."""
    s = Shape()
    s.line((2, 8), (2, 3), (10, 3)).fill((10, 1), (10, 5), (12, 3))
    s.line((13, 7), (13, 12), (5, 12)).fill((5, 10), (5, 14), (3, 12))
    s.line((8, 5), (8, 10)).line((7, 6), (7, 6)).line((7, 10), (9, 10))
    return s


def random_():
    """Shuffle: two paths that cross and leave to the right as arrows."""
    s = Shape()
    s.line((1, 4), (4, 4), (11, 11), (12, 11)).fill((12, 9), (12, 13), (14, 11))
    s.line((1, 11), (4, 11), (11, 4), (12, 4)).fill((12, 2), (12, 6), (14, 4))
    return s


SYMBOLS = {
    "PLAYBTN": play, "PAUSEBTN": pause, "STOPBTN": stop, "BEFOREBTN": before,
    "NEXTBTN": next_, "REPEAT": repeat, "RANDOM": random_,
}


FUCHSIA = (255, 0, 255)
YELLOW = (255, 255, 0)
SILVER = (192, 192, 192)
NAVY = (0, 0, 128)
DARK = (BLACK, OLIVE, GREY, NAVY)  # what the disabled half keeps


def outline(polygon):
    return Shape().line(*polygon, polygon[0])


def folder():
    """An open folder: the back with its tab, the front flap leaning out."""
    back = ((1, 3), (5, 3), (6, 4), (12, 4), (12, 13), (1, 13))
    flap = ((3, 7), (15, 7), (13, 13), (1, 13))
    return [(Shape().fill(*back), OLIVE), (outline(back), BLACK),
            (Shape().fill(*flap), YELLOW), (outline(flap), BLACK)]


def document():
    """A page with its top right corner folded and lines of text."""
    page = ((3, 1), (10, 1), (13, 4), (13, 14), (3, 14))
    layers = [(Shape().fill(*page), WHITE), (outline(page), BLACK),
              (Shape().fill((10, 1), (10, 4), (13, 4)), SILVER),
              (outline(((10, 1), (10, 4), (13, 4))), BLACK)]
    for y in (6, 8, 10, 12):
        layers.append((Shape().line((5, y), (11, y)), NAVY))
    return layers


PICTURES = {"FOLDER": folder, "DOCUMENT": document}


def picture_strip(layers, scale):
    size = GRID * scale
    pixels = [[FUCHSIA] * (2 * size) for _ in range(size)]
    for shape, colour in layers:
        for (x, y) in shape.pixels(scale):
            pixels[y][x] = colour
    dark = [(x, y) for y in range(size) for x in range(size) if pixels[y][x] in DARK]
    for (x, y) in dark:
        if x + scale < size and y + scale < size:
            pixels[y + scale][size + x + scale] = WHITE
    for (x, y) in dark:
        pixels[y][size + x] = GREY
    return pixels


def strip(points, scale):
    size = GRID * scale
    pixels = [[OLIVE] * (2 * size) for _ in range(size)]
    for (x, y) in points:
        pixels[y][x] = BLACK
    for (x, y) in points:  # the white edge first, the grey symbol over it
        if x + scale < size and y + scale < size:
            pixels[y + scale][size + x + scale] = WHITE
    for (x, y) in points:
        pixels[y][size + x] = GREY
    return pixels


def bmp(pixels):
    height, width = len(pixels), len(pixels[0])
    row_bytes = width * 3  # a multiple of four for both sizes
    data = b"".join(bytes((b, g, r)) for row in reversed(pixels) for (r, g, b) in row)
    size = 54 + row_bytes * height + 2
    header = b"BM" + struct.pack("<IHHI", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2834, 2834, 0, 0)
    return header + info + data + b"\0\0"


def show(name, points):
    print(name)
    for y in range(GRID):
        print("".join("#" if (x, y) in points else "." for x in range(GRID)))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "glyphs")
    os.makedirs(folder, exist_ok=True)
    for name, symbol in SYMBOLS.items():
        shape = symbol()
        small = shape.pixels(1)
        if "--show" in sys.argv:
            show(name, small)
        out = bmp(strip(small, 1))
        assert len(out) == 1592
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(out)
        with open(os.path.join(folder, name + "@2x.bmp"), "wb") as f:
            f.write(bmp(strip(shape.pixels(2), 2)))
    for name, picture in PICTURES.items():
        layers = picture()
        for scale, suffix in ((1, ""), (2, "@2x")):
            pixels = picture_strip(layers, scale)
            if "--show" in sys.argv and scale == 1:
                print(name)
                for row in pixels:
                    print("".join("." if c == FUCHSIA else "#" if c == BLACK else "o" if c == OLIVE
                                  else "y" if c == YELLOW else "w" if c == WHITE else "-" if c == NAVY
                                  else "s" if c == SILVER else "g" for c in row[:GRID]))
            with open(os.path.join(folder, name + suffix + ".bmp"), "wb") as f:
                f.write(bmp(pixels))


if __name__ == "__main__":
    main()
