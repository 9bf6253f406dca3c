#!/usr/bin/env python3
"""Draws the scenery textures in assets/textures/ (RGBA PNG, standard library only).

- mud.png: the dirty look of the cleanable patch, brown blotches with darker speckles.
- tiles.png: its clean look, light paving tiles with grey joints (what the finger uncovers).
- water.png: ripples for the scrolling pond; repeats seamlessly in both directions.
"""
import math
import os
import random

from pngwrite import write_png

SIZE = 64


def png(path, pixels, w, h):
    write_png(path, [pixels[y * w * 4:(y + 1) * w * 4] for y in range(h)], w, h, 4)


def mud():
    rng = random.Random(5)
    blobs = [(rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(5, 14)) for _ in range(14)]
    pixels = bytearray(SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            wet = max(max(0.0, 1 - math.hypot(x - bx, y - by) / r) for bx, by, r in blobs)
            speck = rng.random() < 0.06
            r, g, b = 122 - 40 * wet, 86 - 30 * wet, 48 - 18 * wet
            if speck:
                r, g, b = r * 0.7, g * 0.7, b * 0.7
            i = (y * SIZE + x) * 4
            pixels[i:i + 4] = bytes((int(r), int(g), int(b), 255))
    return pixels


def tiles():
    pixels = bytearray(SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            joint = x % 16 in (0, 15) or y % 16 in (0, 15)
            shade = 236 if ((x // 16) + (y // 16)) % 2 == 0 else 222
            c = (150, 150, 160) if joint else (shade, shade, shade - 6)
            i = (y * SIZE + x) * 4
            pixels[i:i + 4] = bytes((*c, 255))
    return pixels


def water():
    pixels = bytearray(SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = 2 * math.pi * x / SIZE, 2 * math.pi * y / SIZE
            w = 0.5 + 0.25 * math.sin(2 * u + math.sin(v)) + 0.25 * math.sin(3 * v + 2 * math.cos(u))
            c = (int(40 + 60 * w), int(120 + 70 * w), int(190 + 55 * w))
            i = (y * SIZE + x) * 4
            pixels[i:i + 4] = bytes((*c, 255))
    return pixels


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")
    os.makedirs(out, exist_ok=True)
    for name, draw in [("mud", mud), ("tiles", tiles), ("water", water)]:
        png(os.path.join(out, f"{name}.png"), draw(), SIZE, SIZE)
    print("wrote", os.path.normpath(out), "(mud, tiles, water)")


if __name__ == "__main__":
    main()
