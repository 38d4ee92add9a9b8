#!/usr/bin/env python3
"""Writes BPanel/src/BuiltInFontData.cpp: the glyph tables of the five
built-in LCD-button fonts.

The 8x8 and 8x16 tables come from the VGA console fonts (PSF) of Debian's
console-setup-linux package, mapped to code page 437 through the fonts'
Unicode tables. The 7x6, 9x12 and 5x5 (Latin-1) fonts are drawn below; in
the 5x5 font a letter with a mark shows its base letter.

The package is needed only to run this script, never to build. To rerun it:

    apt-get download console-setup-linux && dpkg-deb -x console-setup-linux_*.deb pkg
    python3 BPanel/tools/make_fonts.py --fonts pkg/usr/share/consolefonts \\
        --out BPanel/src/BuiltInFontData.cpp

(--fonts defaults to /usr/share/consolefonts, where the installed package
keeps them.) The script checks the sizes, the blank codes and every sample
glyph the driver documents, and stops on any difference.
"""

import argparse
import gzip
import os
import struct
import sys
import unicodedata

# ---------------------------------------------------------------------------
# PSF fonts


class PsfFont:
    def __init__(self, path):
        self.name = os.path.basename(path)
        data = gzip.open(path).read() if path.endswith('.gz') else open(path, 'rb').read()
        self.glyphs, self.width, self.height, self.unicode = self._parse(data)

    @staticmethod
    def _parse(data):
        unicode = {}
        if data[:2] == b'\x36\x04':  # PSF 1
            mode, size = data[2], data[3]
            count = 512 if mode & 1 else 256
            glyphs = [data[4 + i * size:4 + (i + 1) * size] for i in range(count)]
            at = 4 + count * size
            if mode & 6:
                index = 0
                while index < count and at + 1 < len(data):
                    in_sequence = False
                    while at + 1 < len(data):
                        u = data[at] | data[at + 1] << 8
                        at += 2
                        if u == 0xFFFF:
                            break
                        if u == 0xFFFE:
                            in_sequence = True
                        elif not in_sequence:
                            unicode.setdefault(u, index)
                    index += 1
            return glyphs, 8, size, unicode
        magic, _, header, flags, count, size, height, width = struct.unpack('<8I', data[:32])
        if magic != 0x864AB572:
            raise ValueError('not a PSF font')
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        at = header + count * size
        if flags & 1:
            index = 0
            while index < count and at < len(data):
                in_sequence = False
                while at < len(data):
                    b = data[at]
                    if b == 0xFF:
                        at += 1
                        break
                    if b == 0xFE:
                        in_sequence = True
                        at += 1
                        continue
                    n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                    ch = data[at:at + n].decode('utf-8')
                    at += n
                    if not in_sequence:
                        unicode.setdefault(ord(ch), index)
                index += 1
        return glyphs, width, height, unicode

    def rows(self, codepoints):
        """The glyph rows (one int per row, leftmost pixel in bit 7) of the
        first code point the font has, or None."""
        for u in codepoints:
            if u in self.unicode:
                return list(self.glyphs[self.unicode[u]])
        return None


# ---------------------------------------------------------------------------
# Code page 437

CP437_LOW = [0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
             0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
             0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
             0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]
# Shapes some fonts keep under a neighbouring code point.
ALTERNATIVES = {0x25BA: [0x25B6, 0x25B8], 0x25C4: [0x25C0, 0x25C2]}


def cp437(code):
    if code < 32:
        u = CP437_LOW[code]
    elif code == 127:
        u = 0x2302
    else:
        u = ord(bytes([code]).decode('cp437'))
    return [u] + ALTERNATIVES.get(u, [])


# Codes 0, 32 and 255 are blank in the 8x8 and 8x16 fonts.
CP437_BLANK = {0, 32, 255}

# Preference order of the VGA fonts: the first that has a shape gives it.
VGA_FAMILIES = ['Uni2', 'Uni1', 'Lat15', 'FullGreek', 'FullCyrSlav', 'Lat2', 'Lat38', 'Lat7',
                'Greek', 'CyrSlav', 'CyrKoi', 'Hebrew', 'Arabic']


