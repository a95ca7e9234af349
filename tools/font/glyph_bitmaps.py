#!/usr/bin/python3
"""Writes the glyph source as the bitmaps the picture renderer draws with.

    glyph_bitmaps.py glyphs.txt OUT.bin

OUT.bin holds, for each character set in glyph_source.SETS order, the 128
stored glyphs in screen-code order, 8 bytes each, top row first, the leftmost
pixel in the high bit. The inverse codes $80-$FF are left to the renderer.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyph_source  # noqa: E402


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    source, out = sys.argv[1:]
    glyphs = glyph_source.read(source)
    data = bytearray()
    for set_name in glyph_source.SETS:
        for code in range(0x80):
            for row in glyphs[(set_name, code)]:
                data.append(sum(0x80 >> i for i, on in enumerate(row) if on))
    with open(out + ".tmp", "wb") as f:
        f.write(data)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
