#!/usr/bin/env python3
"""Writes core/listing/dialect_rows.inc: the keyword rows of the BASIC versions
that petcat knows beyond the five written by hand in dialect_rows.cpp.

Every fact comes from running petcat, never from its source:
  petcat -help          the version names and titles
  petcat -k<version>    the version's keywords
  petcat -w<version>    the bytes it stores for each keyword
  petcat -<version>     how it lists each byte and each prefixed pair
A keyword's token is the byte (or pair) that petcat lists as that keyword, so
that our listing of a program equals petcat's.

usage: make_keyword_rows.py PETCAT > core/listing/dialect_rows.inc
"""
import os
import re
import subprocess
import sys
import tempfile

HAND = {'2', '3', '40', '70', 'simon'}  # rows kept in dialect_rows.cpp
COMMON_END = 0xCC                        # $80-$CB: BASIC 2.0's tokens
# Keywords followed by line numbers. petcat does not tell; these are the
# machines' own: BASIC 3.5 and its successors add RESTORE, ELSE, RESUME, TRAP.
JUMPS = ['GOTO', 'RUN', 'GOSUB', 'THEN']
JUMPS_35 = JUMPS + ['RESTORE', 'ELSE', 'RESUME', 'TRAP']
FAMILY_35 = {'10', '65', '71'}


def run(petcat, *args):
    r = subprocess.run([petcat, *args], capture_output=True)
    return (r.stdout + r.stderr).decode('latin-1')


def versions(petcat):
    out, on, found = run(petcat, '-help'), False, []
    for line in out.splitlines():
        s = line.strip()
        if s == 'Versions:':
            on = True
        elif on and s.startswith('Checksummers'):
            break
        elif on and s:
            key, _, title = s.partition('\t')
            found.append((key, title.strip()))
    return found


def keywords(petcat, v):
    lines = [l for l in run(petcat, '-k' + v).splitlines()[3:] if l.strip()]
    # Blank names stand for tokens petcat cannot name, as do all-star ones
    # past BASIC 2.0's; '~' is pi.
    return [w for l in lines for w in l.split('\t') if w.strip() and w != '~']


def program(lines, load=0x0801):
    out, addr = bytearray([load & 255, load >> 8]), load
    for n, body in enumerate(lines):
        addr += 4 + len(body) + 1
        out += bytes([addr & 255, addr >> 8, n & 255, n >> 8]) + bytes(body) + b'\0'
    return bytes(out + b'\0\0')


def lines_of(data):
    found, p = [], 2
    while p + 1 < len(data) and (data[p] | data[p + 1]):
        end = data.index(0, p + 4)
        found.append(data[p + 4:end])
        p = end + 1
    return found