def load_vga(folder, size):
    fonts = []
    for family in VGA_FAMILIES:
        path = os.path.join(folder, '%s-VGA%d.psf.gz' % (family, size))
        if os.path.exists(path):
            fonts.append(PsfFont(path))
    if not fonts:
        sys.exit('no VGA%d fonts in %s' % (size, folder))
    return fonts


def first_shape(fonts, codepoints, used):
    for font in fonts:
        rows = font.rows(codepoints)
        if rows is not None:
            used.add(font.name)
            return rows
    return None


def cp437_table(primary, secondary, height, from_secondary, used):
    """256 glyphs of `height` rows: each from the first font of `primary`
    with the shape, else derived from `secondary` by from_secondary."""
    table = []
    for code in range(256):
        if code in CP437_BLANK:
            table.append([0] * height)
            continue
        rows = first_shape(primary, cp437(code), used)
        if rows is None:
            other = first_shape(secondary, cp437(code), used)
            if other is None:
                sys.exit('no font has a shape for code %d' % code)
            rows = from_secondary(other)
        table.append(rows)
    return table


def halve_rows(rows16):
    """An 8x16 shape on 8 rows: each pair of rows merged."""
    return [rows16[2 * i] | rows16[2 * i + 1] for i in range(8)]


def double_rows(rows8):
    return [r for r in rows8 for _ in (0, 1)]


# ---------------------------------------------------------------------------
# Drawn fonts: '#' is a lit pixel, '.' a dark one, one string per row.

FONT_7x6 = {
    '!': ['...##..', '...##..', '...##..', '...##..', '.......', '...##..'],
    '#': ['.##.##.', '#######', '.##.##.', '.##.##.', '#######', '.##.##.'],
    '+': ['.......', '...##..', '.######', '.######', '...##..', '.......'],
    '-': ['.......', '.......', '.######', '.######', '.......', '.......'],
    '/': ['.....##', '....##.', '...##..', '..##...', '.##....', '##.....'],
    '0': ['.#####.', '##..###', '##.#.##', '###..##', '##...##', '.#####.'],
    '1': ['..###..', '.#.##..', '...##..', '...##..', '...##..', '.######'],
    '2': ['.#####.', '##...##', '....##.', '..###..', '.##....', '#######'],
    '3': ['######.', '.....##', '..####.', '.....##', '.....##', '######.'],
    '4': ['...###.', '..####.', '.##.##.', '##..##.', '#######', '....##.'],
    '5': ['#######', '##.....', '######.', '.....##', '##...##', '.#####.'],
    '6': ['.#####.', '##.....', '######.', '##...##', '##...##', '.#####.'],
    '7': ['#######', '.....##', '....##.', '...##..', '..##...', '..##...'],
    '8': ['.#####.', '##...##', '.#####.', '##...##', '##...##', '.#####.'],
    '9': ['.#####.', '##...##', '##...##', '.######', '.....##', '.#####.'],
    ':': ['.......', '...##..', '...##..', '.......', '...##..', '...##..'],
    '=': ['.......', '.######', '.......', '.######', '.......', '.......'],
    'A': ['..###..', '.##.##.', '##...##', '#######', '##...##', '##...##'],
    'B': ['######.', '##...##', '######.', '##...##', '##...##', '######.'],
    'C': ['.#####.', '##...##', '##.....', '##.....', '##...##', '.#####.'],
    'D': ['#####..', '##..##.', '##...##', '##...##', '##..##.', '#####..'],
    'E': ['#######', '##.....', '#####..', '##.....', '##.....', '#######'],
    'F': ['#######', '##.....', '#####..', '##.....', '##.....', '##.....'],
    'G': ['.#####.', '##.....', '##.####', '##...##', '##...##', '.#####.'],
    'H': ['##...##', '##...##', '#######', '##...##', '##...##', '##...##'],
    'I': ['.######', '...##..', '...##..', '...##..', '...##..', '.######'],
    'J': ['....###', '.....##', '.....##', '.....##', '##...##', '.#####.'],
    'K': ['##...##', '##..##.', '####...', '##.##..', '##..##.', '##...##'],
    'L': ['##.....', '##.....', '##.....', '##.....', '##.....', '#######'],
    'M': ['##...##', '###.###', '#######', '##.#.##', '##...##', '##...##'],
    'N': ['##...##', '###..##', '####.##', '##.####', '##..###', '##...##'],
    'O': ['.#####.', '##...##', '##...##', '##...##', '##...##', '.#####.'],
    'P': ['######.', '##...##', '##...##', '######.', '##.....', '##.....'],
    'Q': ['.#####.', '##...##', '##...##', '##.#.##', '##..##.', '.###.##'],
    'R': ['######.', '##...##', '##...##', '######.', '##..##.', '##...##'],
    'S': ['.######', '##.....', '.#####.', '.....##', '.....##', '######.'],
    'T': ['.######', '...##..', '...##..', '...##..', '...##..', '...##..'],
    'U': ['##...##', '##...##', '##...##', '##...##', '##...##', '.#####.'],
    'V': ['##...##', '##...##', '##...##', '.##.##.', '..###..', '...#...'],
    'W': ['##...##', '##...##', '##.#.##', '#######', '###.###', '##...##'],
    'X': ['##...##', '.##.##.', '..###..', '..###..', '.##.##.', '##...##'],
    'Y': ['##...##', '##...##', '.##.##.', '..###..', '...##..', '...##..'],
    'Z': ['#######', '....##.', '...##..', '..##...', '.##....', '#######'],
}

