#!/usr/bin/env python3
"""Draws Folioset's two pointer files, HAND-M.CUR (the hand over the picture buttons) and
drag.ico (the mark shown while an item of the document list is dragged), as Windows cursor and
icon files: one 32 x 32 image, 32-bit colour with alpha plus the 1-bit AND mask that older
readers use. Run it from anywhere; it writes beside itself."""

import os
import struct

SIDE = 32

# X black, o white, . transparent.
HAND = [
    "......XX..........",
    ".....XooX.........",
    ".....XooX.........",
    ".....XooX.........",
    ".....XooX.........",
    ".....XooXXX.......",
    ".....XooXooXXX....",
    ".....XooXooXooXX..",
    ".XX..XooXooXooXoX.",
    "XooX.XooooooooXoX.",
    "XoooXXoooooooooooX",
    ".XooXooooooooooooX",
    "..XoXooooooooooooX",
    "..XooooooooooooooX",
    "...XoooooooooooooX",
    "...XooooooooooooX.",
    "....XoooooooooooX.",
    "....XooooooooooX..",
    ".....XoooooooooX..",
    ".....XoooooooooX..",
    ".....XXXXXXXXXXX..",
]
HAND_AT = (4, 1)
# The tip of the pointing finger.
HAND_HOTSPOT = (HAND_AT[0] + 6, HAND_AT[1])

DRAG = [
    "........X........",
    ".......XoX.......",
    "......XoooX......",
    ".....XoooooX.....",
    "....XoooooooX....",
    "...XoooooooooX...",
    "..XXXXXoooXXXXX..",
    "......XoooX......",
    "......XoooX......",
    "......XoooX......",
    "XoXoXoXoooXoXoXoX",
    "o.....XoooX.....o",
    "X.....XoooX.....X",
    "o.....XoooX.....o",
    "X.....XoooX.....X",
    "o.....XoooX.....o",
    "X.....XoooX.....X",
    "o.....XoooX.....o",
    "XoXoXoXoooXoXoXoX",
    "......XoooX......",
    "......XoooX......",
    "......XoooX......",
    "..XXXXXoooXXXXX..",
    "...XoooooooooX...",
    "....XoooooooX....",
    ".....XoooooX.....",
    "......XoooX......",
    ".......XoX.......",
    "........X........",
]
# Centred, since an icon used as a pointer points with its middle.
DRAG_AT = (8, 2)

COLOURS = {"X": (0, 0, 0, 255), "o": (255, 255, 255, 255), ".": (0, 0, 0, 0)}


def canvas(art, at):
    width = len(art[0])
    assert all(len(row) == width for row in art), "ragged picture"
    pixels = [["."] * SIDE for _ in range(SIDE)]
    for y, row in enumerate(art):
        for x, cell in enumerate(row):
            pixels[at[1] + y][at[0] + x] = cell
    return pixels


def image_data(pixels):
    header = struct.pack("<IiiHHIIiiII", 40, SIDE, 2 * SIDE, 1, 32, 0,
                         SIDE * SIDE * 4 + SIDE * 4, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    for row in reversed(pixels):  # bottom row first
        bits = 0
        for cell in row:
            red, green, blue, alpha = COLOURS[cell]
            colour += bytes((blue, green, red, alpha))
            bits = (bits << 1) | (1 if alpha == 0 else 0)
        mask += struct.pack(">I", bits)  # 32 pixels: one padded row of the mask
    return header + bytes(colour) + bytes(mask)


def write(path, kind, pixels, hotspot):
    data = image_data(pixels)
    if kind == 2:
        fields = hotspot  # a cursor's entry holds its hot spot
    else:
        fields = (1, 32)  # an icon's holds planes and bits per pixel
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", SIDE, SIDE, 0, 0, fields[0], fields[1], len(data), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, "HAND-M.CUR"), 2, canvas(HAND, HAND_AT), HAND_HOTSPOT)
    write(os.path.join(here, "drag.ico"), 1, canvas(DRAG, DRAG_AT), None)


if __name__ == "__main__":
    main()
