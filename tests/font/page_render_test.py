#!/usr/bin/python3
"""Renders Listavo pages in headless Chromium and compares every character
cell of the listing with the glyph source.

    page_render_test.py LISTAVO-CLI glyphs.txt FONT.woff CHROMIUM

The program put on the page holds every PETSCII byte but the quote and zero
inside strings, so every screen code the converter can produce is drawn. The
pages are written by the command line (which also puts the WOFF beside them,
or, for the single-file page, inside it with no font file beside it), shown
at device scale factor 1, and each 8x8 cell (16x16 at double size) of
the screenshot is compared pixel by pixel with the glyph the machine would
show. A C64 program (load address $0801, found as such) must show the C64's
lower-case letters, which differ from the Plus/4's, and a page written with
standard characters must look exactly as one without. Exits 77 (skipped) only when Chromium cannot run at all.
"""

import base64
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

CLI, GLYPHS, WOFF, CHROMIUM = sys.argv[1:5]
SKIP = 77
WINDOW = (800, 600)


def read_glyph_source(path):
    glyphs = {}
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if l.strip() and not l.startswith(";")]
    for i in range(0, len(lines), 9):
        set_name, code = lines[i].split()[:2]
        glyphs[(set_name, int(code[1:], 16))] = [[c == "#" for c in row] for row in lines[i + 1:i + 9]]
    return glyphs


def glyph(glyphs, set_name, code):
    rows = glyphs[(set_name, code & 0x7F)]
    return [[p != (code >= 0x80) for p in row] for row in rows]


def screen_code(b):
    """The machine's screen code for a PETSCII byte printed in a string."""
    if b == 0xFF:
        return 0x5E
    if b == 0:
        return 0
    offset = (0x80, 0, -0x40, -0x20, 0x40, -0x40, -0x80, -0x80)[b >> 5]
    return (b + offset) & 0xFF


def test_program(address):
    """Lines 'n PRINT"<32 bytes>"' holding every byte 0x01..0xFF except the quote."""
    payload = [b for b in range(1, 256) if b != 0x22]
    chunks = [payload[i:i + 32] for i in range(0, len(payload), 32)]
    prg = bytearray(struct.pack("<H", address))
    listing = []
    for n, chunk in enumerate(chunks, 1):
        text = bytes([0x99, 0x22] + chunk + [0x22])
        address += 4 + len(text) + 1
        prg += struct.pack("<HH", address, n) + text + b"\0"
        listing.append(str(n).encode() + b" PRINT\"" + bytes(chunk) + b"\"")
    prg += b"\0\0"
    return bytes(prg), listing


def read_png(path):
    """(width, height, rows of grey values) from an 8-bit RGB/RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, f"unexpected PNG format {header}"
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([(line[i] * 299 + line[i + 1] * 587 + line[i + 2] * 114) // 1000 for i in range(0, stride, bpp)])
        prev = line
    return width, height, rows


def screenshot(page, png):
    profile = tempfile.mkdtemp(prefix="listavo-chromium-")
    try:
        cmd = [CHROMIUM, "--no-sandbox", "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={profile}", "--force-device-scale-factor=1", "--hide-scrollbars",
               f"--window-size={WINDOW[0]},{WINDOW[1]}", "--virtual-time-budget=3000",
               f"--screenshot={png}", "file://" + page]
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
        return run
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def find_origin(ink, expected_cells, scale):
    """Top-left pixel of the listing: where the first line's cells all match."""
    size = 8 * scale
    height, width = len(ink), len(ink[0])
    first = expected_cells[0][:6]
    for y0 in range(height - size + 1):
        for x0 in range(0, min(64, width - size * len(first))):
            if all(cell_matches(ink, x0 + i * size, y0, g, scale) for i, g in enumerate(first)):
                return x0, y0
    return None


