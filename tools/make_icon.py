#!/usr/bin/env python3
"""Draws the game's desktop icon, packaging/arena.png (256 x 256 RGBA, standard library only).

A rounded green square (the arena's grass) with a big round character in the middle and a
smaller one beside it, each with a light rim, so the icon reads at 32 pixels as well.
"""
import math
import os

from pngwrite import write_png

SIZE = 256
SAMPLES = 4  # per axis, for soft edges

GRASS = (84, 170, 72)
GRASS_DARK = (58, 128, 52)
BIG = (228, 64, 47)
SMALL = (52, 120, 220)
RIM = (255, 255, 255)


def rounded_square(px, py, margin=8.0, radius=48.0):
    """True inside the icon's rounded square."""
    lo, hi = margin + radius, SIZE - margin - radius
    dx = max(lo - px, 0.0, px - hi)
    dy = max(lo - py, 0.0, py - hi)
    return dx * dx + dy * dy <= radius * radius


def colour_at(px, py):
    """The colour of one sample point, or None outside the icon."""
    if not rounded_square(px, py):
        return None
    for cx, cy, r, body in ((150.0, 140.0, 70.0, BIG), (74.0, 92.0, 38.0, SMALL)):
        d = math.hypot(px - cx, py - cy)
        if d <= r:
            return body if d <= r - 8.0 else RIM
    # A few stripes of mown grass.
    return GRASS if int((px + py) / 32.0) % 2 == 0 else GRASS_DARK


def icon():
    rows = []
    for y in range(SIZE):
        row = bytearray(SIZE * 4)
        for x in range(SIZE):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            i = x * 4
            if a:
                row[i:i + 4] = bytes((r // a, g // a, b // a, a * 255 // (SAMPLES * SAMPLES)))
        rows.append(row)
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "arena.png")
    write_png(out, icon(), SIZE, SIZE, 4)
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