FONT_9x12 = {
    '+': ['........', '........', '........', '...##...', '...##...', '########',
          '########', '...##...', '...##...', '........', '........', '........'],
    '-': ['........', '........', '........', '........', '........', '########',
          '########', '........', '........', '........', '........', '........'],
    '/': ['......##', '......##', '.....##.', '.....##.', '....##..', '....##..',
          '...##...', '...##...', '..##....', '..##....', '.##.....', '##......'],
    '0': ['..####..', '.##..##.', '##....##', '##....##', '##...###', '##..####',
          '####..##', '###...##', '##....##', '##....##', '.##..##.', '..####..'],
    '1': ['..###...', '.####...', '##.##...', '...##...', '...##...', '...##...',
          '...##...', '...##...', '...##...', '...##...', '########', '########'],
    '2': ['..####..', '.##..##.', '##....##', '......##', '.....##.', '....##..',
          '...##...', '..##....', '.##.....', '##......', '########', '########'],
    '3': ['.######.', '##....##', '......##', '......##', '.....##.', '..####..',
          '.....##.', '......##', '......##', '......##', '##....##', '.######.'],
    '4': ['.....##.', '....###.', '...####.', '..##.##.', '.##..##.', '##...##.',
          '##...##.', '########', '########', '.....##.', '.....##.', '.....##.'],
    '5': ['########', '##......', '##......', '##......', '######..', '.....##.',
          '......##', '......##', '......##', '......##', '##...##.', '.#####..'],
    '6': ['..#####.', '.##.....', '##......', '##......', '######..', '###..##.',
          '##....##', '##....##', '##....##', '##....##', '.##..##.', '..####..'],
    '7': ['########', '########', '......##', '.....##.', '.....##.', '....##..',
          '....##..', '...##...', '...##...', '..##....', '..##....', '..##....'],
    '8': ['..####..', '.##..##.', '##....##', '##....##', '.##..##.', '..####..',
          '.##..##.', '##....##', '##....##', '##....##', '.##..##.', '..####..'],
    '9': ['..####..', '.##..##.', '##....##', '##....##', '##....##', '.##..###',
          '..###.##', '......##', '......##', '.....##.', '....##..', '.####...'],
    'A': ['...##...', '..####..', '.##..##.', '##....##', '##....##', '##....##',
          '########', '########', '##....##', '##....##', '##....##', '##....##'],
    'B': ['######..', '##...##.', '##....##', '##....##', '##...##.', '######..',
          '##...##.', '##....##', '##....##', '##....##', '##...##.', '######..'],
    'C': ['..#####.', '.##...##', '##......', '##......', '##......', '##......',
          '##......', '##......', '##......', '##......', '.##...##', '..#####.'],
    'D': ['#####...', '##..##..', '##...##.', '##....##', '##....##', '##....##',
          '##....##', '##....##', '##....##', '##...##.', '##..##..', '#####...'],
    'E': ['########', '##......', '##......', '##......', '##......', '######..',
          '##......', '##......', '##......', '##......', '##......', '########'],
    'F': ['########', '##......', '##......', '##......', '##......', '######..',
          '##......', '##......', '##......', '##......', '##......', '##......'],
    'G': ['..#####.', '.##...##', '##......', '##......', '##......', '##..####',
          '##....##', '##....##', '##....##', '##....##', '.##..###', '..###.##'],
    'H': ['##....##', '##....##', '##....##', '##....##', '##....##', '########',
          '########', '##....##', '##....##', '##....##', '##....##', '##....##'],
    'I': ['.######.', '...##...', '...##...', '...##...', '...##...', '...##...',
          '...##...', '...##...', '...##...', '...##...', '...##...', '.######.'],
    'J': ['....####', '.....##.', '.....##.', '.....##.', '.....##.', '.....##.',
          '.....##.', '.....##.', '##...##.', '##...##.', '.##.##..', '..###...'],
    'K': ['##....##', '##...##.', '##..##..', '##.##...', '####....', '###.....',
          '####....', '##.##...', '##..##..', '##...##.', '##....##', '##....##'],
    'L': ['##......', '##......', '##......', '##......', '##......', '##......',
          '##......', '##......', '##......', '##......', '##......', '########'],
    'M': ['##....##', '###..###', '########', '##.##.##', '##.##.##', '##....##',
          '##....##', '##....##', '##....##', '##....##', '##....##', '##....##'],
    'N': ['##....##', '###...##', '###...##', '####..##', '##.##.##', '##.##.##',
          '##..####', '##...###', '##...###', '##....##', '##....##', '##....##'],
    'O': ['..####..', '.##..##.', '##....##', '##....##', '##....##', '##....##',
          '##....##', '##....##', '##....##', '##....##', '.##..##.', '..####..'],
    'P': ['######..', '##...##.', '##....##', '##....##', '##....##', '##...##.',
          '######..', '##......', '##......', '##......', '##......', '##......'],
    'Q': ['..####..', '.##..##.', '##....##', '##....##', '##....##', '##....##',
          '##....##', '##....##', '##.##.##', '##..####', '.##..##.', '..###.##'],
    'R': ['######..', '##...##.', '##....##', '##....##', '##....##', '##...##.',
          '######..', '##.##...', '##..##..', '##...##.', '##....##', '##....##'],
    'S': ['.######.', '##....##', '##......', '##......', '.##.....', '..####..',
          '.....##.', '......##', '......##', '......##', '##....##', '.######.'],
    'T': ['########', '...##...', '...##...', '...##...', '...##...', '...##...',
          '...##...', '...##...', '...##...', '...##...', '...##...', '...##...'],
    'U': ['##....##', '##....##', '##....##', '##....##', '##....##', '##....##',
          '##....##', '##....##', '##....##', '##....##', '.##..##.', '..####..'],
    'V': ['##....##', '##....##', '##....##', '##....##', '##....##', '##....##',
          '.##..##.', '.##..##.', '.##..##.', '..####..', '..####..', '...##...'],
    'W': ['##....##', '##....##', '##....##', '##....##', '##....##', '##....##',
          '##.##.##', '##.##.##', '########', '###..###', '##....##', '##....##'],
    'X': ['##....##', '##....##', '.##..##.', '.##..##.', '..####..', '...##...',
          '...##...', '..####..', '.##..##.', '.##..##.', '##....##', '##....##'],
    'Y': ['##....##', '##....##', '.##..##.', '.##..##.', '..####..', '...##...',
          '...##...', '...##...', '...##...', '...##...', '...##...', '...##...'],
    'Z': ['########', '......##', '.....##.', '.....##.', '....##..', '...##...',
          '...##...', '..##....', '.##.....', '.##.....', '##......', '########'],
}

