#!/usr/bin/env python3
"""Draws the UI sprites in assets/sprites/ (RGBA PNG, standard library only).

- arrow.png: the screen-edge pointer, a white arrow head pointing right (+x) with soft edges,
  tinted by the game with each bot's colour.
- star.png: a five-pointed star, white (tinted gold where it is shown).
- coin.png: a round coin, white with a darker rim (tinted; the reward's dollars and the score's icon).
"""
import math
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


def shape(inside, colour_at=None):
    """A SIZE x SIZE white sprite covering what `inside(x, y)` accepts, 4 x 4 supersampled;
    `colour_at(x, y)` may shade the covered pixels (0..255 grey)."""
    pixels = bytearray(SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            coverage = sum(inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) for sy in range(4) for sx in range(4))
            grey = colour_at(x + 0.5, y + 0.5) if colour_at else 255
            i = (y * SIZE + x) * 4
            pixels[i:i + 4] = bytes((grey, grey, grey, coverage * 255 // 16))
    return pixels


def star():
    c = SIZE / 2
    outer, inner = SIZE * 0.48, SIZE * 0.2
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + k * math.pi / 5
        points.append((c + r * math.cos(a), c - r * math.sin(a)))  # rows run top to bottom

    def inside(x, y):  # even-odd rule over the star's outline
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return shape(inside)


def coin():
    c, r = SIZE / 2, SIZE * 0.47
    return shape(lambda x, y: math.hypot(x - c, y - c) <= r,
                 lambda x, y: 200 if math.hypot(x - c, y - c) > r * 0.8 else 255)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")
    os.makedirs(out, exist_ok=True)
    for name, pixels in (("arrow", arrow()), ("star", star()), ("coin", coin())):
        png(os.path.join(out, f"{name}.png"), pixels, SIZE, SIZE)
        print("wrote", os.path.normpath(os.path.join(out, f"{name}.png")))


if __name__ == "__main__":
    main()
