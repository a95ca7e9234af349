"""Reading and writing resources/font/glyphs.txt, the reviewable glyph source.

The file holds the 8x8 glyph of every screen code $00-$7F of the Plus/4's two
character sets and of the C64's two as ASCII art ('#' = pixel set, '.' = clear, top row first):

    upper $01 A
    ...##...
    (seven more rows)

Lines starting with ';' and blank lines are ignored. Anything after the screen
code on a header line is a reader's hint only. Screen codes $80-$FF are not
stored: the machine draws them as the pixel inverse of the code $80 below.
"""

from __future__ import annotations

# Upper-case/graphics set and lower-case set of the Plus/4, then of the C64.
SETS = ("upper", "lower", "c64upper", "c64lower")
SIZE = 8

Glyph = tuple  # 8 rows, each a tuple of 8 bools (True = pixel set)


class GlyphSourceError(ValueError):
    pass


def parse_rows(rows: list[str], where: str) -> Glyph:
    if len(rows) != SIZE:
        raise GlyphSourceError(f"{where}: expected {SIZE} rows, got {len(rows)}")
    glyph = []
    for row in rows:
        if len(row) != SIZE or set(row) - {"#", "."}:
            raise GlyphSourceError(f"{where}: bad row {row!r}")
        glyph.append(tuple(c == "#" for c in row))
    return tuple(glyph)


def read(path: str) -> dict[tuple[str, int], Glyph]:
    """Returns {(set name, screen code): glyph} for the stored glyphs, 128 a set."""
    glyphs: dict[tuple[str, int], Glyph] = {}
    with open(path, encoding="utf-8") as f:
        lines = [(n, l.rstrip("\n")) for n, l in enumerate(f, 1)]
    lines = [(n, l) for n, l in lines if l.strip() and not l.startswith(";")]
    i = 0
    while i < len(lines):
        n, header = lines[i]
        parts = header.split()
        if len(parts) < 2 or parts[0] not in SETS or not parts[1].startswith("$"):
            raise GlyphSourceError(f"{path}:{n}: expected a header like 'upper $41', got {header!r}")
        code = int(parts[1][1:], 16)
        if not 0 <= code < 0x80:
            raise GlyphSourceError(f"{path}:{n}: screen code {parts[1]} outside $00-$7F")
        key = (parts[0], code)
        if key in glyphs:
            raise GlyphSourceError(f"{path}:{n}: {parts[0]} {parts[1]} given twice")
        glyphs[key] = parse_rows([l for _, l in lines[i + 1:i + 1 + SIZE]], f"{path}:{n}")
        i += 1 + SIZE
    missing = [f"{s} ${c:02X}" for s in SETS for c in range(0x80) if (s, c) not in glyphs]
    if missing:
        raise GlyphSourceError(f"{path}: missing glyphs: {', '.join(missing[:8])}")
    return glyphs


def full_set(glyphs: dict[tuple[str, int], Glyph], set_name: str) -> list[Glyph]:
    """All 256 glyphs of one set, $80-$FF derived as the inverse of $00-$7F."""
    low = [glyphs[(set_name, c)] for c in range(0x80)]
    high = [tuple(tuple(not p for p in row) for row in g) for g in low]
    return low + high


def hint(set_name: str, code: int) -> str:
    """What the glyph shows, where a plain character says it."""
    if code == 0x00:
        return "@"
    upper = set_name.endswith("upper")
    if 0x01 <= code <= 0x1A:
        return chr(code + (0x40 if upper else 0x60))
    specials = {0x1B: "[", 0x1C: "pound", 0x1D: "]", 0x1E: "up-arrow", 0x1F: "left-arrow", 0x20: "blank"}
    if code in specials:
        return specials[code]
    if 0x21 <= code <= 0x3F:
        return chr(code)
    if not upper and 0x41 <= code <= 0x5A:
        return chr(code)
    return ""


def write(path: str, glyphs: dict[tuple[str, int], Glyph], preamble: str) -> None:
    out = [f"; {l}".rstrip() for l in preamble.splitlines()]
    for s in SETS:
        for c in range(0x80):
            out.append("")
            out.append(f"{s} ${c:02X} {hint(s, c)}".rstrip())
            out.extend("".join("#" if p else "." for p in row) for row in glyphs[(s, c)])
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