# The printable ASCII of the 5x5 font, one string of five rows each.
FONT_5x5_ASCII = {
    '!': '..#../..#../..#../...../..#..',
    '"': '.#.#./.#.#./...../...../.....',
    '#': '.#.#./#####/.#.#./#####/.#.#.',
    '$': '.####/#.#../.###./..#.#/####.',
    '%': '##..#/##.#./..#../.#.##/#..##',
    '&': '.##../#..#./.##.#/#..#./.##.#',
    "'": '..#../..#../...../...../.....',
    '(': '...#./..#../..#../..#../...#.',
    ')': '.#.../..#../..#../..#../.#...',
    '*': '#.#.#/.###./#####/.###./#.#.#',
    '+': '...../..#../.###./..#../.....',
    ',': '...../...../...../..#../.#...',
    '-': '...../...../.###./...../.....',
    '.': '...../...../...../...../..#..',
    '/': '....#/...#./..#../.#.../#....',
    '0': '.###./#..##/#.#.#/##..#/.###.',
    '1': '..#../.##../..#../..#../.###.',
    '2': '####./....#/.###./#..../#####',
    '3': '####./....#/.###./....#/####.',
    '4': '#..#./#..#./#####/...#./...#.',
    '5': '#####/#..../####./....#/####.',
    '6': '.###./#..../####./#...#/.###.',
    '7': '#####/....#/...#./..#../..#..',
    '8': '.###./#...#/.###./#...#/.###.',
    '9': '.###./#...#/.####/....#/.###.',
    ':': '...../..#../...../..#../.....',
    ';': '...../..#../...../..#../.#...',
    '<': '...#./..#../.#.../..#../...#.',
    '=': '...../.###./...../.###./.....',
    '>': '.#.../..#../...#./..#../.#...',
    '?': '.###./#...#/..##./...../..#..',
    '@': '.###./#.###/#.###/#..../.###.',
    'A': '.###./#...#/#####/#...#/#...#',
    'B': '####./#...#/####./#...#/####.',
    'C': '.####/#..../#..../#..../.####',
    'D': '####./#...#/#...#/#...#/####.',
    'E': '#####/#..../####./#..../#####',
    'F': '#####/#..../####./#..../#....',
    'G': '.####/#..../#.###/#...#/.###.',
    'H': '#...#/#...#/#####/#...#/#...#',
    'I': '.###./..#../..#../..#../.###.',
    'J': '..###/...#./...#./#..#./.##..',
    'K': '#...#/#..#./###../#..#./#...#',
    'L': '#..../#..../#..../#..../#####',
    'M': '#...#/##.##/#.#.#/#...#/#...#',
    'N': '#...#/##..#/#.#.#/#..##/#...#',
    'O': '.###./#...#/#...#/#...#/.###.',
    'P': '####./#...#/####./#..../#....',
    'Q': '.###./#...#/#.#.#/#..#./.##.#',
    'R': '####./#...#/####./#..#./#...#',
    'S': '.####/#..../.###./....#/####.',
    'T': '#####/..#../..#../..#../..#..',
    'U': '#...#/#...#/#...#/#...#/.###.',
    'V': '#...#/#...#/#...#/.#.#./..#..',
    'W': '#...#/#...#/#.#.#/##.##/#...#',
    'X': '#...#/.#.#./..#../.#.#./#...#',
    'Y': '#...#/.#.#./..#../..#../..#..',
    'Z': '#####/...#./..#../.#.../#####',
    '[': '.###./.#.../.#.../.#.../.###.',
    '\\': '#..../.#.../..#../...#./....#',
    ']': '.###./...#./...#./...#./.###.',
    '^': '..#../.#.#./#...#/...../.....',
    '_': '...../...../...../...../#####',
    '`': '.#.../..#../...../...../.....',
    'a': '...../.###./#..#./#..#./.##.#',
    'b': '#..../#..../###../#..#./###..',
    'c': '...../.###./#..../#..../.###.',
    'd': '...#./...#./.###./#..#./.###.',
    'e': '.##../#..#./####./#..../.###.',
    'f': '..##./.#.../###../.#.../.#...',
    'g': '.###./#..#./.###./...#./.##..',
    'h': '#..../#..../###../#..#./#..#.',
    'i': '..#../...../.##../..#../.###.',
    'j': '...#./...../...#./#..#./.##..',
    'k': '#..../#..#./###../#..#./#..#.',
    'l': '.##../..#../..#../..#../.###.',
    'm': '...../##.#./#.#.#/#.#.#/#.#.#',
    'n': '...../###../#..#./#..#./#..#.',
    'o': '...../.##../#..#./#..#./.##..',
    'p': '###../#..#./###../#..../#....',
    'q': '.###./#..#./.###./...#./...##',
    'r': '...../#.##./##.../#..../#....',
    's': '...../.###./##.../..##./###..',
    't': '.#.../###../.#.../.#.../..##.',
    'u': '...../#..#./#..#./#..#./.###.',
    'v': '...../#...#/#...#/.#.#./..#..',
    'w': '...../#...#/#.#.#/#.#.#/.#.#.',
    'x': '...../#..#./.##../.##../#..#.',
    'y': '#..#./#..#./.###./...#./.##..',
    'z': '...../####./..#../.#.../####.',
    '{': '..##./..#../.#.../..#../..##.',
    '|': '..#../..#../..#../..#../..#..',
    '}': '.##../..#../...#./..#../.##..',
    '~': '...../.#.../#.#.#/...#./.....',
}
# The Latin-1 signs and the letters without a base letter, drawn as well.
FONT_5x5_LATIN1 = {
    0xA1: '..#../...../..#../..#../..#..',  # inverted exclamation mark
    0xA2: '..#../.####/#.#../.####/..#..',  # cent
    0xA3: '..##./.#.../###../.#.../#####',  # pound
    0xA4: '#...#/.###./.#.#./.###./#...#',  # currency sign
    0xA5: '#...#/.#.#./.###./..#../.###.',  # yen
    0xA6: '..#../..#../...../..#../..#..',  # broken bar
    0xA7: '.###./#..../.###./....#/.###.',  # section sign
    0xA8: '.#.#./...../...../...../.....',  # diaeresis
    0xA9: '.###./#.###/##..#/#.###/.###.',  # copyright
    0xAA: '.##../#.#../.##../...../###..',  # feminine ordinal
    0xAB: '...../.#..#/#..#./.#..#/.....',  # left guillemet
    0xAC: '...../...../#####/....#/.....',  # not sign
    0xAE: '.###./##..#/##.##/##.##/.###.',  # registered
    0xAF: '#####/...../...../...../.....',  # macron
    0xB0: '.#.../#.#../.#.../...../.....',  # degree
    0xB1: '..#../.###./..#../...../.###.',  # plus-minus
    0xB2: '##.../..#../.#.../###../.....',  # superscript two
    0xB3: '##.../.##../..#../##.../.....',  # superscript three
    0xB4: '...#./..#../...../...../.....',  # acute accent
    0xB5: '...../#..#./#..#./###../#....',  # micro
    0xB6: '.####/###.#/.##.#/..#.#/..#.#',  # pilcrow
    0xB7: '...../...../..#../...../.....',  # middle dot
    0xB8: '...../...../...../..#../.##..',  # cedilla
    0xB9: '.#.../##.../.#.../###../.....',  # superscript one
    0xBA: '.#.../#.#../.#.../...../###..',  # masculine ordinal
    0xBB: '...../#..#./.#..#/#..#./.....',  # right guillemet
    0xBC: '#...#/#..#./..#../.#.#./#..##',  # one quarter
    0xBD: '#..#./#.#../.#.##/#...#/...##',  # one half
    0xBE: '##..#/.#.#./#.#../.#.#./#..##',  # three quarters
    0xBF: '..#../...../.##../#...#/.###.',  # inverted question mark
    0xC6: '.####/#.#../####./#.#../#.###',  # AE
    0xD0: '####./.#..#/###.#/.#..#/####.',  # eth
    0xD7: '...../.#.#./..#../.#.#./.....',  # multiplication
    0xD8: '.####/#..##/#.#.#/##..#/####.',  # O with stroke
    0xDE: '#..../####./#...#/####./#....',  # thorn
    0xDF: '.##../#..#./#.##./#...#/#.##.',  # sharp s
    0xE6: '...../.##../..###/##.#./.####',  # ae
    0xF0: '.#.#./..#../.###./#..#./.##..',  # eth
    0xF7: '..#../...../#####/...../..#..',  # division
    0xF8: '...../.####/#.#.#/##..#/####.',  # o with stroke
    0xFE: '#..../###../#..#./###../#....',  # thorn
}


