#!/usr/bin/env python3
"""Draws the window's icon from app/desktop/listavo.svg into a Windows .ico.

The picture is nothing but filled, axis-aligned rectangles, so it is drawn
here at each icon size rather than by a general SVG renderer.
Usage: make_icon.py IN.svg OUT.ico
"""
import struct
import sys
import xml.etree.ElementTree as ET

SIZES = (16, 24, 32, 48, 64, 256)


def rectangles(svg_path):
    root = ET.parse(svg_path).getroot()
    view = [float(v) for v in root.get("viewBox", "0 0 64 64").split()]
    found = []

    def walk(node, fill):
        fill = node.get("fill", fill)
        if node.tag.endswith("rect"):
            box = [float(node.get(k, "0")) for k in ("x", "y", "width", "height")]
            colour = node.get("fill", fill).lstrip("#")
            found.append((box, tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))))
        for child in node:
            walk(child, fill)

    walk(root, "#000000")
    return view[2], found


def draw(width, rects, size):
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    k = size / width
    for (x, y, w, h), (r, g, b) in rects:
        for row in range(round(y * k), min(size, round((y + h) * k))):
            for col in range(round(x * k), min(size, round((x + w) * k))):
                pixels[row][col] = (b, g, r, 255)
    return pixels


def bmp_entry(pixels):
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = b"".join(bytes(c for px in pixels[row] for c in px) for row in reversed(range(size)))
    mask_row = ((size + 31) // 32) * 4
    return header + body + bytes(mask_row * size)


def main(svg_path, ico_path):
    width, rects = rectangles(svg_path)
    images = [bmp_entry(draw(width, rects, s)) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(SIZES))
    offset = 6 + 16 * len(SIZES)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(ico_path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(*sys.argv[1:3])
