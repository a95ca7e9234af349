#!/usr/bin/python3
"""Builds the Listavo PETSCII font (TrueType and WOFF 1.0) from glyphs.txt.

    /usr/bin/python3 tools/font/build_font.py GLYPHS.txt STANDARD.inc OUT.ttf OUT.woff

STANDARD.inc is the core's table of standard characters
(core/charmap/standard_characters.inc): each glyph it names is also put at
its standard code point, so that pages written with those look the same.

One em is one 8x8 character cell: 1024 units per em, one pixel = 128 units,
every advance one em, ascent 896 + descent 128 = one em and no line gap. So at
font-size 8px (or 16px) with an equal line-height, every pixel edge falls on a
whole CSS pixel and rows of text touch as they do on the machine's screen.
"""

import os
import re
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.misc.timeTools import timestampFromString
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.O_S_2f_2 import Panose

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyph_source  # noqa: E402

FAMILY = "Listavo PETSCII"
PS_NAME = "ListavoPETSCII-Regular"
VERSION = "1.000"
EM = 1024
PIXEL = 128
ASCENT = 896
DESCENT = 128
# Fixed, so that the same glyph source always gives the same bytes.
TIMESTAMP = timestampFromString("Thu Jan  1 00:00:00 2026")

COPYRIGHT = ("Copyright 2026 The Listavo Developers. Glyph shapes derived from Sixtyfour, "
             "Copyright 2019 The Homecomputer Fonts Project Authors (Jens Kutilek).")
LICENSE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://openfontlicense.org")
LICENSE_URL = "https://openfontlicense.org"

# The C64's upper-case set is the Plus/4's cell for cell, so its pages use the
# Plus/4's code points and it needs no block of its own.
PUA_BASE = {"upper": 0xEE00, "lower": 0xEF00, "c64lower": 0xED00}
SHARED_SETS = {"c64upper": "upper"}


def ascii_map():
    """Characters the pages write as themselves, with the glyph that draws each:
    (set, screen code). Digits, blank and punctuation look the same in both sets."""
    m = {0x20 + i: ("upper", 0x20 + i) for i in range(0x20)}  # blank .. '?'
    m[ord("@")] = ("upper", 0x00)
    m[ord("[")] = ("upper", 0x1B)
    m[ord("]")] = ("upper", 0x1D)
    for i in range(26):
        m[ord("A") + i] = ("upper", 0x01 + i)
        m[ord("a") + i] = ("lower", 0x01 + i)
    m[0x00A3] = ("upper", 0x1C)  # pound
    m[0x00A0] = ("upper", 0x20)  # pages write "&nbsp;" for blanks
    return m