# Codes without a printable meaning in Latin-1 (0-31, 127-159) show a box.
BOX_5x5 = '#####/#...#/#...#/#...#/#####'


def drawn(rows, width):
    """Rows of '#'/'.' text as ints, leftmost pixel in the top bit of `width`
    bits rounded up to whole bytes."""
    bits = 8 * ((width + 7) // 8)
    out = []
    for text in rows:
        if len(text) > width:
            sys.exit('row %r wider than %d' % (text, width))
        value = 0
        for i, ch in enumerate(text):
            if ch == '#':
                value |= 1 << (bits - 1 - i)
        out.append(value)
    return out


def drawn_table(glyphs, width, height):
    table = [[0] * height for _ in range(256)]
    for ch, rows in glyphs.items():
        if len(rows) != height:
            sys.exit('glyph %r has %d rows, not %d' % (ch, len(rows), height))
        table[ord(ch)] = drawn(rows, width)
    return table


def latin1_5x5():
    table = [[0] * 5 for _ in range(256)]
    for code in range(256):
        ch = chr(code)
        if code in (32, 160):
            continue
        if code < 32 or 127 <= code < 160:
            rows = BOX_5x5
        elif ch in FONT_5x5_ASCII:
            rows = FONT_5x5_ASCII[ch]
        elif code in FONT_5x5_LATIN1:
            rows = FONT_5x5_LATIN1[code]
        elif code == 0xAD:  # soft hyphen
            rows = FONT_5x5_ASCII['-']
        else:
            # No room for a mark on five rows: the base letter.
            base = unicodedata.normalize('NFD', ch)[0]
            if base == ch or base not in FONT_5x5_ASCII:
                sys.exit('no 5x5 shape for Latin-1 code %d' % code)
            rows = FONT_5x5_ASCII[base]
        table[code] = drawn(rows.split('/'), 5)
    return table


# ---------------------------------------------------------------------------
# Checks


SAMPLES = [
    # font id, character, rows from the top
    (2, 'A', [0x70, 0x88, 0xF8, 0x88, 0x88]),
    (1, 'A', [0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6]),
    (1, '1', [0x38, 0x58, 0x18, 0x18, 0x18, 0x7E]),
    (3, 'A', [0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00]),
    (5, '1', [0x3800, 0x7800, 0xD800] + [0x1800] * 7 + [0xFF00, 0xFF00]),
]


def check(fonts):
    for font_id, ch, rows in SAMPLES:
        got = fonts[font_id]['table'][ord(ch)]
        if got != rows:
            sys.exit('font %d %r is %s, not %s' % (font_id, ch, [hex(r) for r in got], [hex(r) for r in rows]))
    sizes = {2: 1280, 1: 1536, 3: 2048, 4: 4096, 5: 6144}
    for font_id, font in fonts.items():
        width, height = font['width'], font['height']
        size = 256 * height * ((width + 7) // 8)
        if size != sizes[font_id]:
            sys.exit('font %d holds %d bytes, not %d' % (font_id, size, sizes[font_id]))
        spare = (1 << (8 * ((width + 7) // 8) - width)) - 1
        for code, rows in enumerate(font['table']):
            if any(r & spare for r in rows):
                sys.exit('font %d code %d lights a pixel beyond the width' % (font_id, code))
            blank = not any(rows)
            if blank != (code in font['blank']):
                sys.exit('font %d code %d is %s' % (font_id, code, 'blank' if blank else 'not blank'))


# ---------------------------------------------------------------------------
# Output

HEADER = '''\
// The glyph tables of the five built-in LCD-button fonts. Generated by
// BPanel/tools/make_fonts.py (which says how to rerun it); do not edit.
//
// Each table holds 256 glyphs indexed by the character code; a glyph is
// `height` rows from the top, each row ceil(width / 8) bytes, the leftmost
// pixel in the most significant bit, the spare low bits zero.
//
//   font 2, 5 x 5   Latin-1, drawn; letters with marks show their base
//                   letter, the control codes a box; 32 and 160 are blank
//   font 1, 7 x 6   drawn: ! # + - / 0-9 : = A-Z
//   font 3, 8 x 8   code page 437 from the VGA console fonts, shapes none
//                   of them has are the 8 x 16 shapes on 8 rows
//                   ({vga8})
//   font 4, 8 x 16  code page 437 from the VGA console fonts
//                   ({vga16})
//   font 5, 9 x 12  drawn: + - / 0-9 A-Z
//
// The VGA console fonts are those of Debian's console-setup-linux package,
// whose copyright file says: "All console fonts are public domain by
// nature." Its 16-row VGA fonts are built from u_vga16.bdf, under this
// licence:
//
//   Copyright (c) 2000, 2001 by Dmitry Bolkhovityanov.  All Rights Reserved.
//
//   Permission is hereby granted, free of charge, to any person obtaining a
//   copy of this software and associated documentation files (the
//   "Software"), to deal in the Software without restriction, including
//   without limitation the rights to use, copy, modify, merge, publish,
//   distribute, sublicense, and/or sell copies of the Software, and to permit
//   persons to whom the Software is furnished to do so, subject to the
//   following conditions:
//
//   The above copyright notice and this permission notice shall be included
//   in all copies or substantial portions of the Software.
//
//   THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
//   OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
//   MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
//   IN NO EVENT SHALL THE XFREE86 PROJECT BE LIABLE FOR ANY CLAIM, DAMAGES
//   OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE,
//   ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR
//   OTHER DEALINGS IN THE SOFTWARE.
//
//   Except as contained in this notice, the name of Dmitry Bolkhovityanov
//   shall not be used in advertising or otherwise to promote the sale, use
//   or other dealings in this Software without prior written authorization
//   from the Dmitry Bolkhovityanov.
#include "BuiltInFontData.h"'''


def describe(code):
    if 33 <= code < 127:
        return "'%s'" % ('\\\\' if code == 92 else chr(code))
    return ''


def emit(out, name, font):
    width, height = font['width'], font['height']
    per_row = (width + 7) // 8
    out.append('')
    out.append('const UINT8 %s[%d] = {' % (name, 256 * height * per_row))
    for code, rows in enumerate(font['table']):
        values = []
        for r in rows:
            for k in range(per_row - 1, -1, -1):
                values.append('0x%02X' % ((r >> (8 * k)) & 0xFF))
        out.append(('    %s, // %d %s' % (', '.join(values), code, describe(code))).rstrip())
    out.append('};')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--fonts', default='/usr/share/consolefonts')
    parser.add_argument('--out', required=True)
    args = parser.parse_args()

    vga8 = load_vga(args.fonts, 8)
    vga16 = load_vga(args.fonts, 16)
    used8, used16 = set(), set()
    table8 = cp437_table(vga8, vga16, 8, halve_rows, used8)
    table16 = cp437_table(vga16, vga8, 16, double_rows, used16)

    fonts = {
        2: {'width': 5, 'height': 5, 'table': latin1_5x5(), 'blank': {32, 160}},
        1: {'width': 7, 'height': 6, 'table': drawn_table(FONT_7x6, 7, 6),
            'blank': set(range(256)) - {ord(c) for c in FONT_7x6}},
        3: {'width': 8, 'height': 8, 'table': table8, 'blank': CP437_BLANK},
        4: {'width': 8, 'height': 16, 'table': table16, 'blank': CP437_BLANK},
        5: {'width': 9, 'height': 12, 'table': drawn_table(FONT_9x12, 9, 12),
            'blank': set(range(256)) - {ord(c) for c in FONT_9x12}},
    }
    check(fonts)

    def names(used, size):
        return ', '.join(sorted(n.replace('.psf.gz', '') for n in used if 'VGA%d' % size in n))

    text = [HEADER.format(vga8=names(used8, 8), vga16=names(used16, 16))]
    for name, font_id in [('kBuiltInFont5x5', 2), ('kBuiltInFont7x6', 1), ('kBuiltInFont8x8', 3),
                          ('kBuiltInFont8x16', 4), ('kBuiltInFont9x12', 5)]:
        emit(text, name, fonts[font_id])
    with open(args.out, 'w') as f:
        f.write('\n'.join(text) + '\n')


if __name__ == '__main__':
    main()
