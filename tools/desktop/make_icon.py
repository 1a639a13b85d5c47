"""Draws the game's icon, a sheep on a meadow under a blue sky in a rounded
square, and writes assets/desktop/pasture.png (256 x 256, RGBA).

Shapes are signed distances sampled 4 x 4 per pixel, so the edges are smooth;
the PNG is written with zlib alone. The output is the same on every run."""
import math
import os
import struct
import zlib

SIZE = 256
SAMPLES = 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "desktop", "pasture.png")

SKY_TOP = (0.42, 0.72, 0.95)
SKY_LOW = (0.75, 0.90, 0.98)
GRASS = (0.36, 0.70, 0.25)
GRASS_DARK = (0.27, 0.56, 0.18)
WOOL = (0.99, 0.98, 0.94)
WOOL_SHADE = (0.86, 0.84, 0.78)
FACE = (0.20, 0.16, 0.15)
EYE = (1.0, 1.0, 1.0)
SUN = (1.0, 0.86, 0.35)


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def ellipse(x, y, cx, cy, rx, ry):
    # Near enough a distance for shapes this round.
    k = math.hypot((x - cx) / rx, (y - cy) / ry)
    return (k - 1.0) * min(rx, ry)


# The fleece: a cloud of overlapping puffs.
PUFFS = [(112, 150, 34), (146, 146, 36), (178, 152, 30), (128, 124, 30), (162, 120, 30),
         (100, 168, 26), (140, 176, 30), (176, 174, 26), (196, 136, 22)]


def shade(x, y):
    """The colour and coverage (0..1) of the icon at (x, y), y down."""
    if rounded_box(x, y, 128, 128, 124, 124, 44) > 0:
        return None
    t = y / SIZE
    col = tuple(SKY_TOP[i] + (SKY_LOW[i] - SKY_TOP[i]) * t for i in range(3))
    if circle(x, y, 200, 58, 24) < 0:
        col = SUN
    # Two hills, the far one darker.
    if ellipse(x, y, 60, 232, 150, 70) < 0:
        col = GRASS_DARK
    if ellipse(x, y, 190, 250, 170, 80) < 0:
        col = GRASS
    # Legs under the fleece.
    for lx in (114, 136, 160, 182):
        if rounded_box(x, y, lx, 198, 6, 20, 5) < 0:
            col = FACE
    wool = min(circle(x, y, px, py, r) for px, py, r in PUFFS)
    if wool < 0:
        # A little shade on the lower side of the fleece.
        col = WOOL_SHADE if y > 170 and wool > -8 else WOOL
    # The head, with ears and an eye.
    if ellipse(x, y, 78, 126, 14, 9) < 0 or ellipse(x, y, 112, 110, 12, 8) < 0:
        col = FACE
    if ellipse(x, y, 92, 138, 24, 30) < 0:
        col = FACE
    if circle(x, y, 98, 128, 5.5) < 0:
        col = EYE
    if circle(x, y, 99.5, 129, 2.6) < 0:
        col = FACE
    return col


def render():
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    if c is None:
                        continue
                    r += c[0]
                    g += c[1]
                    b += c[2]
                    a += 1.0
            n = SAMPLES * SAMPLES
            if a > 0:
                # Straight (not premultiplied) alpha, as PNG wants.
                row += bytes((round(255 * r / a), round(255 * g / a), round(255 * b / a), round(255 * a / n)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    raw = render()
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
