#!/usr/bin/python3
"""Writes the seven tool-button glyph strips into resources/glyphs/.

Each strip is a 32 x 16, 24-bit BMP of 1592 bytes: an olive background
(the transparent colour), the symbol in black on the left half, and on the
right half the same symbol in grey with a white edge one pixel to the lower
right (the disabled look). Run: /usr/bin/python3 resources/make_glyphs.py
"""
import os
import struct

OLIVE = (128, 128, 0)
BLACK = (0, 0, 0)
GREY = (127, 127, 127)
WHITE = (255, 255, 255)


def play():
    return {(x, y) for y in range(2, 14) for x in range(5, 5 + min(y - 2, 13 - y) + 1)}


def pause():
    return {(x, y) for y in range(3, 13) for x in (4, 5, 6, 9, 10, 11)}


def stop():
    return {(x, y) for y in range(4, 12) for x in range(4, 12)}


def before():
    bar = {(x, y) for y in range(3, 13) for x in (3, 4)}
    tri = {(x, y) for y in range(3, 13) for x in range(12 - min(y - 3, 12 - y), 13)}
    return bar | tri


def next_():
    return {(15 - x, y) for (x, y) in before()}


def repeat():
    loop = {(x, 5) for x in range(3, 11)} | {(x, 11) for x in range(3, 13)}
    loop |= {(3, y) for y in range(5, 12)} | {(12, y) for y in range(7, 12)}
    head = {(9, 3), (10, 4), (11, 5), (10, 6), (9, 7)}
    return loop | head


def random_():
    down = {(x, 3 + (x - 2) * 9 // 10) for x in range(2, 13)}
    up = {(x, 12 - (x - 2) * 9 // 10) for x in range(2, 13)}
    heads = {(11, 2), (12, 2), (13, 3), (12, 4), (11, 13), (12, 13), (13, 12), (12, 11)}
    return down | up | heads


SYMBOLS = {
    "PLAYBTN": play, "PAUSEBTN": pause, "STOPBTN": stop, "BEFOREBTN": before,
    "NEXTBTN": next_, "REPEAT": repeat, "RANDOM": random_,
}


def strip(points):
    pixels = [[OLIVE] * 32 for _ in range(16)]
    for (x, y) in points:
        pixels[y][x] = BLACK
    for (x, y) in points:  # the white edge first, the grey symbol over it
        if x + 1 < 16 and y + 1 < 16:
            pixels[y + 1][16 + x + 1] = WHITE
    for (x, y) in points:
        pixels[y][16 + x] = GREY
    return pixels


def bmp(pixels):
    data = b"".join(bytes((b, g, r)) for row in reversed(pixels) for (r, g, b) in row)
    header = b"BM" + struct.pack("<IHHI", 1592, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 16, 1, 24, 0, 0, 2834, 2834, 0, 0)
    out = header + info + data + b"\0\0"
    assert len(out) == 1592
    return out


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "glyphs")
    os.makedirs(folder, exist_ok=True)
    for name, symbol in SYMBOLS.items():
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bmp(strip(symbol())))


if __name__ == "__main__":
    main()