def cell_matches(ink, x, y, g, scale):
    for r in range(8 * scale):
        row = ink[y + r]
        for c in range(8 * scale):
            if row[x + c] != g[r // scale][c // scale]:
                return False
    return True


def render_and_compare(workdir, glyphs, lower, scale, single=False, c64=False, standard=False):
    prg, listing = test_program(0x0801 if c64 else 0x1001)
    set_name = ("c64" if c64 else "") + ("lower" if lower else "upper")
    label = (f"{set_name} case, font-size {8 * scale}px" + (", font inside the page" if single else "")
             + (", standard characters" if standard else ""))
    name = f"allbytes-{set_name}-{scale}" + ("-single" if single else "") + ("-standard" if standard else "")
    src = os.path.join(workdir, name + ".prg")
    page = os.path.join(workdir, name, "page.html")
    os.makedirs(os.path.dirname(page))
    with open(src, "wb") as f:
        f.write(prg)
    args = [CLI, "--no-line-break", "--no-indented", "--no-links", "--no-syntax-highlighting",
            "--no-format", "--copy-font", "--lower-case" if lower else "--no-lower-case",
            "--double-size" if scale == 2 else "--no-double-size",
            "--single-file" if single else "--no-single-file",
            "--standard-characters" if standard else "--no-standard-characters", "-o", page, src]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"{' '.join(args)} failed: {run.stdout}{run.stderr}")
    fonts = glob.glob(os.path.join(os.path.dirname(page), "*.woff"))
    if single:
        assert not fonts, "a single-file page got a font file beside it"
        with open(WOFF, "rb") as a, open(page, encoding="utf-8") as b:
            carried = base64.b64encode(a.read()).decode()
            assert f'url("data:font/woff;base64,{carried}")' in b.read(), "the page does not carry the built WOFF"
    else:
        with open(WOFF, "rb") as a, open(fonts[0], "rb") as b:
            assert a.read() == b.read(), "the font beside the page is not the built WOFF"

    png = os.path.join(workdir, name + ".png")
    run = screenshot(page, png)
    if not os.path.exists(png):
        print(f"SKIP: Chromium produced no screenshot (exit {run.returncode}):\n{run.stderr[-2000:]}")
        sys.exit(SKIP)
    _, _, grey = read_png(png)
    ink = [[v < 128 for v in row] for row in grey]

    expected = [[glyph(glyphs, set_name, screen_code(b)) for b in line] for line in listing]
    origin = find_origin(ink, expected, scale)
    if origin is None:
        print(f"{label}: listing not found in the screenshot {png}")
        return 0, 0, 1
    x0, y0 = origin
    size = 8 * scale
    compared = equal = grey_pixels = 0
    for n, line in enumerate(expected):
        for i, g in enumerate(line):
            x, y = x0 + i * size, y0 + n * size
            compared += 1
            if cell_matches(ink, x, y, g, scale):
                equal += 1
            else:
                got = "\n".join("".join("#" if ink[y + r][x + c] else "." for c in range(size)) for r in range(size))
                print(f"{label}: line {n + 1}, column {i + 1} (byte ${listing[n][i]:02X}) differs:\n{got}")
            grey_pixels += sum(1 for r in range(size) for c in range(size) if 48 < grey[y + r][x + c] < 208)
    print(f"{label}: listing at ({x0},{y0}); cells compared: {compared}, equal: {equal}, "
          f"blurred pixels: {grey_pixels}")
    return compared, equal, grey_pixels


def main():
    if not CHROMIUM or not os.path.exists(CHROMIUM):
        print("SKIP: no chromium executable")
        sys.exit(SKIP)
    glyphs = read_glyph_source(GLYPHS)
    workdir = tempfile.mkdtemp(prefix="listavo-page-test-")
    total = [0, 0, 0]
    try:
        cases = ((False, 1, False, False, False), (True, 1, False, False, False), (False, 2, False, False, False),
                 (True, 2, True, False, False), (True, 1, False, True, False), (False, 1, False, True, False),
                 (False, 1, False, False, True), (True, 1, False, False, True), (True, 1, False, True, True))
        for lower, scale, single, c64, standard in cases:
            for k, v in enumerate(render_and_compare(workdir, glyphs, lower, scale, single, c64, standard)):
                total[k] += v
    finally:
        if total[0] == total[1] and not total[2]:
            shutil.rmtree(workdir, ignore_errors=True)
        else:
            print(f"screenshots kept in {workdir}")
    print(f"all pages: cells compared: {total[0]}, equal: {total[1]}, blurred pixels: {total[2]}")
    sys.exit(0 if total[0] and total[0] == total[1] and total[2] == 0 else 1)


if __name__ == "__main__":
    main()
