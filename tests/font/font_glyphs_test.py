#!/usr/bin/python3
"""Checks the built Listavo PETSCII font against its glyph source.

    font_glyphs_test.py FONT.ttf FONT.woff glyphs.txt standard_characters.inc

Every one of the 768 private-use glyphs (the Plus/4's two sets and the C64's
lower-case set) is rasterised at the pixel centres of
its 8x8 cell with a winding-number test written here (not the build's code)
and compared with the glyph source, $80-$FF with the inverse of $00-$7F. The
outlines must also be the clean union of the pixel squares: whole-pixel
coordinates, and signed area exactly the inked area, which fails for
overlapping contours, wrong winding or slivers. Each standard character the
core's table names draws the glyph of its screen code, and the box drawing and
block elements among them have the shape Unicode gives them.
"""

import re
import sys
import unittest

from fontTools.ttLib import TTFont

FONT, WOFF, GLYPHS, STANDARD = sys.argv[1:5]
del sys.argv[1:5]

EM, PIXEL, ASCENT, DESCENT = 1024, 128, 896, 128


def read_glyph_source(path):
    """Independent reader of glyphs.txt: {(set, code): 8 strings of '#'/'.'}."""
    glyphs, lines = {}, []
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if l.strip() and not l.startswith(";")]
    for i in range(0, len(lines), 9):
        set_name, code = lines[i].split()[:2]
        glyphs[(set_name, int(code[1:], 16))] = lines[i + 1:i + 9]
    return glyphs