def listed(petcat, v, lines):
    """petcat's text of each line, or None where it wrote none."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, 'p.prg')
        with open(path, 'wb') as f:
            f.write(program(lines))
        out = run(petcat, '-' + v, '-nh', '--', path)
    texts = {}
    for line in out.splitlines():
        m = re.match(r'^ *(\d+) (.*)$', line)
        if m:
            texts[int(m.group(1))] = m.group(2)
    return [texts.get(i) for i in range(len(lines))]


def tokenized(petcat, v, words):
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, 'in.txt'), os.path.join(d, 'out.prg')
        with open(src, 'w') as f:
            f.writelines(f'{10 + i} {w}\n' for i, w in enumerate(words))
        run(petcat, '-w' + v, '-o', dst, '--', src)
        with open(dst, 'rb') as f:
            return lines_of(f.read())


def crunch(word, order, table):
    """The first token in `order` whose keyword begins `word` (our tokenizer's rule)."""
    for code in order:
        if word.startswith(table[code]):
            return code, len(table[code])
    return None, 0


def row(petcat, v, title):
    words = keywords(petcat, v)
    stored = tokenized(petcat, v, words)
    wordset = {w.upper() for w in words}
    # A prefix is never a printable character of its own.
    prefixes = sorted({b[0] for b in stored if len(b) == 2 and not 0x20 <= b[0] < 0x60})
    table = {}
    for p in prefixes:
        for s, t in zip(range(1, 256), listed(petcat, v, [[p, s] for s in range(1, 256)])):
            if t and t.upper() in wordset:
                table[p << 8 | s] = t.upper()
    prefixes = sorted({c >> 8 for c in table})
    singles = [b for b in range(0x80, 0xFF) if b not in prefixes]
    for b, t in zip(singles, listed(petcat, v, [[b] for b in singles])):
        if t and t.upper() in wordset:
            table[b] = t.upper()
    for c in [c for c in table if c >= COMMON_END and not table[c].strip('*')]:
        del table[c]
    # Our tokenizer tries one-byte tokens in byte order, then the prefixed
    # ones (or those first), taking the first keyword that matches; where that
    # stores other bytes than petcat's writer, the token it stores is tried
    # earlier.
    ones = sorted(c for c in table if c < 0x100)
    pairs = sorted(c for c in table if c >= 0x100)

    def misses(order):
        found = []
        for w, b in zip(words, stored):
            want = int.from_bytes(b, 'big') if len(b) in (1, 2) else None
            got, n = crunch(w.upper(), order, table)
            if want in table and (got != want or n != len(w)):
                found.append((w, want))
        return found

    best = None
    for first in (False, True):
        default = pairs + ones if first else ones + pairs
        early = []
        for _ in range(8):
            missed = misses(early + [c for c in default if c not in early])
            if not missed:
                break
            early += [want for _, want in sorted(missed, key=lambda m: -len(m[0])) if want not in early]
        order = early + [c for c in default if c not in early]
        if best is None or len(misses(order)) < len(best[2]) or (len(misses(order)) == len(best[2]) and len(early) < len(best[1])):
            best = (first, early, misses(order))
    return {'key': v, 'title': title, 'table': table, 'prefixes': prefixes,
            'extensionsFirst': best[0], 'early': best[1], 'misses': [w for w, _ in best[2]],
            'untokenized': [w for w, b in zip(words, stored)
                            if int.from_bytes(b, 'big') not in table or table[int.from_bytes(b, 'big')] != w.upper()]}


def name_of(key, title):
    m = re.match(r'Basic v[\d.]+ with Basic v([\d.]+) extension', title)
    if m:
        return f'BASIC {m.group(1)} extension'
    m = re.match(r'Basic v[\d.]+ with (.*?) \(', title)
    if m:
        return m.group(1)
    m = re.match(r'Basic v([\d.]+) \(', title)
    return f'BASIC {m.group(1).removesuffix(".0") if m.group(1) in ("10.0", "65.0") else m.group(1)}'


def cpp_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def ident(key):
    return 'k' + ''.join(part.capitalize() for part in re.split(r'[^0-9a-zA-Z]', key)) + 'V'


def emit(rows, common):
    out = ['// Generated by tools/dialects/make_keyword_rows.py from petcat\'s own',
           '// outputs (its keyword lists, and how it stores and lists each token).',
           '// Do not edit: run the script again. Included by dialect_rows.cpp.', '']
    entries = []
    for r in rows:
        t, name = r['table'], ident(r['key'])
        top = max([c for c in t if c < 0x100], default=0x7F)
        shares = all(t.get(b) == common.get(b) for b in range(0x80, COMMON_END))
        start = COMMON_END if shares else 0x80
        out.append(f'// {r["title"]}')
        parts = ['kCommon'] if shares else []
        if top >= start:
            texts = [cpp_string(t.get(b, '')) for b in range(start, top + 1)]
            out.append(f'constexpr std::string_view {name}[] = {{{", ".join(texts)}}};')
            parts.append(name)
        out.append(f'constexpr std::span<const std::string_view> {name}Singles[] = {{{", ".join(parts)}}};')
        holes = [f'0x{p:02X}' for p in r['prefixes'] if start <= p <= top]
        if holes:
            out.append(f'constexpr std::uint8_t {name}Holes[] = {{{", ".join(holes)}}};')
        exts = []
        for p in r['prefixes']:
            seconds = sorted(c & 0xFF for c in t if c >> 8 == p)
            texts = [cpp_string(t.get(p << 8 | s, '')) for s in range(seconds[0], seconds[-1] + 1)]
            out.append(f'constexpr std::string_view {name}{p:02X}[] = {{{", ".join(texts)}}};')
            exts.append(f'{{0x{p:02X}, 0x{seconds[0]:02X}, {name}{p:02X}}}')
        if exts:
            out.append(f'constexpr DialectRow::Extension {name}Extensions[] = {{{", ".join(exts)}}};')
        jumps = JUMPS_35 if r['key'] in FAMILY_35 else JUMPS
        codes = sorted(c for c in t if t[c] in jumps)
        out.append(f'constexpr TokenCode {name}Jumps[] = {{{", ".join(f"0x{c:X}" for c in codes)}}};')
        early = list(dict.fromkeys(r['early']))
        if early:
            out.append(f'constexpr TokenCode {name}Early[] = {{{", ".join(f"0x{c:X}" for c in early)}}};')
        out.append('')
        entries.append(f'    {{{cpp_string(r["key"])}, {cpp_string(name_of(r["key"], r["title"]))}, {name}Singles, '
                       f'{name + "Holes" if holes else "{}"}, {name + "Extensions" if exts else "{}"}, {name}Jumps, '
                       f'{"true" if r["extensionsFirst"] else "false"}, {name + "Early" if early else "{}"}}},')
    out.append('constexpr DialectRow kGeneratedRows[] = {')
    out += entries
    out.append('};')
    return '\n'.join(out) + '\n'


def main():
    petcat = sys.argv[1] if len(sys.argv) > 1 else 'petcat'
    base = row(petcat, '2', '')['table']
    common = {b: base[b] for b in range(0x80, COMMON_END)}
    rows = [row(petcat, v, title) for v, title in versions(petcat) if v not in HAND]
    for r in rows:
        if r['misses'] or r['untokenized']:
            print(f'{r["key"]}: our tokenizer differs from petcat -w on {r["misses"]}; '
                  f'petcat -w leaves untokenized {r["untokenized"]}', file=sys.stderr)
    sys.stdout.write(emit(rows, common))


if __name__ == '__main__':
    main()
