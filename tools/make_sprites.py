#!/usr/bin/env python3
"""Draws the UI sprites in assets/sprites/ (RGBA PNG, standard library only).

- arrow.png: the screen-edge pointer, a white arrow head pointing right (+x) with soft edges,
  tinted by the game with each bot's colour.
"""
import os

from pngwrite import write_png

SIZE = 64


def png(path, pixels, w, h):
    write_png(path, [pixels[y * w * 4:(y + 1) * w * 4] for y in range(h)], w, h, 4)


def arrow():
    # A chevron-tipped arrow head: tip at the right, notch at the left.
    pixels = bytearray(SIZE * SIZE * 4)
    tip, back, notch, half = 58.0, 8.0, 22.0, 26.0
    for y in range(SIZE):
        for x in range(SIZE):
            coverage = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    dy = abs(py - SIZE / 2)
                    # inside the triangle tip-back, and right of the notch's V
                    inside = px <= tip and dy <= half * (tip - px) / (tip - back) and px >= back + (notch - back) * (1 - dy / half)
                    coverage += inside
            a = coverage * 255 // 16
            i = (y * SIZE + x) * 4
            pixels[i:i + 4] = bytes((255, 255, 255, a))
    return pixels


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "arrow.png"), arrow(), SIZE, SIZE)
    print("wrote", os.path.normpath(os.path.join(out, "arrow.png")))


if __name__ == "__main__":
    main()
