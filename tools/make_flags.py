#!/usr/bin/env python3
"""Draws the flag images in assets/flags/ from the countries' flag layouts.

Each flag is described by its geometry (stripes, crosses, discs) and official colours, and
rendered at 96 x 64 pixels into a PNG written with the standard library only. Run it again
after changing a layout; the game loads the PNGs, not this script.
"""
import os

from pngwrite import write_png

W, H = 96, 64


def rgb(hex_colour):
    hex_colour = hex_colour.lstrip("#")
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))


def horizontal(*colours):
    n = len(colours)
    return lambda x, y: colours[min(n - 1, y * n // H)]


def vertical(*colours):
    n = len(colours)
    return lambda x, y: colours[min(n - 1, x * n // W)]


def nordic(field, cross, inner=None, arm=10, inner_arm=0):
    # The vertical arm sits at 3/8 of the width, as on the Nordic crosses.
    cx, cy = W * 3 // 8, H // 2

    def paint(x, y):
        if inner is not None and (abs(x - cx) < inner_arm // 2 or abs(y - cy) < inner_arm // 2):
            return inner
        if abs(x - cx) < arm // 2 or abs(y - cy) < arm // 2:
            return cross
        return field
    return paint


def disc(field, colour, radius, cx=W // 2, cy=H // 2):
    return lambda x, y: colour if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 else field


def greek_cross(field, cross):
    # A centred cross whose arms are a fifth of the height wide (the square-flag layout, widened).
    cx, cy, arm, reach = W // 2, H // 2, H // 5, H * 3 // 10

    def paint(x, y):
        in_v = abs(x - cx) <= arm // 2 and abs(y - cy) <= reach
        in_h = abs(y - cy) <= arm // 2 and abs(x - cx) <= reach
        return cross if in_v or in_h else field
    return paint


RED, WHITE = rgb("#D52B1E"), rgb("#FFFFFF")
FLAGS = {
    "france": vertical(rgb("#002395"), WHITE, rgb("#ED2939")),
    "italy": vertical(rgb("#009246"), WHITE, rgb("#CE2B37")),
    "ireland": vertical(rgb("#169B62"), WHITE, rgb("#FF883E")),
    "belgium": vertical(rgb("#000000"), rgb("#FAE042"), rgb("#ED2939")),
    "germany": horizontal(rgb("#000000"), rgb("#DD0000"), rgb("#FFCE00")),
    "netherlands": horizontal(rgb("#AE1C28"), WHITE, rgb("#21468B")),
    "austria": horizontal(rgb("#ED2939"), WHITE, rgb("#ED2939")),
    "hungary": horizontal(rgb("#CE2939"), WHITE, rgb("#477050")),
    "bulgaria": horizontal(WHITE, rgb("#00966E"), rgb("#D62612")),
    "estonia": horizontal(rgb("#0072CE"), rgb("#000000"), WHITE),
    "lithuania": horizontal(rgb("#FDB913"), rgb("#006A44"), rgb("#C1272D")),
    "poland": horizontal(WHITE, rgb("#DC143C")),
    "ukraine": horizontal(rgb("#0057B7"), rgb("#FFD700")),
    "japan": disc(WHITE, rgb("#BC002D"), H * 3 // 10),
    "bangladesh": disc(rgb("#006A4E"), rgb("#F42A41"), H // 3, cx=W * 9 // 20),
    "sweden": nordic(rgb("#006AA7"), rgb("#FECC00")),
    "denmark": nordic(rgb("#C8102E"), WHITE),
    "finland": nordic(WHITE, rgb("#002F6C"), arm=14),
    "norway": nordic(rgb("#BA0C2F"), WHITE, rgb("#00205B"), arm=14, inner_arm=6),
    "switzerland": greek_cross(RED, WHITE),
}


def png(path, paint):
    write_png(path, [bytes(c for x in range(W) for c in paint(x, y)) for y in range(H)], W, H, 3)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "flags")
    os.makedirs(out, exist_ok=True)
    for name, paint in FLAGS.items():
        png(os.path.join(out, name + ".png"), paint)
    print(f"wrote {len(FLAGS)} flags to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
