// Test programs built in place: tokenized lines, linked as the machine keeps them.

export function hex(text) {
  return text.trim().split(/\s+/).filter(Boolean).map((h) => parseInt(h, 16));
}

// lines: [number, [text bytes]]; returns the .prg bytes (load address first).
export function program(lines, loadAddress = 0x1001) {
  const out = [loadAddress & 0xff, loadAddress >> 8];
  let address = loadAddress;
  for (const [number, text] of lines) {
    address += 4 + text.length + 1;
    out.push(address & 0xff, address >> 8, number & 0xff, number >> 8, ...text, 0);
  }
  out.push(0, 0);
  return Uint8Array.from(out);
}

// Dense lines with strings, control codes, remarks and jumps.
const DENSE_KINDS = [
    hex('99 22 93 1C 48 45 4C 4C 4F 12 A6 B0 DE FF 22 3A 89 31 30 30'),
    hex('8B 41 B2 31 A7 8D 32 30 30 3A 8F 20 43 48 45 43 4B 20 22 49 54 22'),
    hex('91 58 89 31 30 2C 32 30 2C 33 30 3A A1 F9 41 24'),
    hex('81 49 B2 31 A4 31 30 A9 32 3A 97 35 33 32 38 30 2C 49 3A 82'),
    hex('CB A4 31 30 30 30 3A D7 35 30 30 3A D6 31 30'),
];

// Exactly 60671 bytes (the largest file accepted) of dense lines; the same
// program the native benchmark uses.
export function largestDenseProgram() {
  const target = 60671;
  const kinds = DENSE_KINDS;
  const lines = [];
  let size = 4;
  let number = 0;
  for (let k = 0; ; ++k) {
    const t = kinds[k % kinds.length];
    if (size + 5 + t.length + 5 + 1 > target) break;
    lines.push([number++, t]);
    size += 5 + t.length;
  }
  const filler = [0x8f];
  while (size + 5 + filler.length < target) filler.push(0x2a);
  lines.push([number, filler]);
  const prg = program(lines);
  if (prg.length !== target) throw new Error('dense program has the wrong size');
  return prg;
}

// `count` lines 0, 1, 2, ... of the dense program's kinds and one long
// enough to break in the preview: jumps to lines there and not there,
// strings, colours, graphics and remarks.
export function manyLines(count) {
  const kinds = [...DENSE_KINDS, [0x99, 0x22, ...Array.from({ length: 90 }, (_, i) => 0x41 + (i % 26)), 0x22]];
  return program(Array.from({ length: count }, (_, n) => [n, kinds[n % kinds.length]]));
}

// Lines 'n PRINT"<32 bytes>"' holding every byte 0x01..0xFF but the quote.
export function allBytesProgram() {
  const payload = [];
  for (let b = 1; b < 256; ++b) if (b !== 0x22) payload.push(b);
  const lines = [];
  for (let i = 0; i < payload.length; i += 32) lines.push([lines.length + 1, [0x99, 0x22, ...payload.slice(i, i + 32), 0x22]]);
  return program(lines);
}

// Programs every page test converts, by file name.
export const goodPrograms = {
  'jumps.prg': program([
    [10, hex('99 22 93 1C 48 49 12 A6 22 3A 89 31 30')],               // PRINT"{CLR}{RED}HI{RVS}▒":GOTO10
    [20, hex('8B 41 B2 31 A7 8D 31 30 3A 8F 20 22 41 89 22')],          // IFA=1THENGOSUB10:REM "A GOTO"
    [300, hex('91 58 89 31 30 2C 32 30 2C 39 39 39 39 39')],            // ONXGOTO10,20,99999
    [64000, hex('CB A4 31 30 30 30 3A D7 35 30 30 3A D6 31 30 3A FF')], // GO TO1000:TRAP500:RESUME10:π
  ]),
  'all bytes.prg': allBytesProgram(),
  'Grüße & <Ärger>.prg': program([[1, hex('99 22 C1 C2 C3 22')]], 0x0801),
};

// Files the converter refuses, with the texts the command line prints.
export const badPrograms = [
  { name: 'short.prg', bytes: Uint8Array.of(1, 16, 0), message: 'Too short file to be a valid BASIC program.', kind: 'error' },
  { name: 'empty.prg', bytes: Uint8Array.of(1, 16, 0, 0), message: 'Empty program.', kind: 'information' },
  { name: 'noise.prg', bytes: Uint8Array.of(1, 16, 0xff, 0xff, 1, 2, 3, 4, 5, 6), message: 'Not a valid BASIC program.', kind: 'error' },
  {
    name: 'order.prg',
    bytes: program([[20, hex('99')], [10, hex('99')]]),
    message: 'Error in line numbering.',
    kind: 'error',
  },
  { name: 'huge.prg', bytes: new Uint8Array(70000), message: 'This program would be too large for a Plus/4!', kind: 'error' },
];

// ---- images ------------------------------------------------------------------

function petsciiName(text, pad) {
  const out = new Array(16).fill(pad);
  for (let i = 0; i < Math.min(16, text.length); ++i) out[i] = text.charCodeAt(i);
  return out;
}

// Disks are made by cc1541 in the tests; tapes and PC64 files here.

// A tape image holding one program.
export function t64(tapeName, name, prg) {
  const header = new Uint8Array(64 + 32);
  header.set(Array.from('C64 tape image file', (c) => c.charCodeAt(0)));
  header.set([1, 1, 1, 0, 1, 0], 0x20);
  header.set(petsciiName(tapeName, 0x20).concat(new Array(8).fill(0x20)), 0x28);
  const start = prg[0] | (prg[1] << 8);
  const end = start + prg.length - 2;
  header.set([1, 0x82, start & 0xff, start >> 8, end & 0xff, end >> 8, 0, 0, 96, 0, 0, 0], 64);
  header.set(petsciiName(name, 0x20), 64 + 16);
  const out = new Uint8Array(header.length + prg.length - 2);
  out.set(header);
  out.set(prg.slice(2), header.length);
  return out;
}

// A PC64 file (.p00) holding one program.
export function p00(name, prg) {
  const out = new Uint8Array(26 + prg.length);
  out.set(Array.from('C64File', (c) => c.charCodeAt(0)));
  out.set(petsciiName(name, 0), 8);
  out.set(prg, 26);
  return out;
}