def read_standard_table(path):
    """{(set, screen code): code point} from the rows '{0xSC, 0xUPPER, 0xLOWER},'."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for m in re.finditer(r"^\{0x([0-9A-F]{2}), (0x[0-9A-F]+|0), (0x[0-9A-F]+|0)\},$", f.read(), re.M):
            for set_name, cp in (("upper", m[2]), ("lower", m[3]), ("c64lower", m[3])):
                if int(cp, 16):
                    table[(set_name, int(m[1], 16))] = int(cp, 16)
    return table


def block(rows, cols):
    """A glyph inked exactly in the given rows and columns."""
    return ["".join("#" if r in rows and c in cols else "." for c in range(8)) for r in range(8)]


# Block elements whose shape Unicode fixes to whole eighths or halves.
BLOCKS = {
    0x2584: block(range(4, 8), range(8)), 0x258C: block(range(8), range(4)),
    0x2594: block([0], range(8)), 0x2581: block([7], range(8)),
    0x2596: block(range(4, 8), range(4)), 0x2597: block(range(4, 8), range(4, 8)),
    0x2598: block(range(4), range(4)), 0x259D: block(range(4), range(4, 8)),
}
# Box drawing: the sides each line reaches (up, down, left, right).
BOX = {0x2500: "lr", 0x2502: "ud", 0x250C: "dr", 0x2510: "dl", 0x2514: "ur", 0x2518: "ul",
       0x251C: "udr", 0x2524: "udl", 0x252C: "dlr", 0x2534: "ulr", 0x253C: "udlr"}


def expected(glyphs, set_name, code):
    rows = glyphs[(set_name, code & 0x7F)]
    if code >= 0x80:
        rows = ["".join("#" if c == "." else "." for c in row) for row in rows]
    return rows


def contours_of(font, glyph_name):
    g = font["glyf"][glyph_name]
    if g.numberOfContours == 0:
        return []
    assert not g.isComposite(), glyph_name
    coords, ends, flags = g.getCoordinates(font["glyf"])
    assert all(f & 1 for f in flags), f"{glyph_name}: off-curve points in a pixel outline"
    out, start = [], 0
    for end in ends:
        out.append(list(coords[start:end + 1]))
        start = end + 1
    return out


def winding(contours, x, y):
    w = 0
    for pts in contours:
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if y0 <= y < y1 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) > 0:
                w += 1
            elif y1 <= y < y0 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) < 0:
                w -= 1
    return w


def rasterise(contours):
    rows = []
    for r in range(8):
        y = ASCENT - PIXEL * r - PIXEL // 2
        rows.append("".join("#" if winding(contours, PIXEL * c + PIXEL // 2, y) else "." for c in range(8)))
    return rows


def misplaced_edges(contours, rows):
    """Unit edges of the outline that do not have ink on their right and clear
    cells on their left: edges between two inked pixels (pixels drawn as
    separate squares, which leave seams) or edges running the wrong way."""
    def ink(col, row):
        return 0 <= col < 8 and 0 <= row < 8 and rows[row][col] == "#"
    bad = []
    for pts in contours:
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            dx, dy = (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0)
            for k in range(max(abs(x1 - x0), abs(y1 - y0)) // PIXEL):
                # Cell coordinates of the unit edge's start, rows counted from the top.
                gx, gy = (x0 + k * dx * PIXEL) // PIXEL, (ASCENT - (y0 + k * dy * PIXEL)) // PIXEL
                if dx == 1:
                    right, left = ink(gx, gy), ink(gx, gy - 1)  # rightward: ink below
                elif dx == -1:
                    right, left = ink(gx - 1, gy - 1), ink(gx - 1, gy)
                elif dy == 1:
                    right, left = ink(gx, gy - 1), ink(gx - 1, gy - 1)  # upward: ink to the right
                else:
                    right, left = ink(gx - 1, gy), ink(gx, gy)
                if not right or left:
                    bad.append((x0 + k * dx * PIXEL, y0 + k * dy * PIXEL, dx, dy))
    return bad


def signed_area(contours):
    # TrueType outer contours run clockwise: negate the shoelace sum so ink counts positive.
    return -sum(x0 * y1 - x1 * y0 for pts in contours for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])) / 2


class FontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(FONT)
        cls.cmap = cls.font.getBestCmap()
        cls.glyphs = read_glyph_source(GLYPHS)

    def test_every_private_use_glyph_matches_the_source_pixel_for_pixel(self):
        compared, wrong = 0, []
        for base, set_name in ((0xEE00, "upper"), (0xEF00, "lower"), (0xED00, "c64lower")):
            for code in range(256):
                name = self.cmap.get(base + code)
                self.assertIsNotNone(name, f"U+{base + code:04X} missing from cmap")
                contours = contours_of(self.font, name)
                want = expected(self.glyphs, set_name, code)
                compared += 1
                if rasterise(contours) != want:
                    wrong.append(f"U+{base + code:04X}")
                    continue
                self.assertEqual(misplaced_edges(contours, want), [], f"U+{base + code:04X}")
                ink = sum(row.count("#") for row in want)
                self.assertEqual(signed_area(contours), ink * PIXEL * PIXEL,
                                 f"U+{base + code:04X}: outline is not the plain union of its pixels")
                for pts in contours:
                    for x, y in pts:
                        self.assertTrue(x % PIXEL == 0 and (y + DESCENT) % PIXEL == 0, f"U+{base + code:04X}: ({x},{y})")
                        self.assertTrue(0 <= x <= EM and -DESCENT <= y <= ASCENT)
        print(f"glyphs compared: {compared}, equal: {compared - len(wrong)}")
        self.assertEqual(wrong, [])

    def test_characters_written_as_themselves_share_the_screen_code_glyphs(self):
        plain = {0x20 + i: 0xEE20 + i for i in range(0x20)}
        plain.update({ord("@"): 0xEE00, ord("["): 0xEE1B, ord("]"): 0xEE1D, 0xA3: 0xEE1C, 0xA0: 0xEE20})
        plain.update({ord("A") + i: 0xEE01 + i for i in range(26)})
        plain.update({ord("a") + i: 0xEF01 + i for i in range(26)})
        for cp, pua in plain.items():
            self.assertEqual(self.cmap.get(cp), self.cmap[pua], f"U+{cp:04X}")
        pua = {cp for cp in self.cmap if 0xED00 <= cp <= 0xEFFF}
        self.assertEqual(len(pua), 768)
        standard = set(read_standard_table(STANDARD).values())
        self.assertEqual(set(self.cmap), pua | set(plain) | standard, "unexpected code points in cmap")
        print(f"cmap entries: {len(self.cmap)}")

    def test_c64_pages_find_the_c64_glyphs_where_they_share_code_points(self):
        # A C64 page writes the upper-case set with the Plus/4's code points, and
        # in lower case everything but the letters a-z as plain characters.
        for code in range(0x80):
            self.assertEqual(self.glyphs[("c64upper", code)], self.glyphs[("upper", code)], f"c64upper ${code:02X}")
        plain = {0x20 + i: 0x20 + i for i in range(0x20)}
        plain.update({ord("@"): 0x00, ord("["): 0x1B, ord("]"): 0x1D, 0xA3: 0x1C, 0xA0: 0x20})
        plain.update({ord("A") + i: 0x41 + i for i in range(26)})
        for cp, code in plain.items():
            got = rasterise(contours_of(self.font, self.cmap[cp]))
            self.assertEqual(got, expected(self.glyphs, "c64lower", code), f"U+{cp:04X} in a C64 lower-case page")

    def test_standard_characters_draw_their_screen_codes_glyph(self):
        table = read_standard_table(STANDARD)
        self.assertGreater(len(table), 100)
        for (set_name, code), cp in table.items():
            self.assertIn(cp, self.cmap, f"U+{cp:04X}")
            self.assertEqual(rasterise(contours_of(self.font, self.cmap[cp])), expected(self.glyphs, set_name, code),
                             f"U+{cp:04X} for {set_name} ${code:02X}")

    def test_standard_characters_have_the_shapes_unicode_gives_them(self):
        by_cp = {cp: expected(self.glyphs, s, c) for (s, c), cp in read_standard_table(STANDARD).items()}
        for cp, want in BLOCKS.items():
            self.assertEqual(by_cp.get(cp), want, f"U+{cp:04X}")
        for cp, sides in BOX.items():
            g = by_cp.get(cp)
            self.assertIsNotNone(g, f"U+{cp:04X}")
            reached = {"u": g[0][3] == "#", "d": g[7][3] == "#", "l": g[3][0] == "#", "r": g[3][7] == "#"}
            self.assertEqual({s for s, on in reached.items() if on}, set(sides), f"U+{cp:04X}")

    def test_c64_lower_case_letters_are_the_c64s_not_the_plus4s(self):
        # A few of the C64 character ROM's lower-case letters, as bytes a row
        # (top first, leftmost pixel in the high bit); the Plus/4 draws these
        # taller or otherwise.
        rom = {0x02: "00 60 60 7C 66 66 7C 00", 0x04: "00 06 06 3E 66 66 3E 00",
               0x06: "00 0E 18 3E 18 18 18 00", 0x14: "00 18 7E 18 18 18 0E 00"}
        for code, rows in rom.items():
            want = ["".join("#" if int(b, 16) & (0x80 >> c) else "." for c in range(8)) for b in rows.split()]
            self.assertEqual(self.glyphs[("c64lower", code)], want, f"c64lower ${code:02X}")
            self.assertNotEqual(self.glyphs[("lower", code)], want, f"lower ${code:02X}")
            self.assertEqual(rasterise(contours_of(self.font, self.cmap[0xED00 + code])), want)

    def test_cell_metrics_make_every_pixel_a_whole_css_pixel(self):
        f = self.font
        self.assertEqual(f["head"].unitsPerEm, EM)
        self.assertEqual({adv for adv, _ in f["hmtx"].metrics.values()}, {EM})
        self.assertEqual((f["hhea"].ascent, f["hhea"].descent, f["hhea"].lineGap), (ASCENT, -DESCENT, 0))
        os2 = f["OS/2"]
        self.assertEqual((os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap), (ASCENT, -DESCENT, 0))
        self.assertEqual((os2.usWinAscent, os2.usWinDescent), (ASCENT, DESCENT))
        self.assertTrue(os2.fsSelection & 0x80, "USE_TYPO_METRICS not set")
        self.assertEqual(f["post"].isFixedPitch, 1)
        self.assertGreaterEqual(f["head"].yMin, -DESCENT)
        self.assertLessEqual(f["head"].yMax, ASCENT)

    def test_names_and_licence(self):
        name = self.font["name"]
        self.assertEqual(name.getDebugName(1), "Listavo PETSCII")
        self.assertEqual(name.getDebugName(6), "ListavoPETSCII-Regular")
        self.assertIn("Open Font License", name.getDebugName(13))
        self.assertIn("Homecomputer Fonts Project Authors", name.getDebugName(0))

    def test_woff_holds_exactly_the_truetype_tables(self):
        woff = TTFont(WOFF)
        self.assertEqual(woff.flavor, "woff")
        with open(WOFF, "rb") as f:
            self.assertEqual(f.read(4), b"wOFF")
        self.assertEqual(sorted(woff.reader.keys()), sorted(self.font.reader.keys()))
        for tag in self.font.reader.keys():
            self.assertEqual(woff.reader[tag], self.font.reader[tag], tag)


if __name__ == "__main__":
    unittest.main(verbosity=2)
