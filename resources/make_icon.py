#!/usr/bin/python3
"""Draws the program's icon into resources/icons/.

One artwork, a gold pair of beamed notes over a green hill on a blue tile,
is described once as shapes on a 64 x 64 canvas and written as:
- org.ondrel.tonegrove.svg, the scalable icon;
- <n>.png for n in SIZES, drawn here by sampling each pixel (8 x 8 points up to 48 pixels, 3 x 3 above); the
  16 and 32 pixel images (the window icon) use a palette of 16 colours.
Only the standard library is used. Run: /usr/bin/python3 resources/make_icon.py
"""
import math
import os
import struct
import zlib

APP_ID = "org.ondrel.tonegrove"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PALETTE_SIZES = (16, 32)
CANVAS = 64

TILE = (0x23, 0x40, 0x7A)
HILL = (0x3F, 0x9A, 0x4F)
NOTE = (0xF4, 0xC4, 0x30)
OUTLINE = (0x14, 0x24, 0x45)

# Shapes, bottom to top. Each has an SVG form and a point test on the
# canvas; a shape may be clipped by the tile.
RECT = (3, 3, 58, 58, 12)  # x, y, width, height, corner radius
HILL_CIRCLE = (32, 96, 46)  # cx, cy, r
HEADS = ((22, 47), (45, 41))  # centres of the note heads
HEAD_RX, HEAD_RY, HEAD_ANGLE = 7.5, 5.2, -22
STEMS = ((27.4, 31.0, 15, 46), (50.4, 54.0, 9, 40))  # x0, x1, y0, y1
BEAM = ((27.4, 15), (54.0, 9), (54.0, 17), (27.4, 23))


def in_tile(x, y):
    rx, ry, w, h, r = RECT
    if not (rx <= x <= rx + w and ry <= y <= ry + h):
        return False
    cx = min(max(x, rx + r), rx + w - r)
    cy = min(max(y, ry + r), ry + h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_tile_edge(x, y):
    """The tile's outline, a band 1.5 units wide inside its border."""
    rx, ry, w, h, r = RECT
    inner = (rx + 1.5, ry + 1.5, w - 3, h - 3, r - 1.5)
    ix, iy, iw, ih, ir = inner
    if not in_tile(x, y):
        return False
    if not (ix <= x <= ix + iw and iy <= y <= iy + ih):
        return True
    cx = min(max(x, ix + ir), ix + iw - ir)
    cy = min(max(y, iy + ir), iy + ih - ir)
    return (x - cx) ** 2 + (y - cy) ** 2 > ir * ir


def in_hill(x, y):
    cx, cy, r = HILL_CIRCLE
    return in_tile(x, y) and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def in_note(x, y):
    a = math.radians(-HEAD_ANGLE)
    for hx, hy in HEADS:
        dx, dy = x - hx, y - hy
        u = dx * math.cos(a) - dy * math.sin(a)
        v = dx * math.sin(a) + dy * math.cos(a)
        if (u / HEAD_RX) ** 2 + (v / HEAD_RY) ** 2 <= 1:
            return True
    for x0, x1, y0, y1 in STEMS:
        if x0 <= x <= x1 and y0 <= y <= y1:
            return True
    return in_polygon(x, y, BEAM)


LAYERS = ((in_tile, TILE), (in_hill, HILL), (in_tile_edge, OUTLINE), (in_note, NOTE))


def colour_at(x, y):
    """The colour of the topmost shape at a canvas point, or None."""
    found = None
    for test, colour in LAYERS:
        if test(x, y):
            found = colour
    return found


def render(size, samples=8):
    """RGBA rows: each pixel the average of samples x samples points."""
    rows = []
    step = CANVAS / size / samples
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px * samples + sx + 0.5) * step, (py * samples + sy + 0.5) * step)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = samples * samples
            row.append((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def mix(c0, c1, t):
    return tuple(round(c0[i] + (c1[i] - c0[i]) * t) for i in range(3))


def palette():
    """Transparent, the four colours, and the blends of each neighbouring
    pair at a third and two thirds: 16 entries."""
    colours = [TILE, HILL, OUTLINE, NOTE]
    pairs = ((TILE, NOTE), (HILL, NOTE), (TILE, HILL), (OUTLINE, TILE), (OUTLINE, NOTE))
    for c0, c1 in pairs:
        colours += [mix(c0, c1, 1 / 3), mix(c0, c1, 2 / 3)]
    colours.append(mix(OUTLINE, HILL, 0.5))
    return [(0, 0, 0, 0)] + [c + (255,) for c in colours]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_rgba(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def png_palette(rows):
    """A 4-bit indexed PNG: half-covered pixels are opaque, the colour is the
    nearest of the palette."""
    pal = palette()
    size = len(rows)

    def index(px):
        if px[3] < 128:
            return 0
        return min(range(1, len(pal)),
                   key=lambda i: sum((pal[i][k] - px[k]) ** 2 for k in range(3)))

    raw = b""
    for row in rows:
        idx = [index(px) for px in row] + [0]
        raw += b"\0" + bytes((idx[i] << 4) | idx[i + 1] for i in range(0, size, 2))
    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)
    plte = bytes(v for c in pal for v in c[:3])
    trns = bytes(c[3] for c in pal)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
            chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hexc(c):
    return "#%02x%02x%02x" % c


def svg():
    rx, ry, w, h, r = RECT
    cx, cy, cr = HILL_CIRCLE
    heads = "\n".join(
        f'    <ellipse cx="{x}" cy="{y}" rx="{HEAD_RX}" ry="{HEAD_RY}" '
        f'transform="rotate({HEAD_ANGLE} {x} {y})"/>' for x, y in HEADS)
    stems = "\n".join(f'    <rect x="{x0}" y="{y0}" width="{x1 - x0:.1f}" height="{y1 - y0}"/>'
                      for x0, x1, y0, y1 in STEMS)
    beam = " ".join(f"{x},{y}" for x, y in BEAM)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <defs>
    <clipPath id="tile">
      <rect x="{rx}" y="{ry}" width="{w}" height="{h}" rx="{r}"/>
    </clipPath>
  </defs>
  <rect x="{rx}" y="{ry}" width="{w}" height="{h}" rx="{r}" fill="{hexc(TILE)}"/>
  <circle cx="{cx}" cy="{cy}" r="{cr}" fill="{hexc(HILL)}" clip-path="url(#tile)"/>
  <rect x="{rx + 0.75}" y="{ry + 0.75}" width="{w - 1.5}" height="{h - 1.5}" rx="{r - 0.75}"
        fill="none" stroke="{hexc(OUTLINE)}" stroke-width="1.5"/>
  <g fill="{hexc(NOTE)}">
{heads}
{stems}
    <polygon points="{beam}"/>
  </g>
</svg>
"""


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, APP_ID + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    for size in SIZES:
        rows = render(size, 8 if size <= 48 else 3)
        data = png_palette(rows) if size in PALETTE_SIZES else png_rgba(rows)
        with open(os.path.join(out, f"{size}.png"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