def standard_characters(path):
    """{(set, screen code): code point} from the core's table, whose rows read
    '{0xSC, 0xUPPER, 0xLOWER},'; 0 for none."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.fullmatch(r"\{0x([0-9A-F]{2}), (0x[0-9A-F]+|0), (0x[0-9A-F]+|0)\},", line.strip())
            if not m:
                if line.strip() and not line.startswith("//"):
                    raise SystemExit(f"{path}: unexpected line {line.strip()!r}")
                continue
            code = int(m.group(1), 16)
            for set_name, cp in (("upper", m.group(2)), ("lower", m.group(3)), ("c64lower", m.group(3))):
                if int(cp, 16):
                    table[(set_name, code)] = int(cp, 16)
    return table


def monospaced_panose():
    p = Panose()
    for field in ("bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast", "bStrokeVariation",
                  "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(p, field, 0)
    p.bFamilyType, p.bProportion = 2, 9  # Latin text, monospaced
    return p


def contours(glyph):
    """The set pixels as the outline of their union: closed loops of grid
    points (x right, y up, in pixels, baseline at y = 1), clockwise around
    ink and counter-clockwise around holes, with no two loops overlapping."""
    size = glyph_source.SIZE
    ink = {(c, size - 1 - r) for r in range(size) for c in range(size) if glyph[r][c]}  # (x, y) of bottom-left
    edges = set()
    for x, y in ink:
        # Clockwise square, ink on the right of each edge.
        for e in (((x, y + 1), (x + 1, y + 1)), ((x + 1, y + 1), (x + 1, y)),
                  ((x + 1, y), (x, y)), ((x, y), (x, y + 1))):
            reverse = (e[1], e[0])
            if reverse in edges:
                edges.remove(reverse)  # shared with a neighbour: inside the union
            else:
                edges.add(e)
    outgoing = {}
    for a, b in edges:
        outgoing.setdefault(a, []).append(b)

    def turn(prev, here, nxt):  # > 0 for a left turn, < 0 for a right turn
        return ((here[0] - prev[0]) * (nxt[1] - here[1]) - (here[1] - prev[1]) * (nxt[0] - here[0]))

    loops = []
    while outgoing:
        start = min(outgoing)
        loop = [start]
        prev, here = None, start
        while True:
            choices = outgoing[here]
            # Two ways on only where pixels touch at a corner: turn right, which
            # keeps each pixel's own loop and lets the loops meet at that point only.
            nxt = min(choices, key=lambda n: turn(prev, here, n)) if prev and len(choices) > 1 else choices[0]
            choices.remove(nxt)
            if not choices:
                del outgoing[here]
            prev, here = here, nxt
            if here == start:
                break
            loop.append(here)
        # Drop points in the middle of straight runs.
        simple = [p for i, p in enumerate(loop) if turn(loop[i - 1], p, loop[(i + 1) % len(loop)]) != 0]
        loops.append(simple)
    return loops


def draw(glyph):
    pen = TTGlyphPen(None)
    for loop in contours(glyph):
        points = [(x * PIXEL, y * PIXEL - DESCENT) for x, y in loop]
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def notdef():
    """A hollow box, so that a missing character shows as such."""
    box = tuple(tuple(r in (0, 6) and c < 7 or c in (0, 6) and r < 7 for c in range(8)) for r in range(8))
    return draw(box)


def build(glyphs_path, standard_path, ttf_path, woff_path):
    stored = glyph_source.read(glyphs_path)
    for own, shared in SHARED_SETS.items():
        if any(stored[(own, c)] != stored[(shared, c)] for c in range(0x80)):
            raise SystemExit(f"{glyphs_path}: {own} differs from {shared}, whose code points its pages use")
    # One glyph per distinct bitmap, named after the first code point that shows it.
    names_by_bitmap = {}
    cmap = {}
    order = [".notdef"]
    outlines = {".notdef": notdef()}
    for set_name in PUA_BASE:
        for code, bitmap in enumerate(glyph_source.full_set(stored, set_name)):
            cp = PUA_BASE[set_name] + code
            name = names_by_bitmap.get(bitmap)
            if name is None:
                name = names_by_bitmap[bitmap] = f"uni{cp:04X}"
                order.append(name)
                outlines[name] = draw(bitmap)
            cmap[cp] = name
    for cp, (set_name, code) in ascii_map().items():
        cmap[cp] = cmap[PUA_BASE[set_name] + code]
    for (set_name, code), cp in standard_characters(standard_path).items():
        glyph = cmap[PUA_BASE[set_name] + code]
        if cmap.setdefault(cp, glyph) != glyph:
            raise SystemExit(f"{standard_path}: U+{cp:04X} would draw two glyphs ({set_name} ${code:02X})")

    fb = FontBuilder(EM, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(outlines)
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({n: (EM, getattr(glyf[n], "xMin", 0)) for n in order})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{VERSION};NONE;{PS_NAME}",
        "fullName": FAMILY,
        "version": f"Version {VERSION}",
        "psName": PS_NAME,
        "licenseDescription": LICENSE,
        "licenseInfoURL": LICENSE_URL,
    }, windows=True, mac=False)
    fb.setupOS2(
        version=4, achVendID="NONE", xAvgCharWidth=EM, usWeightClass=400, usWidthClass=5,
        fsType=0,  # installable: the OFL allows embedding
        fsSelection=0x0040 | 0x0080,  # REGULAR, USE_TYPO_METRICS
        sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
        usWinAscent=ASCENT, usWinDescent=DESCENT,
        sxHeight=ASCENT - 2 * PIXEL, sCapHeight=ASCENT,  # lower-case letters start two rows down
        ulCodePageRange1=1, ulCodePageRange2=0,
        panose=monospaced_panose(),
    )
    fb.setupPost(isFixedPitch=1, underlinePosition=-DESCENT // 2, underlineThickness=PIXEL)
    fb.setupHead(unitsPerEm=EM, created=TIMESTAMP, modified=TIMESTAMP, fontRevision=float(VERSION))
    fb.setupMaxp()
    gasp = newTable("gasp")
    gasp.gaspRange = {0xFFFF: 0x000A}  # smooth, no grid fitting: the outlines already sit on the grid
    fb.font["gasp"] = gasp
    fb.font["OS/2"].recalcUnicodeRanges(fb.font)

    fb.save(ttf_path)
    fb.font.flavor = "woff"
    fb.save(woff_path)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    build(*sys.argv[1:])
