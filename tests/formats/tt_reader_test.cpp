// The TrueType import, read from small fonts that fontTools builds for each
// case: scaling, contour repair, components, character maps, names, the
// limits and the repairs the reader reports, the hinting data, kerning and
// bitmaps, and the ways an import can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "formats/tt_reader.h"
#include "formats/tt_registry.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "support/sfnt_bytes.h"
#include "support/tt_font_builder.h"

namespace {

using ttfixtures::Fixture;

// Each fixture is Python that saves a font to `path` (some save variants
// beside it, named after it).
const std::vector<Fixture>& AllFixtures() {
  // The list is built on the first call and kept for the whole run. A name here is the key that
  // Import takes, so it has to stay unique and match the tests' spelling. In the scripts an
  // outline is a list of contours and a contour a list of (x, y, on) points, where on is 1 for a
  // point on the curve and 0 for a control point. A script that saves variants still saves one
  // font to `path` as well.
  static const std::vector<Fixture> fixtures = {
      ttfixtures::kTurnedComponents,
      {"scaled2048", R"(
sq = simple([[(0, 0, 1), (2048, 0, 1), (2048, 1024, 1), (0, 1024, 1)]])
b = simple([[(0, 0, 1), (1229, 0, 1), (1230, 1230, 1)]])
save(build(['.notdef', 'a', 'b', 'c'], {'a': sq, 'b': b}, {'a': 1229, 'b': 1230, 'c': 128},
           upm=2048, cmap={0x61: 'a', 0x62: 'b'}))
)"},
      {"contours", R"(
o = simple([[(0, 0, 0), (100, 0, 0), (100, 100, 0), (0, 100, 0)],
            [(200, 0, 0), (300, 0, 1), (300, 100, 0)]])
d = simple([[(0, 0, 1), (100, 0, 1), (100, 100, 1), (0, 100, 1)]])
save(build(['.notdef', 'o', 'd'], {'o': o, 'd': d}))
)"},
      {"repeats", R"(
r = simple([[(0, 0, 1), (0, 0, 0), (100, 100, 0), (200, 0, 1), (200, 0, 1), (300, 0, 0),
             (300, 0, 1), (300, 100, 1), (250, 150, 0), (250, 150, 0), (150, 150, 1)]])
save(build(['.notdef', 'r'], {'r': r}))
)"},
      {"anchors", R"(
a = simple([[(250, 700, 1)], [(0, 0, 1), (100, 0, 1), (100, 100, 1), (0, 100, 1)],
            [(50, -30, 0)]])
dot = simple([[(10, 20, 1)]])
save(build(['.notdef', 'a', 'dot'], {'a': a, 'dot': dot}, cmap={0x61: 'a', 0x2E: 'dot'}))
)"},
      {"underline", R"(
for (variant, upm, top, thickness) in [('even', 1000, -75, 50), ('odd', 1000, -76, 51),
                                       ('above', 1000, 13, 7), ('big', 2048, -150, 100)]:
    fb = build(['.notdef'], upm=upm)
    fb.setupPost(underlinePosition=top, underlineThickness=thickness)
    fb.font.save(path.replace('.ttf', '_' + variant + '.ttf'))
fb.font.save(path)
)"},
      {"composites", R"(
base = simple([[(0, 0, 1), (100, 0, 1), (100, 100, 1), (0, 100, 1)]])
dot = simple([[(0, 0, 1), (10, 0, 1), (10, 10, 1), (0, 10, 1)]])
glyphs = {'base': base, 'dot': dot,
          'second': composite([('base', 5, 7), ('dot', 'match', 2, 0)]),
          'first': composite([('dot', 'match', 0, 0), ('base', 0, 0)]),
          'nested': composite([('second', 0, 0)])}
# Bounds are not recomputed: the compiler cannot match points against a
# first component.
fb = build(['.notdef', 'base', 'dot', 'second', 'first', 'nested'], glyphs, calc=False)
fb.font.recalcBBoxes = False
fb.font['maxp'].recalc(fb.font)
save(fb)
)"},
      {"shiftedcomposites", R"(
base = simple([[(100, 0, 1), (200, 0, 1), (200, 100, 1)]])
def mirrored(name, dx):
    g = composite([(name, dx, 0)])
    g.components[0].transform = [[-1, 0], [0, 1]]
    return g
glyphs = {'base': base, 'plain': composite([('base', 50, 0)]), 'mirrored': mirrored('base', 500),
          'ownlsb': composite([('base', 50, 0)])}
# The base's and one composite's left side bearings differ from their xMin.
save(build(['.notdef', 'base', 'plain', 'mirrored', 'ownlsb'], glyphs,
           lsbs={'base': 90, 'plain': 150, 'mirrored': 300, 'ownlsb': 140}))
)"},
      {"badcomposites", R"(
base = simple([[(0, 0, 1), (100, 0, 1), (100, 100, 1), (0, 100, 1)]])
glyphs = {'base': base,
          'self': composite([('self', 0, 0)]),
          'cyc1': composite([('cyc2', 0, 0)]),
          'cyc2': composite([('base', 0, 0), ('cyc1', 0, 0)]),
          'outside': composite([('base', 0, 0), ('extra', 10, 0)]),
          'extra': base}
fb = build(['.notdef', 'base', 'self', 'cyc1', 'cyc2', 'outside', 'extra'], glyphs,
           lsbs={'base': 0, 'extra': 0}, calc=False)
fb.font.recalcBBoxes = False
fb.font['maxp'].maxPoints = 4
fb.font['maxp'].maxContours = 1
save(fb)
# The last glyph falls outside the glyph count, so 'outside' refers past it.
patch(path, 'maxp', lambda t: t[:4] + struct.pack('>H', 6) + t[6:])
)"},
      {"damaged_body", R"(
a = simple([[(0, 0, 1), (100, 0, 1), (100, 100, 1)]])
b = simple([[(0, 0, 1), (200, 0, 1), (200, 200, 1)]])
save(build(['.notdef', 'a', 'b', 'c'], {'a': a, 'b': b, 'c': a}, {'b': 640}))
start = TTFont(path)['loca'][2]
# Glyph b claims 300 points in its contour; its data hold three. Its header
# is sound.
patch(path, 'glyf', lambda t: t[:start + 10] + struct.pack('>H', 299) + t[start + 12:])
)"},
      {"cmap_symbol", R"(
fb = build(['.notdef', 'space', 'A'])
fb.font['cmap'] = cmap_of([(3, 0, 4, {0xF020: 'space', 0xF041: 'A'})])
save(fb)
)"},
      {"cmap_mac", R"(
fb = build(['.notdef', 'Adier', 'A'])
fb.font['cmap'] = cmap_of([(1, 0, 0, {0x80: 'Adier', 0x41: 'A'})])
save(fb)
)"},
      {"cmap_unicode", R"(
fb = build(['.notdef', 'A', 'Euro', 'B'])
fb.font['cmap'] = cmap_of([(1, 0, 0, {0x41: 'B'}), (3, 1, 4, {0x41: 'A', 0x20AC: 'Euro'})])
save(fb)
)"},
      {"postnames", R"(
order = ['.notdef', '1abc', 'a(b) c', 'p-= \\/()[],:;`"\'%$!<>|q', 'a-b', 'a_b', 'qa', 'qb',
         'stray']
fb = build(order, cmap={0x41: 'stray'})
save(fb)
# Two glyphs with one post name, and a glyph other than 0 named by the
# standard index of .notdef.
data = open(path, 'rb').read().replace(b'\x02qb', b'\x02qa')
open(path, 'wb').write(data)
patch(path, 'post', lambda t: t[:34 + 2 * 8] + struct.pack('>H', 0) + t[34 + 2 * 9:])
)"},
      {"nullname", R"(
# Glyph 1 is really called "null"; glyph 3 the post table leaves as .notdef,
# and glyph 4 lies past the names it holds.
save(build(['.notdef', 'null', 'a', 'b', 'c'], cmap={0x61: 'a', 0x62: 'b', 0x63: 'c'}))
patch(path, 'post', lambda t: t[:32] + struct.pack('>HHHHH', 4, 0, 258, 68, 0) + t[44:] + b'\0\0')
)"},
      {"rev15_date0", R"(
fb = build(['.notdef'], names={'familyName': 'Case', 'styleName': 'Regular',
                               'copyright': 'Copyright (c) 2003 Example Type Works'})
fb.updateHead(fontRevision=1.5, created=0)
save(fb)
)"},
      {"rev10_date2011", R"(
fb = build(['.notdef'], names={'familyName': 'Case', 'styleName': 'Regular',
                               'copyright': 'Copyright (c) 2003 Example Type Works'})
fb.updateHead(fontRevision=1.0, created=3390940800)
save(fb)
)"},
      {"rev225", R"(
fb = build(['.notdef'])
fb.updateHead(fontRevision=2.25, created=3390940800)
save(fb)
)"},
      {"glyphs1000",
       "save(build(['.notdef'] + ['g%d' % i for i in range(1, 1000)], post=False))\n"},
      {"glyphs1001",
       "save(build(['.notdef'] + ['g%d' % i for i in range(1, 1001)], post=False))\n"},
      {"glyphs5000",
       "save(build(['.notdef'] + ['g%d' % i for i in range(1, 5000)], post=False))\n"},
      {"glyphs5001",
       "save(build(['.notdef'] + ['g%d' % i for i in range(1, 5001)], post=False))\n"},
      {"gasp100", R"(
fb = build(['.notdef'])
t = newTable('gasp'); t.version = 1
t.gaspRange = dict((8 + i, i % 16) for i in range(99)); t.gaspRange[0xFFFF] = 15
fb.font['gasp'] = t
save(fb)
)"},
      {"gasp101", R"(
fb = build(['.notdef'])
t = newTable('gasp'); t.version = 1
t.gaspRange = dict((8 + i, i % 16) for i in range(100)); t.gaspRange[0xFFFF] = 15
fb.font['gasp'] = t
save(fb)
)"},
      {"names", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([
    (0, 3, 1, 1033, 'Copyright (c) 2001 Example'), (1, 3, 1, 1033, 'My Font'),
    (2, 3, 1, 1033, 'Bold Italic'), (3, 3, 1, 1033, 'Unique id'), (4, 3, 1, 1033, 'My Font Full'),
    (5, 3, 1, 1033, 'Version 1.500'), (7, 3, 1, 1033, 'Trademark text'),
    (8, 3, 1, 1033, 'Maker Inc'), (9, 3, 1, 1033, 'A Designer'), (10, 3, 1, 1033, 'About it'),
    (11, 3, 1, 1033, 'http://vendor'), (12, 3, 1, 1033, 'http://designer'),
    (13, 3, 1, 1033, 'License text'), (14, 3, 1, 1033, 'http://license'),
    (16, 3, 1, 1033, 'Pref Family'), (17, 3, 1, 1033, 'Pref Style'),
    (18, 3, 1, 1033, 'Mac Full'), (19, 3, 1, 1033, 'Sample text'),
    (5, 3, 1, 1031, 'Version deutsch'), (1, 1, 0, 0, 'Mac Family'),
    (256, 3, 1, 1033, 'Own name')])
save(fb)
)"},
      {"names_nofamily", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(2, 3, 1, 1033, 'Regular'), (5, 3, 1, 1033, 'Version 2')])
save(fb)
)"},
      {"names_nostyle", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 3, 1, 1033, 'Solo  Face')])
save(fb)
)"},
      {"names_ps", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 3, 1, 1033, 'Fam'), (2, 3, 1, 1033, 'Bold'),
                           (6, 3, 1, 1033, 'Fam-PS')])
save(fb)
)"},
      {"lang_us", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 3, 1, 2057, 'UK'), (1, 3, 1, 1033, 'US'), (2, 3, 1, 2057, 'Bold UK'),
                           (2, 3, 1, 1033, 'Bold US')])
save(fb)
)"},
      {"lang_uk", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 3, 1, 1031, 'DE'), (1, 3, 1, 2057, 'UK'), (2, 3, 1, 1031, 'Fett'),
                           (2, 3, 1, 2057, 'Bold UK')])
save(fb)
)"},
      {"lang_any", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 1, 0, 0, 'Mac'), (1, 3, 1, 1031, 'DE'), (2, 3, 1, 1031, 'Fett')])
save(fb)
)"},
      {"lang_mac", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 1, 0, 0, 'Mac'), (2, 1, 0, 0, 'Roman')])
save(fb)
)"},
      {"os2", R"(
fb = build(['.notdef'])
fb.font['OS/2'].usWeightClass = 700
fb.font['OS/2'].fsSelection = 0x20
fb.font['OS/2'].achVendID = 'ABCD'
fb.font['OS/2'].sTypoAscender = 750
fb.font['OS/2'].sTypoDescender = -250
fb.font['OS/2'].panose = panose(2, 11, 8, 9)
save(fb)
)"},
      {"panose", R"(
for (kind, proportion) in [(2, 9), (2, 3), (3, 3), (3, 9), (4, 9), (5, 3), (5, 9), (1, 9)]:
    fb = build(['.notdef'])
    fb.font['OS/2'].panose = panose(kind, 0, 0, proportion)
    fb.font.save(path.replace('.ttf', '_%d_%d.ttf' % (kind, proportion)))
fb.font.save(path)
)"},
      {"noos2_bold_italic", R"(
fb = build(['.notdef'], os2=False)
fb.updateHead(macStyle=3)
save(fb)
)"},
      {"noos2_slanted", R"(
fb = build(['.notdef'], os2=False)
fb.updateHead(macStyle=2)
fb.font['post'].italicAngle = -8.5
save(fb)
)"},
      {"hinting", R"(
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
a = simple([[(10, 0, 1), (110, 0, 1), (110, 100, 0)], [(20, 20, 1), (40, 20, 1), (40, 40, 1)]],
           program=[0xB0, 0x05])
b = simple([[(0, 0, 1), (50, 0, 1), (50, 50, 1)]], program=[0xB0, 0x01])
order = ['.notdef', 'a', 'b', 'space']
fb = build(order, {'a': a, 'b': b}, {'a': 600, 'b': 1229}, upm=2048,
           cmap={0x61: 'a', 0x62: 'b', 0x20: 'space'})
fb.setupVerticalHeader(ascent=1024, descent=-1024)
fb.setupVerticalMetrics(dict((n, (2048, 50)) for n in order))
fb.updateHead(flags=0x001B)
m = fb.font['maxp']
m.maxZones, m.maxTwilightPoints, m.maxStorage = 2, 7, 11
m.maxFunctionDefs, m.maxInstructionDefs, m.maxStackElements = 13, 3, 99
raw(fb.font, 'cvt ', struct.pack('>3h', 1, -2, 0x1234))
raw(fb.font, 'fpgm', b'\xb0\x00\x2c\xb0\x00\x2d')
raw(fb.font, 'prep', b'\xb0\x01\x85')
g = newTable('gasp'); g.version = 1; g.gaspRange = {8: 2, 0xFFFF: 15}
fb.font['gasp'] = g
# VDMX: a 2:1 ratio first, then 1:1, each with a group of its own.
vdmx = struct.pack('>HHH', 1, 2, 2) + bytes([1, 2, 1, 1, 0, 1, 1, 1])
groups = [[(10, 9, -2)], [(12, 11, -3), (13, 12, -3)]]
offsets, body = [], b''
for grp in groups:
    offsets.append(6 + 8 + 4 + len(body))
    body += struct.pack('>HBB', len(grp), grp[0][0], grp[-1][0])
    for (h, ymax, ymin) in grp:
        body += struct.pack('>Hhh', h, ymax, ymin)
raw(fb.font, 'VDMX', vdmx + struct.pack('>2H', *offsets) + body)
sizes = [(12, [6, 7, 8, 3]), (16, [8, 9, 10, 4])]
record = (2 + len(order) + 3) // 4 * 4
hdmx = struct.pack('>Hhi', 0, len(sizes), record)
for (ppem, widths) in sizes:
    hdmx += (bytes([ppem, max(widths)] + widths) + b'\0' * 4)[:record]
raw(fb.font, 'hdmx', hdmx)
l = newTable('LTSH'); l.version = 0; l.yPels = {'.notdef': 1, 'a': 7, 'b': 1, 'space': 1}
fb.font['LTSH'] = l
k = newTable('kern'); k.version = 0
s1 = KernTable_format_0(); s1.version = 0; s1.coverage = 1; s1.format = 0
s1.kernTable = {('a', 'b'): -100, ('a', 'space'): 128, ('space', 'a'): -128}
s2 = KernTable_format_0(); s2.version = 0; s2.coverage = 5; s2.format = 0
s2.kernTable = {('b', 'a'): 41}
k.kernTables = [s1, s2]
fb.font['kern'] = k
save(fb)
)"},
      {"hinting_plain", R"(
fb = build(['.notdef', 'a'], {'a': simple([[(0, 0, 1), (50, 0, 1), (50, 50, 1)]])})
fb.updateHead(flags=0x0019)
save(fb)
)"},
      {"hdmx300", R"(
a = simple([[(0, 0, 1), (50, 0, 1), (50, 50, 1)]], program=[0xB0, 0x01])
n = simple([[(0, 0, 1), (40, 0, 1), (40, 40, 1)]])
fb = build(['.notdef', 'a'], {'.notdef': n, 'a': a})
hdmx = struct.pack('>Hhi', 0, 300, 4)
for i in range(300):
    hdmx += bytes([5 + i % 250, 255, i % 256, (i * 3) % 256])
raw(fb.font, 'hdmx', hdmx)
save(fb)
)"},
      {"points32760", R"(
big = simple([[(i % 50, 0, 0), (i % 50 + 10, 0, 0), (i % 50 + 10, 10, 0), (i % 50, 10, 0)]
              for i in range(8190)])
mid = simple([[(i % 50, 0, 0), (i % 50 + 10, 0, 0), (i % 50 + 10, 10, 0), (i % 50, 10, 0)]
              for i in range(400)])
a = simple([[(0, 0, 1), (50, 0, 1), (50, 50, 1)]])
save(build(['.notdef', 'big', 'mid', 'a'], {'big': big, 'mid': mid, 'a': a},
           {'big': 700, 'mid': 650}))
)"},
      {"instr40000", R"(
a = simple([[(0, 0, 1), (50, 0, 1), (50, 50, 1)]], program=[0xB0, 0x00, 0x21] * 13333 + [0xB0])
b = simple([[(0, 0, 1), (50, 0, 1), (50, 50, 1)]], program=[0xB0, 0x01])
# The glyph format counts instruction bytes unsigned; the compiler packs
# the count signed.
from fontTools.ttLib.tables import _g_l_y_f
class Unsigned:
    def __getattr__(self, name):
        return getattr(struct, name)
    def pack(self, fmt, *values):
        return struct.pack('>H' if fmt == '>h' and values[0] > 32767 else fmt, *values)
_g_l_y_f.struct = Unsigned()
save(build(['.notdef', 'a', 'b'], {'a': a, 'b': b}))
_g_l_y_f.struct = struct
)"},
      {"fullname", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 3, 1, 1033, 'Fam'), (4, 3, 1, 1033, 'ABCDEFGH')])
save(fb)
)"},
      {"fullname_uk", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 3, 1, 1033, 'Fam'), (4, 3, 1, 1031, 'Deutsch'),
                           (4, 3, 1, 2057, 'British')])
save(fb)
)"},
      {"fullname_mac", R"(
fb = build(['.notdef'], names=False)
fb.font['name'] = name_of([(1, 1, 0, 0, 'Fam'), (4, 1, 0, 0, 'Macintosh')])
save(fb)
)"},
      {"cancel", R"(
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
order = ['g%d' % i for i in range(20)]
sq = simple([[(0, 0, 1), (100, 0, 1), (100, 100, 1), (0, 100, 1)]])
fb = build(order, dict((n, sq) for n in order[1:]),
           cmap=dict((0x41 + i, order[i]) for i in range(1, 20)))
k = newTable('kern'); k.version = 0
s = KernTable_format_0(); s.version = 0; s.coverage = 1; s.format = 0
s.kernTable = {('g1', 'g2'): -30, ('g12', 'g1'): -30}
k.kernTables = [s]
fb.font['kern'] = k
save(fb)
)"},
      {"nohead", R"(
save(build(['.notdef', 'a'], {'a': simple([[(0, 0, 1), (50, 0, 1), (50, 50, 1)]])}))
# The directory entry of head renamed to a tag nobody keeps.
data = bytearray(open(path, 'rb').read())
at = data.index(b'head', 12)
data[at:at + 4] = b'xead'
open(path, 'wb').write(bytes(data))
)"},
      {"private", R"(
fb = build(['.notdef'])
raw(fb.font, 'TSIV', b'project text')
save(fb)
)"},
      {"bitmaps", R"(
def strikes(gid, name):
    def line(direction):
        x = '<sbitLineMetrics direction="%s">' % direction
        for f in ['ascender', 'descender', 'widthMax', 'caretSlopeNumerator',
                  'caretSlopeDenominator', 'caretOffset', 'minOriginSB', 'minAdvanceSB',
                  'maxBeforeBL', 'minAfterBL', 'pad1', 'pad2']:
            x += '<%s value="%d"/>' % (f, 8 if f == 'ascender' else 0)
        return x + '</sbitLineMetrics>'
    data, loc = '', ''
    for (i, (ppem, depth, image)) in enumerate([(10, 1, 'a060'), (12, 8, 'ff00ff00ffff')]):
        data += ('<strikedata index="%d"><ebdt_bitmap_format_1 name="%s"><SmallGlyphMetrics>'
                 '<height value="2"/><width value="3"/><BearingX value="1"/>'
                 '<BearingY value="5"/><Advance value="4"/></SmallGlyphMetrics>'
                 '<rawimagedata>%s</rawimagedata></ebdt_bitmap_format_1></strikedata>'
                 % (i, name, image))
        loc += ('<strike index="%d"><bitmapSizeTable>%s%s<colorRef value="0"/>'
                '<startGlyphIndex value="%d"/><endGlyphIndex value="%d"/><ppemX value="%d"/>'
                '<ppemY value="%d"/><bitDepth value="%d"/><flags value="1"/></bitmapSizeTable>'
                '<eblc_index_sub_table_1 imageFormat="1" firstGlyphIndex="%d" '
                'lastGlyphIndex="%d"><glyphLoc id="%d" name="%s"/></eblc_index_sub_table_1>'
                '</strike>' % (i, line('hori'), line('vert'), gid, gid, ppem, ppem, depth,
                               gid, gid, gid, name))
    return ('<?xml version="1.0" encoding="UTF-8"?><ttFont><EBDT><header version="2.0"/>%s'
            '</EBDT><EBLC><header version="2.0"/>%s</EBLC></ttFont>' % (data, loc))
for (variant, cmap) in [('unicode', (3, 1, 4, {0x41: 'A'})), ('symbol', (3, 0, 4, {0xF041: 'A'}))]:
    fb = build(['.notdef', 'B', 'A'])
    fb.font['cmap'] = cmap_of([cmap])
    xml = path + '.xml'
    open(xml, 'w').write(strikes(2, 'A'))
    fb.font.importXML(xml)
    fb.font.save(path.replace('.ttf', '_' + variant + '.ttf'))
fb.font.save(path)
)"},
  };
  return fixtures;
}

// One set serves every test in the process, created from the fixture list the first time a test
// asks for a font. Tests must therefore treat the bytes they get from it as read-only; a test that
// needs altered bytes makes its own vector, as the one with fonts cut short does.
ttfixtures::FontSet& Fonts() {
  static ttfixtures::FontSet set(AllFixtures());
  return set;
}

// A font that a fixture saved beside its own.
const std::vector<uint8_t>& Variant(const std::string& fixture, const std::string& variant) {
  // The name is put together the way the scripts build their file names: "underline" and "even"
  // give "underline_even", which is what path.replace('.ttf', '_even.ttf') saved. A script that
  // names its variants by another pattern cannot be reached through here.
  return Fonts().Bytes(fixture + "_" + variant);
}

// Typed as int32_t so that it can stand in one braced list with 0 and the cast flags: a range-for
// over such a list only compiles when its elements have the same type.
constexpr int32_t kKeep = TT_READER::kKeepHints;

// What one import leaves behind, held together so that a test can look at the reader and the font
// afterwards. Members are destroyed from the last to the first, so the font goes first, then the
// reader, then the stream it reads from; reordering the fields would change that. Moving the
// struct is harmless to `font`, since the object it points to does not move.
struct Imported {
  std::unique_ptr<TTF_FILE_RAM> stream;  // outlives the reader
  std::unique_ptr<TT_READER> reader;
  std::unique_ptr<FONT> owned;
  // The font whoever owns it: the same object as `owned` when the import made one, the caller's
  // when one was passed in. It is null after a failed import that had no font given to it, so
  // tests check `result` before they use it.
  FONT* font = nullptr;
  int32_t result = -1;
};

// Runs the reader over bytes in memory and returns everything the tests inspect. With `into` null
// the reader makes a font and this struct owns it; with a font given, the reader fills that one
// and ownership stays with the caller, who must keep it alive as long as the returned `font` is
// used.
Imported ImportBytes(const std::vector<uint8_t>& bytes, int32_t flags,
                     const PROGRESSFUNCTION& progress = {}, FONT* into = nullptr) {
  Imported r;
  r.stream = sfnttest::RamOf(bytes);
  r.reader = std::make_unique<TT_READER>(r.stream.get());
  // ImportFont takes the address of this pointer because it may set it: to a new font when it
  // comes in null, and back to null when such an import fails. A local copy keeps `into` itself
  // unchanged for the ownership test below.
  FONT* font = into;
  r.result = r.reader->ImportFont(&font, progress, flags);
  // Taking ownership only when nothing was passed in prevents a double delete: a caller's font
  // already sits in a unique_ptr of the test.
  if (!into) r.owned.reset(font);
  r.font = font;
  return r;
}

// The same by fixture name. Variants do not go through here but through ImportBytes with the bytes
// that Variant returns.
Imported Import(const std::string& fixture, int32_t flags = 0,
                const PROGRESSFUNCTION& progress = {}, FONT* into = nullptr) {
  return ImportBytes(Fonts().Bytes(fixture), flags, progress, into);
}

// Folds a null glyph and a glyph without a name into the empty string, so that names can be
// compared and printed without a null check at each use. A test that must tell the two apart has
// to look at the pointer first.
std::string NameOf(const GLYPH* g) {
  return g && g->Name() ? g->Name() : "";
}

// Walks the glyphs in index order and returns the first match, so with duplicate names the lower
// index wins. Null means no such glyph; tests that go on to use the glyph in several ways assert
// on it first, so that a missing one ends the test with a message.
GLYPH* Find(const FONT& font, const std::string& name) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    GLYPH* g = font.GetGlyph(i);
    if (NameOf(g) == name) return g;
  }
  return nullptr;
}

// Components and kerning pairs refer to glyphs by index, so tests look the expected index up here
// instead of writing it down. The -1 for a missing name is no valid index and so cannot equal a
// correct reference.
int32_t IndexOf(const FONT& font, const std::string& name) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    if (NameOf(font.GetGlyph(i)) == name) return i;
  return -1;
}

// A flat copy of the parts of a node that the outline tests compare. Vectors of these can be
// written as literals and compared in one expectation, which checks the number, the order, the
// kind and the place of the nodes at once.
struct Node {
  int kind;
  int x;
  int y;
  bool operator==(const Node&) const = default;
};

// GoogleTest uses this to print a node when a comparison fails; without it the message would show
// raw bytes. The kind is printed in hexadecimal, and std::dec is set again before the coordinates,
// because std::hex stays in force on the stream and would garble them too.
std::ostream& operator<<(std::ostream& out, const Node& n) {
  return out << "{0x" << std::hex << n.kind << std::dec << " " << n.x << "," << n.y << "}";
}

// Every node of the glyph's outline with its end point.
std::vector<Node> Nodes(const GLYPH& g) {
  // One entry per node, whatever its kind. A cubic node adds its end point alone, so control
  // points of fitted curves are not seen by tests that use this, while quadratic control points
  // are nodes of kind nOFF and do appear.
  std::vector<Node> nodes;
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const NODE* n = g.GetNode(i);
    const SPOINT p = n->Point(0, 0, g.Masters());
    nodes.push_back({n->Kind(), p.x, p.y});
  }
  return nodes;
}

// Looks up the pair on the left glyph, which is where pairs are stored, by the index of the right
// one. A missing pair and a glyph without a value table both give 0, so a test that expects 0
// would not show whether the pair exists; the tests here expect other values.
int16_t KernValue(const GLYPH& g, int32_t right) {
  const int32_t i = g.FindKerningPair(right);
  if (i < 0 || !g.kerningValues) return 0;
  // The values lie in one array with a row of `width` entries for each pair, so pair i starts at i
  // times the width. The first entry of the row is the one returned.
  return g.kerningValues->data()[i * g.kerningValues->width];
}

class TtReader : public ::testing::Test {
 protected:
  // The fonts are built by Python with fontTools. On a machine without them a skip in SetUp keeps
  // the test body from running, and the tests are reported as skipped, not as failed. That covers
  // the few tests that need no fixture as well, since they share this class.
  void SetUp() override {
    if (!ttfixtures::FontSet::HavePython()) GTEST_SKIP() << "fontTools is not installed";
  }
};

// ---- scaling and outlines ----

TEST_F(TtReader, ScalingTo1000RoundsHalvesDownAndScalesPoints) {
  // 1000 / 2048 is 125 / 256, which a double holds exactly, so the scale can be compared with
  // EXPECT_EQ. The fixture's numbers are picked around the rounding: 1229 and 1230 fall to either
  // side of 600.5, and 128 gives 62.5, exactly a half.
  Imported r = Import("scaled2048", TT_READER::kScaleTo1000);
  ASSERT_EQ(r.result, TT_READER::kImported);
  EXPECT_EQ(r.reader->scale, 0.48828125);
  EXPECT_EQ(r.font->info.upm, 1000);
  EXPECT_EQ(r.font->ttinfo.head_units_per_em, 2048) << "the file's own units are kept";
  GLYPH* a = Find(*r.font, "a");
  GLYPH* b = Find(*r.font, "b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Width(0), 600);                  // 1229 x 0.48828125 = 600.1
  EXPECT_EQ(b->Width(0), 601);                  // 600.6
  EXPECT_EQ(Find(*r.font, "c")->Width(0), 62);  // 62.5, a half: down
  EXPECT_EQ(Nodes(*a), (std::vector<Node>{
                           {nMOVE, 0, 0}, {nLINE, 1000, 0}, {nLINE, 1000, 500}, {nLINE, 0, 500}}));
  // Points are rounded one by one with the same rule as widths: 1229 gives 600.1 and becomes 600,
  // 1230 gives 600.6 and becomes 601. Neighbouring file coordinates can thus end up one unit
  // apart, as x does here between the second and the third point.
  EXPECT_EQ(Nodes(*b), (std::vector<Node>{{nMOVE, 0, 0}, {nLINE, 600, 0}, {nLINE, 601, 601}}));

  // Unscaled, everything stays in the file's units.
  Imported u = Import("scaled2048");
  // The counterpart without the flag shows that the 1000 above comes from the flag alone: the em
  // stays 2048, the factor is exactly 1, and widths and points come through unrounded.
  EXPECT_EQ(u.font->info.upm, 2048);
  EXPECT_EQ(u.reader->scale, 1.0);
  EXPECT_EQ(Find(*u.font, "b")->Width(0), 1230);
  EXPECT_EQ(Nodes(*Find(*u.font, "a"))[2], (Node{nLINE, 2048, 1024}));
}

TEST_F(TtReader, ContoursStartOnCurveAndReverseKeepingTheirStart) {
  // Glyph o has the two contours that cannot start at their first point. In the first, each point
  // is a control point, and the midpoint of (0, 0) and (0, 100) gives the start (0, 50). The
  // second lists (200, 0) off the curve before (300, 0) on it, so it starts at (300, 0) and (200,
  // 0) moves to the end. Glyph d already starts on the curve and must not change.
  Imported r = Import("contours");
  ASSERT_EQ(r.result, TT_READER::kImported);
  // An off-curve-only contour gains the midpoint of its first and last
  // points as its start; another is rotated to its first on-curve point.
  EXPECT_EQ(Nodes(*Find(*r.font, "o")), (std::vector<Node>{{nMOVE, 0, 50},
                                                           {nOFF, 0, 0},
                                                           {nOFF, 100, 0},
                                                           {nOFF, 100, 100},
                                                           {nOFF, 0, 100},
                                                           {nMOVE, 300, 0},
                                                           {nOFF, 300, 100},
                                                           {nOFF, 200, 0}}));
  EXPECT_EQ(
      Nodes(*Find(*r.font, "d")),
      (std::vector<Node>{{nMOVE, 0, 0}, {nLINE, 100, 0}, {nLINE, 100, 100}, {nLINE, 0, 100}}));

  // Reversal keeps the first node and turns the order of the rest: 0, 1, 2, 3 becomes 0, 3, 2, 1.
  // For glyph o it works on the contour with its start already found, so (0, 50) and (300, 0)
  // still lead and only the control points change places.
  Imported reversed = Import("contours", TT_READER::kReverseContours);
  EXPECT_EQ(
      Nodes(*Find(*reversed.font, "d")),
      (std::vector<Node>{{nMOVE, 0, 0}, {nLINE, 0, 100}, {nLINE, 100, 100}, {nLINE, 100, 0}}));
  EXPECT_EQ(Nodes(*Find(*reversed.font, "o")), (std::vector<Node>{{nMOVE, 0, 50},
                                                                  {nOFF, 0, 100},
                                                                  {nOFF, 100, 100},
                                                                  {nOFF, 100, 0},
                                                                  {nOFF, 0, 0},
                                                                  {nMOVE, 300, 0},
                                                                  {nOFF, 200, 0},
                                                                  {nOFF, 300, 100}}));
}

// How many curves the fit produces, and where they join, is deliberately not pinned down: the test
// asks for both contours, at least one cubic, no control node of the quadratic kind, and the start
// point unmoved. Glyph d consists of straight lines and must come through node for node.
TEST_F(TtReader, FittedContoursHaveNoQuadraticNodesLeft) {
  Imported r = Import("contours", TT_READER::kConvertToCubic);
  ASSERT_EQ(r.result, TT_READER::kImported);
  const std::vector<Node> o = Nodes(*Find(*r.font, "o"));
  int moves = 0, curves = 0;
  for (const Node& n : o) {
    EXPECT_NE(n.kind, nOFF) << n;
    // Adding a comparison to an int counts the matches, since true converts to 1. A contour has
    // one nMOVE, its first node, so the number of moves is the number of contours; other tests
    // below count them the same way.
    moves += n.kind == nMOVE;
    curves += n.kind == nCURVE;
  }
  EXPECT_EQ(moves, 2);
  EXPECT_GT(curves, 0);
  EXPECT_EQ(o.front(), (Node{nMOVE, 0, 50}));
  EXPECT_EQ(
      Nodes(*Find(*r.font, "d")),
      (std::vector<Node>{{nMOVE, 0, 0}, {nLINE, 100, 0}, {nLINE, 100, 100}, {nLINE, 0, 100}}));
}

// A point where the outline already is draws nothing only when it is an
// on-curve point after an on-curve one. A control point there, or the
// on-curve point that ends a run of them, shapes the curve and is kept (two
// control points in one place make a corner).
TEST_F(TtReader, RepeatedPointsThatShapeTheCurveAreKept) {
  // Eleven points go in and ten nodes come out. The one that disappears is the second (200, 0), an
  // on-curve point directly after an on-curve point in the same place. The control point on the
  // start (0, 0), the on-curve (300, 0) after its own control point, and the doubled (250, 150)
  // all stay. An on-curve point that ends a run of control points is an nLINE node too.
  Imported r = Import("repeats");
  ASSERT_EQ(r.result, TT_READER::kImported);
  EXPECT_EQ(Nodes(*Find(*r.font, "r")), (std::vector<Node>{{nMOVE, 0, 0},
                                                           {nOFF, 0, 0},
                                                           {nOFF, 100, 100},
                                                           {nLINE, 200, 0},
                                                           {nOFF, 300, 0},
                                                           {nLINE, 300, 0},
                                                           {nLINE, 300, 100},
                                                           {nOFF, 250, 150},
                                                           {nOFF, 250, 150},
                                                           {nLINE, 150, 150}}));
}

// A contour of one point (an anchor) comes in as a node of its own, whatever
// the conversion asked for, and a plain export writes it back as a contour of
// one point, as FreeType reads the exported file.
TEST_F(TtReader, OnePointContoursSurviveImportAndExport) {
  const std::vector<Node> square = {
      {nMOVE, 0, 0}, {nLINE, 100, 0}, {nLINE, 100, 100}, {nLINE, 0, 100}};
  // The two conversions rebuild contours, and a contour of one point has nothing to fit and
  // nothing to reverse, so it has to pass through both unharmed. Six nodes are the two single
  // points around the square's four.
  for (int32_t flags :
       {0, int32_t(TT_READER::kConvertToCubic), int32_t(TT_READER::kReverseContours)}) {
    SCOPED_TRACE(flags);
    Imported r = Import("anchors", flags);
    ASSERT_EQ(r.result, TT_READER::kImported);
    std::vector<Node> a = Nodes(*Find(*r.font, "a"));
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a.front(), (Node{nMOVE, 250, 700}));
    EXPECT_EQ(a.back(), (Node{nMOVE, 50, -30}));
    // The exact square is compared for the plain import only, because reversing changes the order
    // of its points. The first and last elements are the anchors, so they are taken off before the
    // comparison.
    if (flags == 0) EXPECT_EQ(std::vector<Node>(a.begin() + 1, a.end() - 1), square);
    EXPECT_EQ(Nodes(*Find(*r.font, "dot")), (std::vector<Node>{{nMOVE, 10, 20}}));
  }

  // The export half starts from a plain import, so that what FreeType finds in the written file
  // can be compared with the fixture's own coordinates.
  Imported r = Import("anchors");
  TTF_FILE_RAM ram(1 << 16);
  TT_WRITER writer(&ram);
  ASSERT_EQ(writer.WriteFont(r.font, {}, TT_WRITER::kUnicode, nullptr, nullptr),
            TT_WRITER::kWritten)
      << writer.message;
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  // FreeType does not copy the memory it is given here; it reads from the buffer as long as the
  // face is open. `ram` therefore has to outlive the face and must not be written to before
  // FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(library, ram.Buffer(), FT_Long(ram.Length()), 0, &face), 0);
  // The glyph's points (x, y, on-curve) and contour ends, as FreeType reads them.
  using Points = std::vector<std::tuple<int, int, bool>>;
  // Glyphs are found by name, so the exported file must carry glyph names. FT_Get_Name_Index gives
  // 0 for an unknown name, which is also the index of .notdef; that is why 0 counts as not found.
  // If the glyph cannot be loaded, the result is empty and `ends` keeps what it held.
  auto outline = [&](const char* name, std::vector<int>* ends) {
    Points points;
    const FT_UInt index = FT_Get_Name_Index(face, name);
    EXPECT_NE(index, 0u) << name;
    // FT_LOAD_NO_SCALE returns the coordinates in font units, the units of the fixture, so they
    // compare without any rounding or pixel size.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return points;
    const FT_Outline& o = face->glyph->outline;
    for (int i = 0; i < o.n_points; ++i)
      points.emplace_back(int(o.points[i].x), int(o.points[i].y),
                          FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON);
    // FreeType stores for each contour the index of its last point. For glyph a that gives 0, 4
    // and 5: a contour of point 0 alone, the square on points 1 to 4, and a contour of point 5
    // alone.
    ends->assign(o.contours, o.contours + o.n_contours);
    return points;
  };
  std::vector<int> ends;
  EXPECT_EQ(outline("a", &ends), (Points{{250, 700, true},
                                         {0, 0, true},
                                         {100, 0, true},
                                         {100, 100, true},
                                         {0, 100, true},
                                         {50, -30, true}}));
  EXPECT_EQ(ends, (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(outline("dot", &ends), (Points{{10, 20, true}}));
  EXPECT_EQ(ends, (std::vector<int>{0}));
  // The face goes before the library, because FT_Done_FreeType discards the faces that are still
  // open and the pointer would then dangle.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// Components survive only if each refers to a simple glyph and the first is placed by an offset,
// since point matching needs points already placed. Otherwise, or on request, the parts become
// contours. All three composites end in one base and one dot, so a decomposed one has two contours
// and a kept one has none of its own.
TEST_F(TtReader, CompositesAreKeptWhereTheFontCanHoldThem) {
  struct Case {
    const char* glyph;
    int32_t flags;
    bool components;  // kept as components, else decomposed into contours
    int contours;
    // The expected low half of the glyph's flags. The bit 0x0004 is set for a composite imported
    // without kDecompose whether or not its components could be kept, and clear both for one
    // decomposed on request and for the simple glyph base.
    uint32_t low_flags;
  };
  const Case cases[] = {
      {"second", 0, true, 0, 0x0004},   // point matching on the second component
      {"first", 0, false, 2, 0x0004},   // point matching on the first component
      {"nested", 0, false, 2, 0x0004},  // refers to a composite
      {"second", TT_READER::kDecompose, false, 2, 0},
      {"base", 0, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.glyph) + " flags " + std::to_string(c.flags));
    Imported r = Import("composites", c.flags);
    ASSERT_EQ(r.result, TT_READER::kImported);
    GLYPH* g = Find(*r.font, c.glyph);
    ASSERT_NE(g, nullptr);
    const bool has_components = g->components && g->components->count > 0;
    EXPECT_EQ(has_components, c.components);
    int moves = 0;
    for (const Node& n : Nodes(*g))
      moves += n.kind == nMOVE;
    EXPECT_EQ(moves, c.contours);
    // The mask leaves the upper half of the flags out of the comparison, so that bits there may
    // change without breaking this table.
    EXPECT_EQ(g->flags & 0xFFFF, c.low_flags);
  }

  // The matched component lands where its point meets the accumulated point:
  // base point 2 (100, 100) shifted by (5, 7), minus dot point 0.
  Imported r = Import("composites");
  // Both components are asserted to exist before either is read, because data() gives plain
  // element access. The matched one must come out as an ordinary offset: 100 + 5 - 0 = 105 across
  // and 100 + 7 - 0 = 107 up.
  GLYPH* second = Find(*r.font, "second");
  ASSERT_TRUE(second && second->components && second->components->count == 2);
  const SEACDATA& c0 = second->components->data()[0];
  const SEACDATA& c1 = second->components->data()[1];
  EXPECT_EQ(c0.index, IndexOf(*r.font, "base"));
  EXPECT_EQ(c0.delta[0].x, 5);
  EXPECT_EQ(c0.delta[0].y, 7);
  EXPECT_EQ(c1.index, IndexOf(*r.font, "dot"));
  EXPECT_EQ(c1.delta[0].x, 105);
  EXPECT_EQ(c1.delta[0].y, 107);
  EXPECT_EQ(c1.scale[0].x, 1.0);
  // Decomposed, the same parts sit where the components put them.
  std::vector<Node> first = Nodes(*Find(*r.font, "first"));
  // The composite lists the matched dot first and base second, each with four points, and
  // decomposing keeps that order. Node 4 is therefore the first of base, which has offset (0, 0)
  // and so starts at its own origin.
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first[4], (Node{nMOVE, 0, 0}));
}

// A glyph's outline comes in moved by its left side bearing less its xMin; a
// kept component moves with its composite's amount, less its glyph's amount
// through its scale, so that the composite draws where FreeType draws it.
TEST_F(TtReader, ComponentsFollowTheMovesOfTheirGlyphs) {
  const std::vector<uint8_t>& bytes = Fonts().Bytes("shiftedcomposites");
  Imported r = ImportBytes(bytes, 0);
  ASSERT_EQ(r.result, TT_READER::kImported);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
  // The base has xMin 100 and bearing 90, so it moves by -10. For plain, xMin and bearing are both
  // 150 and the composite moves by 0: 50 + 0 - (-10) = 60. Mirrored has scale -1 and also moves by
  // 0: 500 + 0 - (-10 x -1) = 490. The composite ownlsb has xMin 150 and bearing 140, so it moves
  // by -10 like its base and the two cancel: 50 - 10 + 10 = 50.
  const struct {
    const char* name;
    int delta;
  } cases[] = {{"plain", 60}, {"mirrored", 490}, {"ownlsb", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH* g = Find(*r.font, c.name);
    ASSERT_TRUE(g && g->components && g->components->Count() == 1);
    EXPECT_EQ(g->components->data()[0].delta[0].x, c.delta);
    // A copy is decomposed so that the imported glyph keeps its component and the other cases see
    // an unchanged font. The glyph list goes along because a component is only an index into it.
    GLYPH drawn(*g);
    drawn.Decompose(&r.font->glyphs);
    SRECT box;
    drawn.GetBoundingBox(&box, 0);
    ASSERT_EQ(
        FT_Load_Glyph(face, FT_Get_Name_Index(face, c.name), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING),
        0);
    FT_BBox expected;
    // The control box also counts control points, so in general it can be larger than the drawn
    // shape. These outlines have on-curve points only, where the two boxes are the same. Only the
    // horizontal edges are compared, as side bearings move an outline sideways.
    FT_Outline_Get_CBox(&face->glyph->outline, &expected);
    EXPECT_EQ(box.xMin, expected.xMin);
    EXPECT_EQ(box.xMax, expected.xMax);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(TtReader, ComponentsUnderAMatrixAreDecomposedWhereFontToolsPlacesThem) {
  // The expected points come from fontTools, read from the very bytes that are imported, so that
  // no transformed coordinates are written down here. The two lists must be in the order of
  // `names`, turned first and skewed second, because they are matched by position.
  const auto expected = ttfixtures::TurnedCoordinates(Fonts().Bytes("turned"));
  ASSERT_EQ(expected.size(), 2u);
  Imported r = Import("turned");
  ASSERT_EQ(r.result, TT_READER::kImported);
  const char* names[] = {"turned", "skewed"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    const GLYPH* g = Find(*r.font, names[i]);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->components && g->components->count > 0) << "a skewed matrix is decomposed";
    // Only the places of the points are compared, in order, and not their kinds, since the
    // expected lists hold bare coordinate pairs.
    std::vector<std::pair<int, int>> points;
    for (const Node& n : Nodes(*g))
      points.push_back({n.x, n.y});
    EXPECT_EQ(points, expected[i]);
  }
}

TEST_F(TtReader, AGlyphWhoseDataAreDamagedComesInEmptyWithAWarning) {
  // The import reads glyph headers first; the damage shows when the glyph's
  // outline is loaded.
  Imported r = Import("damaged_body", kKeep);
  ASSERT_EQ(r.result, TT_READER::kImported);
  ASSERT_EQ(r.font->GlyphCount(), 4);
  // Glyph b is looked up by index and checked for everything that does not depend on its body: the
  // name and the width of 640 are stored in other tables and have to survive. Even with hints
  // asked for it has no TrueType data. Glyph c after it loads because each glyph's place comes
  // from the location table, not from where the one before ended.
  const GLYPH* b = r.font->GetGlyph(2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(NameOf(b), "b");
  EXPECT_EQ(b->Width(0), 640);
  EXPECT_EQ(b->NodeCount(), 0);
  EXPECT_EQ(b->ttData, nullptr);
  EXPECT_EQ(Nodes(*Find(*r.font, "a")).size(), 3u);
  EXPECT_EQ(Nodes(*Find(*r.font, "c")).size(), 3u) << "the glyph after it";
  EXPECT_EQ(r.reader->warnings, std::vector<std::string>{"glyph 2: damaged, imported empty"});
}

TEST_F(TtReader, SelfReferringCyclicAndOutOfRangeComponentsDoNoHarm) {
  // The same broken references are tried kept, decomposed and with hints, as each of these makes a
  // different use of the components. The patched count of 6 leaves glyphs 0 to 5, so the component
  // 'extra', index 6, is the first one out of range.
  for (int32_t flags : {0, int32_t(TT_READER::kDecompose), kKeep}) {
    SCOPED_TRACE(flags);
    Imported r = Import("badcomposites", flags);
    ASSERT_EQ(r.result, TT_READER::kImported);
    ASSERT_EQ(r.font->GlyphCount(), 6);
    for (int32_t i = 0; i < r.font->GlyphCount(); ++i) {
      const GLYPH* g = r.font->GetGlyph(i);
      ASSERT_NE(g, nullptr) << i;
      EXPECT_EQ(g->Width(0), 500) << i;
      if (g->components) {
        for (int32_t k = 0; k < g->components->count; ++k) {
          const int32_t index = g->components->data()[k].index;
          // Whatever components remain must be usable as they stand: an index inside this font and
          // not the glyph itself. A glyph may lose its bad components, but it has to keep its
          // place and its width of 500, since later glyphs are referred to by index.
          EXPECT_TRUE(index >= 0 && index < r.font->GlyphCount() && index != i)
              << "glyph " << i << " refers to " << index;
        }
      }
    }
    // By index: the post table counts the glyph left outside, so names may
    // not come from it.
    EXPECT_EQ(Nodes(*r.font->GetGlyph(1)).size(), 4u);
  }
}

// The glyph has 8190 contours of four control points, 32760 points as stored. Each contour has no
// point on the curve and needs a start of its own, which makes 8190 x 5 = 40950, and that is
// refused although the stored number is not. The outline is dropped whole, while the glyph, its
// name and its width of 700 stay.
TEST_F(TtReader, GlyphOfTooManyPointsWithMidpointsHasNoOutline) {
  Imported r = Import("points32760");
  ASSERT_EQ(r.result, TT_READER::kImported);
  GLYPH* big = Find(*r.font, "big");
  ASSERT_NE(big, nullptr) << "the glyph is kept";
  EXPECT_EQ(big->NodeCount(), 0);
  EXPECT_EQ(big->Width(0), 700);
  EXPECT_EQ(r.reader->warnings.size(), 1u) << "one line for the one glyph";
  // Room enough: every off-curve-only contour gains its start point.
  GLYPH* mid = Find(*r.font, "mid");
  ASSERT_NE(mid, nullptr);
  // 400 contours of four points gain one start each, 2000 nodes in all. This shows that the
  // midpoints themselves are welcome and only the total was the trouble with the larger glyph.
  EXPECT_EQ(mid->NodeCount(), 400 * 5);
  EXPECT_EQ(mid->Width(0), 650);
  EXPECT_EQ(Find(*r.font, "a")->NodeCount(), 3);
}

// ---- character maps and encoding ----

TEST_F(TtReader, CharacterMapsGiveUnicodeValuesAndEncodingPositions) {
  // One expected glyph of a character map case. The Unicode value and the encoding slot are listed
  // separately because they differ by map: a symbol font has 0xF041 as the value and 0x41 as the
  // slot, and a Macintosh map turns its code 0x80 into 0x00C4 while the slot stays 0x80.
  struct Expect {
    const char* glyph;
    uint16_t unicode;  // 0: none
    int code;          // encoding slot named after the glyph, -1: none
  };
  // A font and what its map must give. The character set is 2 for the symbol map and 0 for the
  // other two. In the last case B is reachable only through the (1,0) map that is passed over, so
  // it ends up with no Unicode value.
  struct Case {
    const char* fixture;
    uint16_t ms_charset;
    std::vector<Expect> glyphs;
  };
  const Case cases[] = {
      {"cmap_symbol", 2, {{"space", 0xF020, 0x20}, {"A", 0xF041, 0x41}}},
      {"cmap_mac", 0, {{"Adier", 0x00C4, 0x80}, {"A", 0x0041, 0x41}}},
      // (3,1) wins over an earlier (1,0); the euro sign sits at its code
      // page 1252 position.
      {"cmap_unicode", 0, {{"A", 0x0041, 0x41}, {"Euro", 0x20AC, 0x80}, {"B", 0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Imported r = Import(c.fixture);
    ASSERT_EQ(r.result, TT_READER::kImported);
    EXPECT_EQ(r.font->info.ms_charset, c.ms_charset);
    for (const Expect& e : c.glyphs) {
      SCOPED_TRACE(e.glyph);
      GLYPH* g = Find(*r.font, e.glyph);
      ASSERT_NE(g, nullptr);
      if (e.unicode) {
        EXPECT_EQ(g->UnicodeCount(), 1);
        EXPECT_EQ(g->GetUnicode(0), e.unicode);
      } else {
        EXPECT_EQ(g->UnicodeCount(), 0);
      }
      // Slots hold glyph names, not indexes, so the name found there is compared with the glyph's.
      // The encoding and the slot are asserted non-null first, because EXPECT_STREQ needs text to
      // show a useful difference. With -1 the slots are not looked at.
      if (e.code >= 0) {
        ASSERT_NE(r.font->encoding, nullptr);
        ASSERT_NE(r.font->encoding->GetName(e.code), nullptr);
        EXPECT_STREQ(r.font->encoding->GetName(e.code), e.glyph);
      }
    }
  }
}

// ---- glyph names ----

TEST_F(TtReader, PostNamesAreSanitisedAndMadeUnique) {
  // Names are settled in glyph order, which decides who keeps a contested one. Glyph 4, "a-b",
  // becomes "a_b" and takes it, so glyph 5, whose real name is "a_b", has to give way. The fixture
  // turns "qb" into "qa" by replacing bytes of equal length, so glyph 7 clashes with glyph 6 in
  // the same way.
  Imported r = Import("postnames");
  ASSERT_EQ(r.result, TT_READER::kImported);
  ASSERT_EQ(r.font->GlyphCount(), 9);
  struct Case {
    int32_t index;
    const char* name;
  };
  const Case cases[] = {
      {1, "_1abc"},                    // a leading digit
      {2, "a_b__c"},                   // parentheses and a space
      {3, "p_____________________q"},  // the 21 characters
      {4, "a_b"},                      // "a-b", first to take the name
      {6, "qa"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameOf(r.font->GetGlyph(c.index)), c.name) << c.index;
  // "a_b" after "a-b", and a second "qa": names of their own.
  std::set<std::string> names;
  // insert reports in `second` whether the name was new, so each glyph is checked against those
  // before it. The replacement names themselves are not prescribed, only that they are non-empty
  // and unlike the others.
  for (int32_t i = 0; i < r.font->GlyphCount(); ++i) {
    const std::string name = NameOf(r.font->GetGlyph(i));
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_TRUE(names.insert(name).second) << "two glyphs named " << name;
  }
  EXPECT_NE(NameOf(r.font->GetGlyph(5)), "a_b");
  EXPECT_NE(NameOf(r.font->GetGlyph(7)), "qa");
  // The two warnings belong to glyphs 5 and 7, which lost a name to an earlier glyph. Replacing
  // characters, as for glyphs 1 to 4, is not reported, and neither is the new name of glyph 8.
  EXPECT_EQ(r.reader->warnings.size(), 2u) << "one per renamed glyph";
  // A glyph other than 0 named .notdef by the standard index gets a name of
  // its own, not ".notdef".
  const std::string stray = NameOf(r.font->GetGlyph(8));
  EXPECT_NE(stray, ".notdef");
  EXPECT_NE(stray, "null");
  // The character map refers to glyphs by index, so a glyph renamed during the import still gets
  // its code.
  EXPECT_EQ(r.font->GetGlyph(8)->GetUnicode(0), 0x41);
}

// ---- font info ----

TEST_F(TtReader, AGlyphNamedNullKeepsItsName) {
  Imported r = Import("nullname");
  ASSERT_EQ(r.result, TT_READER::kImported);
  ASSERT_EQ(r.font->GlyphCount(), 5);
  EXPECT_EQ(NameOf(r.font->GetGlyph(1)), "null");
  EXPECT_EQ(NameOf(r.font->GetGlyph(2)), "a");
  // The glyphs the post table leaves unnamed are named all the same, and
  // none of them "null".
  for (int32_t i : {3, 4}) {
    // The name has to come from somewhere other than the post table, for two different reasons:
    // glyph 3 has the index of .notdef there, and glyph 4 has no entry, as the patched table
    // counts only four glyphs. The name "null" is excluded because glyph 1 really has it.
    const std::string name = NameOf(r.font->GetGlyph(i));
    EXPECT_FALSE(name.empty() || name == "null" || name == ".notdef") << i << ": " << name;
  }
  // Naming a glyph that had no name is not a repair worth a message, unlike taking a name away
  // from one that clashed.
  EXPECT_TRUE(r.reader->warnings.empty());
}

TEST_F(TtReader, RevisionGivesVersionAndCreationDateGivesYear) {
  // The minor version is the digits after the point read as a number: 1.5 gives 5, not 50, and
  // 2.25 gives 25. All three revisions are exact in the file's 16.16 format. The date in the head
  // table counts seconds from the start of 1904, and the fixtures' value falls in 2011.
  struct Case {
    const char* fixture;
    int major;
    int minor;
    int year;
  };
  const Case cases[] = {
      {"rev15_date0", 1, 5, 2003},     // a zero date leaves the copyright's year
      {"rev10_date2011", 1, 0, 2011},  // a date overrides it
      {"rev225", 2, 25, 2011},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Imported r = Import(c.fixture);
    ASSERT_EQ(r.result, TT_READER::kImported);
    EXPECT_EQ(r.font->info.version_major, c.major);
    EXPECT_EQ(r.font->info.version_minor, c.minor);
    EXPECT_EQ(r.font->info.year, c.year);
  }
}

TEST_F(TtReader, NamesComeFromTheNameTable) {
  Imported r = Import("names");
  ASSERT_EQ(r.result, TT_READER::kImported);
  const FONTINFO& info = r.font->info;
  // Pairs a field with its text through a pointer into `info`, so the import `r` must stay alive
  // while the table is used. The fixture also has a German version and a Macintosh family name;
  // the expected texts show that neither displaces the English Windows ones.
  struct Case {
    const OWNED_STRING* field;
    const char* text;
  };
  const Case cases[] = {
      {&info.family_name, "My Font"},
      {&info.style_name, "Bold Italic"},
      {&info.copyright, "Copyright (c) 2001 Example"},
      {&info.tt_u_id, "Unique id"},
      {&info.full_name, "My Font Full"},
      {&info.tt_version, "Version 1.500"},
      {&info.trademark, "Trademark text"},
      {&info.designer, "A Designer"},
      {&info.notice, "About it"},
      {&info.vendor_url, "http://vendor"},
      {&info.designer_url, "http://designer"},
      {&info.license, "License text"},
      {&info.license_url, "http://license"},
      {&info.pref_family_name, "Pref Family"},
      {&info.pref_style_name, "Pref Style"},
      {&info.mac_compatible, "Mac Full"},
      {&info.sample_text, "Sample text"},
      // Without name 6: family and style with the spaces taken out.
      {&info.font_name, "MyFont-BoldItalic"},
      {&info.menu_name, "My Font"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.field->IsNull()) << c.text;
    EXPECT_STREQ(c.field->Get(), c.text);
  }

  // Small name tables that show what fills the gaps. Without a family the fixed name stands in and
  // the style stays unset, although that font does have a style record. Without a style the font
  // name is the family alone with both spaces removed and no hyphen. A PostScript name in the file
  // wins over the one put together from family and style.
  struct Other {
    const char* fixture;
    const char* family;
    const char* style;  // null: not set
    const char* font_name;
  };
  const Other others[] = {
      {"names_nofamily", "UntitledTrueType", nullptr, "UntitledTrueType"},
      {"names_nostyle", "Solo  Face", nullptr, "SoloFace"},
      {"names_ps", "Fam", "Bold", "Fam-PS"},
      // The language: 1033 first, then 2057 and the others, then any.
      {"lang_us", "US", "Bold US", "US-BoldUS"},
      {"lang_uk", "UK", "Bold UK", "UK-BoldUK"},
      {"lang_any", "DE", "Fett", "DE-Fett"},
      {"lang_mac", "Mac", "Roman", "Mac-Roman"},
  };
  for (const Other& o : others) {
    SCOPED_TRACE(o.fixture);
    Imported i = Import(o.fixture);
    ASSERT_EQ(i.result, TT_READER::kImported);
    const FONTINFO& f = i.font->info;
    EXPECT_STREQ(f.family_name.Get(), o.family);
    EXPECT_STREQ(f.font_name.Get(), o.font_name);
    if (o.style) {
      EXPECT_STREQ(f.style_name.Get(), o.style);
    } else {
      // A null string and an empty one both count as not set, so the test does not depend on which
      // of the two the import leaves.
      EXPECT_TRUE(f.style_name.IsNull() || !*f.style_name.Get()) << f.style_name.Get();
    }
  }
}

TEST_F(TtReader, FontNamesPreferenceChoosesTheNameRecordsKept) {
  // The preference is global and outlives this test. Restoring it in a destructor also works when
  // an ASSERT leaves the function early, so a failure here cannot change the import in later
  // tests.
  struct OptionGuard {
    int32_t saved = g_Options->TTIFontNames;
    ~OptionGuard() { g_Options->TTIFontNames = saved; }
  } guard;
  // Each case sets the preference and says which of four name records remain in the font. With 0
  // the English version and the Macintosh family are left out while the German version and the
  // font's own name 256 stay; with 1 none of the four is kept, with 2 all four are.
  struct Case {
    int32_t option;
    bool us_version;  // (3,1,1033,5)
    bool de_version;  // (3,1,1031,5)
    bool mac_family;  // (1,0,0,1)
    bool own_name;    // (3,1,1033,256)
  };
  const Case cases[] = {
      {0, false, true, false, true},
      {1, false, false, false, false},
      {2, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    g_Options->TTIFontNames = c.option;
    Imported r = Import("names");
    ASSERT_EQ(r.result, TT_READER::kImported);
    const TTINFO& tt = r.font->ttinfo;
    EXPECT_EQ(tt.FindNameRecord(3, 1, 1033, 5) >= 0, c.us_version);
    EXPECT_EQ(tt.FindNameRecord(3, 1, 1031, 5) >= 0, c.de_version);
    EXPECT_EQ(tt.FindNameRecord(1, 0, 0, 1) >= 0, c.mac_family);
    EXPECT_EQ(tt.FindNameRecord(3, 1, 1033, 256) >= 0, c.own_name);
    // The text is compared as UTF-16 units where the record is present, which shows that a kept
    // record has its contents and not just its four key numbers. FindNameRecord gives an index,
    // and a negative number when there is no match.
    const int32_t de = tt.FindNameRecord(3, 1, 1031, 5);
    if (de >= 0) {
      const FONTNAMERECORD* record = tt.name_records.data()[de];
      EXPECT_EQ(std::u16string(record->text.begin(), record->text.end()), u"Version deutsch");
    }
  }
}

// post gives the underline's top, the font holds its centre: the import
// takes half the thickness (in the font's units, truncated) off, and a plain
// export adds the same half back, so post comes out as it went in.
TEST_F(TtReader, UnderlineComesInAsItsCentreAndGoesBackAsItsTop) {
  // Centre is top minus half the thickness, the half truncated: -75 - 25 = -100 and -76 - 25 =
  // -101 for a thickness of 51. Going back, -101 + 25 = -76. Scaling comes before halving, so the
  // last case is -73 - 24 = -97 with 24 from 49. A top of 0 marks a case without an export, so a
  // case that really has top 0 cannot be added like this.
  const struct {
    const char* variant;
    int32_t flags;
    int centre, thickness;
    int top;  // post's in the exported file; 0: not exported
  } cases[] = {
      {"even", 0, -100, 50, -75},
      {"odd", 0, -101, 51, -76},
      {"above", 0, 10, 7, 13},
      {"big", 0, -200, 100, -150},
      // 100 x 1000 / 2048 = 48.8 gives 49, -150 gives -73.2 and -73.
      {"big", TT_READER::kScaleTo1000, -97, 49, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + (c.flags ? " scaled" : ""));
    Imported r = ImportBytes(Variant("underline", c.variant), c.flags);
    ASSERT_EQ(r.result, TT_READER::kImported);
    EXPECT_EQ(r.font->info.underline_position, c.centre);
    EXPECT_EQ(r.font->info.underline_thickness, c.thickness);
    if (c.top == 0) continue;
    TTF_FILE_RAM ram(1 << 16);
    TT_WRITER writer(&ram);
    ASSERT_EQ(writer.WriteFont(r.font, {}, TT_WRITER::kUnicode, nullptr, nullptr),
              TT_WRITER::kWritten)
        << writer.message;
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, ram.Buffer(), FT_Long(ram.Length()), 0, &face), 0);
    // The table is read as stored because FreeType's own face field, underline_position, is
    // already converted to the centre of the line and would hide the difference under test. The
    // pointer belongs to the face and is valid only until FT_Done_Face.
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->underlinePosition, c.top);
    EXPECT_EQ(post->underlineThickness, c.thickness);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
}

TEST_F(TtReader, Os2ValuesMapOntoTheFont) {
  Imported r = Import("os2");
  ASSERT_EQ(r.result, TT_READER::kImported);
  const FONTINFO& info = r.font->info;
  EXPECT_EQ(info.weight_code, WeightClassToCode(700));
  EXPECT_STREQ(info.weight.Get(), GetWeightName(WeightClassToCode(700)));
  // The vendor is four characters with no promise of a terminator, so the length is given
  // explicitly. Reading it as a C string could run into whatever follows.
  EXPECT_EQ(std::string(info.vendor, 4), "ABCD");
  EXPECT_EQ(info.font_style, 0x20);
  // One source value can reach several places: the bold bit 0x20 is kept in font_style and also
  // turns on the master's force_bold, and the weight 700 becomes a weight code and name while
  // ttinfo keeps the raw number.
  EXPECT_EQ(r.font->masters.masters[0].force_bold, 1);
  EXPECT_EQ(r.font->masters.masters[0].ascender, 750);
  EXPECT_EQ(r.font->masters.masters[0].descender, -250);
  EXPECT_EQ(info.panose[0], 2);
  EXPECT_EQ(info.panose[3], 9);
  EXPECT_EQ(info.is_fixed_pitch, 1);
  EXPECT_EQ(r.font->ttinfo.os2_us_weight_class, 700);
  EXPECT_EQ(r.font->ttinfo.os2_s_typo_ascender, 750);

  // The proportion byte means monospaced only for some family kinds; for
  // the others the flag is left as it was (7 here).
  struct Case {
    int kind;
    int proportion;
    int32_t fixed;
  };
  // Kinds 2 and 4 mean monospaced by a proportion of 9, kinds 3 and 5 by a proportion of 3, so the
  // same byte gives opposite answers: 2/9 is fixed and 3/9 is not. Kind 1 has no such rule and
  // leaves the flag alone.
  const Case cases[] = {{2, 9, 1}, {2, 3, 0}, {3, 3, 1}, {3, 9, 0},
                        {4, 9, 1}, {5, 3, 1}, {5, 9, 0}, {1, 9, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.proportion));
    // Importing into a font made here lets the flag hold a value beforehand. 7 is neither of the
    // values the import writes, so finding it afterwards proves the flag was not touched. A font
    // made by the import could not show that.
    auto font = std::make_unique<FONT>();
    font->info.is_fixed_pitch = 7;
    Imported p =
        ImportBytes(Variant("panose", std::to_string(c.kind) + "_" + std::to_string(c.proportion)),
                    0, {}, font.get());
    ASSERT_EQ(p.result, TT_READER::kImported);
    EXPECT_EQ(font->info.is_fixed_pitch, c.fixed);
  }
}

// The macStyle value 3 sets the bold and the italic bit, 2 the italic bit alone. Italic with no
// angle in the post table gives the stand-by angle of -12. The second font states -8.5 in post,
// and there the style bit must not replace it.
TEST_F(TtReader, WithoutOs2TheMacStyleGivesWeightAndSlant) {
  Imported bold = Import("noos2_bold_italic");
  ASSERT_EQ(bold.result, TT_READER::kImported);
  EXPECT_EQ(bold.font->info.weight_code, 13);
  EXPECT_STREQ(bold.font->info.weight.Get(), GetWeightName(13));
  EXPECT_EQ(bold.font->info.italic_angle, -12.0);
  Imported slanted = Import("noos2_slanted");
  ASSERT_EQ(slanted.result, TT_READER::kImported);
  EXPECT_EQ(slanted.font->info.italic_angle, -8.5) << "the post table's angle stands";
}

// ---- limits ----

TEST_F(TtReader, GlyphLimits) {
  // The cases sit on both sides of two limits. With kRefuseLarge 1000 glyphs pass and 1001 are
  // turned down; without it 5000 pass whole and 5001 are cut to 5000 with `truncated` set. A font
  // cut this way still counts as imported, so callers have to look at `truncated` to know.
  struct Case {
    const char* fixture;
    int32_t flags;
    int32_t result;
    int32_t glyphs;  // -1: not looked at
    int32_t truncated;
  };
  const Case cases[] = {
      {"glyphs1000", TT_READER::kRefuseLarge, TT_READER::kImported, 1000, 0},
      {"glyphs1001", TT_READER::kRefuseLarge, TT_READER::kTooLarge, -1, 0},
      {"glyphs1001", 0, TT_READER::kImported, 1001, 0},
      {"glyphs5000", 0, TT_READER::kImported, 5000, 0},
      {"glyphs5001", 0, TT_READER::kImported, 5000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " flags " + std::to_string(c.flags));
    Imported r = Import(c.fixture, c.flags);
    EXPECT_EQ(r.result, c.result);
    if (c.glyphs >= 0) {
      ASSERT_NE(r.font, nullptr);
      EXPECT_EQ(r.font->GlyphCount(), c.glyphs);
      // The last glyph is asked for because a count alone could be right while the final slot was
      // never filled.
      EXPECT_NE(r.font->GetGlyph(c.glyphs - 1), nullptr);
    }
    EXPECT_EQ(r.reader->truncated != 0, c.truncated != 0);
  }
}

TEST_F(TtReader, GaspOfMoreThan100RangesGivesNoRecords) {
  // The first fixture has 99 ranges and the closing 0xFFFF one, exactly 100, and the second has
  // one more. Past the limit the whole table is dropped, not shortened: a shortened list would
  // lack its closing range.
  Imported hundred = Import("gasp100", kKeep);
  ASSERT_EQ(hundred.result, TT_READER::kImported);
  ASSERT_EQ(hundred.font->ttinfo.gasp.size(), 100u);
  EXPECT_EQ(hundred.font->ttinfo.gasp[0], (TTINFO_GASPRECORD{8, 0}));
  EXPECT_EQ(hundred.font->ttinfo.gasp[99], (TTINFO_GASPRECORD{0xFFFF, 15}));
  Imported more = Import("gasp101", kKeep);
  ASSERT_EQ(more.result, TT_READER::kImported);
  EXPECT_TRUE(more.font->ttinfo.gasp.empty());
}

// ---- TrueType data ----

TEST_F(TtReader, HintingDataIsCopiedWithKeepHints) {
  // Scaling is asked for together with the hints to show that it leaves them alone: instructions
  // and control values work in the file's units, so only the outline, the widths and the kerning
  // of the font may shrink.
  Imported r = Import("hinting", kKeep | TT_READER::kScaleTo1000);
  ASSERT_EQ(r.result, TT_READER::kImported);
  const TTINFO& tt = r.font->ttinfo;
  // Control values two bytes each, least significant first.
  EXPECT_EQ(tt.cvt, (std::vector<uint8_t>{0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12}));
  EXPECT_EQ(tt.fpgm, (std::vector<uint8_t>{0xB0, 0x00, 0x2C, 0xB0, 0x00, 0x2D}));
  EXPECT_EQ(tt.prep, (std::vector<uint8_t>{0xB0, 0x01, 0x85}));
  EXPECT_EQ(tt.max_zones, 2);
  EXPECT_EQ(tt.max_twilight_points, 7);
  EXPECT_EQ(tt.max_storage, 11);
  EXPECT_EQ(tt.max_function_defs, 13);
  EXPECT_EQ(tt.max_instruction_defs, 3);
  EXPECT_EQ(tt.max_stack_elements, 99);
  EXPECT_EQ(tt.gasp, (std::vector<TTINFO_GASPRECORD>{{8, 2}, {0xFFFF, 15}}));
  EXPECT_EQ(tt.vdmx, (std::vector<TTINFO_VDMXRECORD>{{12, 11, -3}, {13, 12, -3}}))
      << "the 1:1 ratio's group";
  // The low bits are those of the file's head flags, 0x1B in this font. The two higher bits tested
  // next lie beyond the 16 bits the file's field has, so they are the import's own notes about the
  // font.
  EXPECT_EQ(tt.head_flags & 0x1B, 0x1Bu);
  EXPECT_NE(tt.head_flags & 0x10000, 0u) << "the font keeps its own Windows metrics";
  EXPECT_NE(tt.head_flags & 0x100000, 0u) << "the font has vertical metrics";
  // The font holds the pixel sizes and each glyph one width per size in the same order. Glyph a is
  // the second in the file's width lists, [6, 7, 8, 3] at 12 and [8, 9, 10, 4] at 16, so it gets 7
  // and 9. Dropping or reordering a size means doing the same in the glyphs.
  EXPECT_EQ(tt.hdmx, (std::vector<uint8_t>{12, 16}));
  EXPECT_TRUE(r.reader->warnings.empty()) << "nothing to repair";

  // Per glyph, in file units although the font was scaled.
  GLYPH* a = Find(*r.font, "a");
  ASSERT_TRUE(a && a->ttData);
  const TTGLYPHDATA& d = *a->ttData;
  EXPECT_EQ(d.advance_width, 600);
  EXPECT_EQ(d.left_side_bearing, 10);
  EXPECT_EQ(d.advance_height, 2048);
  EXPECT_EQ(d.top_side_bearing, 50);
  EXPECT_EQ(d.y_pels, 7);
  EXPECT_EQ(d.number_of_contours, 2);
  EXPECT_EQ(d.bounding_box.xMin, 10);
  EXPECT_EQ(d.bounding_box.yMin, 0);
  EXPECT_EQ(d.bounding_box.xMax, 110);
  EXPECT_EQ(d.bounding_box.yMax, 100);
  // End points are the indexes of each contour's last point over the whole glyph, so two contours
  // of three points give 2 and 5, and point 3 begins the second. Bit 0 of a point's flags says on
  // the curve: clear for the control point 2, set for point 3.
  EXPECT_EQ(d.end_points, (std::vector<uint16_t>{2, 5}));
  ASSERT_EQ(d.points.size(), 6u);
  EXPECT_EQ(d.points[1].x, 110);
  EXPECT_EQ(d.points[2].y, 100);
  EXPECT_EQ(d.points[2].flags & 1, 0);
  EXPECT_EQ(d.points[3].flags & 1, 1);
  EXPECT_EQ(d.instructions, (std::vector<uint8_t>{0xB0, 0x05}));
  EXPECT_EQ(d.hdmx, (std::vector<uint8_t>{7, 9}));
  EXPECT_EQ(Find(*r.font, "b")->ttData->hdmx, (std::vector<uint8_t>{8, 10}));
  EXPECT_EQ(Find(*r.font, "space")->ttData, nullptr) << "an empty glyph has no data";

  // Without the flag nothing of it comes in.
  Imported plain = Import("hinting", TT_READER::kScaleTo1000);
  EXPECT_TRUE(plain.font->ttinfo.cvt.empty());
  EXPECT_EQ(Find(*plain.font, "a")->ttData, nullptr);

  // No hdmx: instructions may not alter advance widths; no vhea.
  Imported bare = Import("hinting_plain", kKeep);
  ASSERT_EQ(bare.result, TT_READER::kImported);
  // The file's flags are 0x19, with 0x10 among them. That bit is taken away for want of an hdmx
  // table, while 0x9 stays. The first font has both the table and the bit, so it keeps all of
  // 0x1B.
  EXPECT_EQ(bare.font->ttinfo.head_flags & 0x10, 0u);
  EXPECT_EQ(bare.font->ttinfo.head_flags & 0x9, 0x9u);
  EXPECT_NE(bare.font->ttinfo.head_flags & 0x10000, 0u);
  EXPECT_EQ(bare.font->ttinfo.head_flags & 0x100000, 0u);
  EXPECT_TRUE(bare.font->ttinfo.vdmx.empty());
}

TEST_F(TtReader, KerningPairsAreScaledOntoTheLeftGlyph) {
  // The scale is 1000 / 2048: -100 gives -48.8 and -49, 41 gives 20.02 and 20. The pairs of the
  // font's two kern subtables end up together on the glyphs, and the one from the second subtable
  // lands on b, the left glyph of its pair.
  Imported r = Import("hinting", TT_READER::kScaleTo1000);
  ASSERT_EQ(r.result, TT_READER::kImported);
  GLYPH* a = Find(*r.font, "a");
  GLYPH* b = Find(*r.font, "b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->KerningCount(), 2);
  EXPECT_EQ(KernValue(*a, IndexOf(*r.font, "b")), -49);  // -48.8
  // Halves go downward: 62.5 and -62.5.
  EXPECT_EQ(KernValue(*a, IndexOf(*r.font, "space")), 62);
  EXPECT_EQ(KernValue(*Find(*r.font, "space"), IndexOf(*r.font, "a")), -63);
  // A subtable of other coverage bits counts too.
  EXPECT_EQ(KernValue(*b, IndexOf(*r.font, "a")), 20);  // 20.02
  EXPECT_EQ(b->Width(0), 600);
}

TEST_F(TtReader, HdmxOfMoreThan255RecordsKeepsTheFirst255) {
  Imported r = Import("hdmx300", kKeep);
  ASSERT_EQ(r.result, TT_READER::kImported);
  std::vector<uint8_t> sizes, widths_a, widths_notdef;
  // Rebuilds the expected data with the fixture's own formulas, stopping at 255 of the 300
  // records. Sizes repeat from the 251st on, as 5 + 250 % 250 is 5 again, and such repeats are
  // kept: records are counted in file order, not by distinct size. The widths wrap at a byte, so
  // record 100 gives glyph a 300 - 256 = 44.
  for (int i = 0; i < 255; ++i) {
    sizes.push_back(uint8_t(5 + i % 250));
    widths_notdef.push_back(uint8_t(i % 256));
    widths_a.push_back(uint8_t((i * 3) % 256));
  }
  EXPECT_EQ(r.font->ttinfo.hdmx, sizes);
  EXPECT_EQ(r.reader->warnings.size(), 1u);
  GLYPH* a = Find(*r.font, "a");
  ASSERT_TRUE(a && a->ttData);
  EXPECT_EQ(a->ttData->hdmx, widths_a);
  // This .notdef has an outline of its own in the fixture, unlike the empty glyphs elsewhere,
  // which have no TrueType data. That makes it possible to check the widths of glyph 0, the first
  // in each record.
  ASSERT_TRUE(r.font->GetGlyph(0)->ttData);
  EXPECT_EQ(r.font->GetGlyph(0)->ttData->hdmx, widths_notdef);
}

TEST_F(TtReader, GlyphOfMoreInstructionsThanTheFontKeepsHasNoTrueTypeData) {
  // The program is 13333 x 3 + 1 = 40000 bytes long. Such a glyph loses its TrueType data
  // altogether, not just the end of its program, and the loss is reported once. Glyph b shows that
  // the oversized program before it does not disturb the reading of the next.
  Imported r = Import("instr40000", kKeep);
  ASSERT_EQ(r.result, TT_READER::kImported);
  GLYPH* a = Find(*r.font, "a");
  GLYPH* b = Find(*r.font, "b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->ttData, nullptr);
  EXPECT_EQ(a->NodeCount(), 3) << "the outline still comes in";
  ASSERT_NE(b->ttData, nullptr);
  EXPECT_EQ(b->ttData->instructions, (std::vector<uint8_t>{0xB0, 0x01}));
  EXPECT_EQ(r.reader->warnings.size(), 1u);
}

TEST_F(TtReader, PrivateTablesAreStoredOnRequest) {
  Imported r = Import("private", TT_READER::kStoreTables);
  ASSERT_EQ(r.result, TT_READER::kImported);
  ASSERT_EQ(r.font->truetypetables.size(), 1u);
  // The tag is compared as a number built by MakeSfntTag, and the data byte for byte, since the
  // reader stores such a table as it is without interpreting it.
  EXPECT_EQ(uint32_t(r.font->truetypetables[0].tag), MakeSfntTag("TSIV"));
  const std::string text = "project text";
  EXPECT_EQ(r.font->truetypetables[0].data, std::vector<uint8_t>(text.begin(), text.end()));
  Imported without = Import("private");
  EXPECT_TRUE(without.font->truetypetables.empty());
}

// ---- bitmaps ----

// The bitmap of glyph A at 10 pixels: 3 x 2, file rows 101 and 011.
void ExpectBitmapOfA(const GLYPH& g) {
  // The strike at 12 pixels has 8 bits per pixel and is not taken, which leaves the 1-bit one at
  // 10. ASSERT in this helper ends only the helper, so the calling test goes on after a failure.
  ASSERT_EQ(g.bitmaps.Count(), 1) << "the 8-bit strike is left out";
  const GLYPHBITMAP& bitmap = g.bitmaps.data()[0];
  EXPECT_EQ(bitmap.ppm, 10);
  EXPECT_EQ(bitmap.x, 1);
  EXPECT_EQ(bitmap.y, 3);  // bearing 5 minus height 2
  EXPECT_EQ(bitmap.aux1, 4);
  EXPECT_EQ(bitmap.aux2, 0);
  ASSERT_TRUE(bitmap.image);
  ASSERT_EQ(bitmap.image->width, 3);
  ASSERT_EQ(bitmap.image->height, 2);
  // Bottom row first.
  const int expected[2][3] = {{0, 1, 1}, {1, 0, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(bitmap.image->GetPixel(x, y) != 0, expected[y][x] != 0) << x << "," << y;
}

// The glyph B has no strike data and has to stay without a bitmap, which shows that the image went
// to the right glyph. Without the flag the same font gives none at all.
TEST_F(TtReader, EmbeddedBitmapsComeInWithTheirFlag) {
  Imported r = ImportBytes(Variant("bitmaps", "unicode"), TT_READER::kReadBitmaps);
  ASSERT_EQ(r.result, TT_READER::kImported);
  ExpectBitmapOfA(*Find(*r.font, "A"));
  EXPECT_EQ(Find(*r.font, "B")->bitmaps.Count(), 0);
  Imported without = ImportBytes(Variant("bitmaps", "unicode"), 0);
  EXPECT_EQ(Find(*without.font, "A")->bitmaps.Count(), 0);
}

TEST_F(TtReader, ImportBitmapsMatchesCharacterCodesSymbolOrNot) {
  // Pairs a file that has the bitmaps with a font that receives them. Glyph A is 0xF041 in the
  // symbol maps and 0x41 in the Unicode ones, and it has to be found in each of the four
  // combinations. Indexes are no substitute: A is glyph 2 in the bitmap files but glyph 1 in
  // cmap_unicode.
  struct Case {
    const char* bitmaps;  // the file the bitmaps come from
    const char* font;     // the open font
  };
  const Case cases[] = {
      {"symbol", "cmap_symbol"},
      {"symbol", "cmap_unicode"},
      {"unicode", "cmap_symbol"},
      {"unicode", "cmap_unicode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bitmaps) + " into " + c.font);
    Imported target = Import(c.font);
    ASSERT_EQ(target.result, TT_READER::kImported);
    const std::vector<uint8_t> bytes = Variant("bitmaps", c.bitmaps);
    auto stream = sfnttest::RamOf(bytes);
    TT_READER reader(stream.get());
    EXPECT_EQ(reader.ImportBitmaps(target.font, 0), 1);
    ExpectBitmapOfA(*Find(*target.font, "A"));
  }

  // Without the replace flag bitmaps gather; with it only the last stays.
  Imported target = Import("cmap_unicode");
  const std::vector<uint8_t> bytes = Variant("bitmaps", "unicode");
  // Two passes without the flag and one with it. If replacing did nothing, the glyph would hold
  // three bitmaps at the end; a single one shows that those gathered before were removed. Each
  // pass gets a stream and a reader of its own, so nothing read earlier is reused.
  for (int replace : {0, 0, 1}) {
    auto stream = sfnttest::RamOf(bytes);
    TT_READER reader(stream.get());
    EXPECT_EQ(reader.ImportBitmaps(target.font, replace), 1);
  }
  EXPECT_EQ(Find(*target.font, "A")->bitmaps.Count(), 1);

  // A file without bitmaps gives 0.
  auto plain = sfnttest::RamOf(Fonts().Bytes("cmap_unicode"));
  TT_READER reader(plain.get());
  EXPECT_EQ(reader.ImportBitmaps(target.font, 0), 0);
}

// ---- the full name ----

TEST_F(TtReader, ReadFontNameAlwaysTerminatesWithinTheBuffer) {
  // Covers the sizes around the length of an eight-letter name: 9 holds it with its terminator, 8
  // cuts it to seven letters, and 1 leaves room for the terminator alone. The call still reports
  // success when it cuts. When the name is shorter than the buffer, the rest up to `size` is
  // filled with zeros.
  struct Case {
    const char* fixture;
    int32_t size;
    int32_t result;
    std::string expected;  // the buffer's first size bytes after the call
  };
  const std::string untouched(16, '#');
  const Case cases[] = {
      {"fullname", 16, 1, std::string("ABCDEFGH") + std::string(8, '\0')},
      {"fullname", 9, 1, std::string("ABCDEFGH") + '\0'},
      {"fullname", 8, 1, std::string("ABCDEFG") + '\0'},  // fills the buffer: cut
      {"fullname", 1, 1, std::string(1, '\0')},
      {"fullname_uk", 16, 1, std::string("British") + std::string(9, '\0')},
      // Macintosh records give English as language 0, not a Windows id.
      {"fullname_mac", 16, 1, std::string("Macintosh") + std::string(7, '\0')},
      {"names_nofamily", 16, 0, untouched},  // no full name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " size " + std::to_string(c.size));
    auto stream = sfnttest::RamOf(Fonts().Bytes(c.fixture));
    TT_READER reader(stream.get());
    std::string buffer = untouched;
    EXPECT_EQ(reader.ReadFontName(buffer.data(), c.size), c.result);
    // Ranges of std::string are compared, not C strings, because the expected text contains zero
    // bytes and a C comparison would stop at the first. The second check looks at the filler
    // beyond `size`, where a single changed character means a write past the end.
    EXPECT_EQ(buffer.substr(0, size_t(c.size)), c.expected);
    EXPECT_EQ(buffer.substr(size_t(c.size)), untouched.substr(size_t(c.size)))
        << "nothing written past size";
  }
  // Size 0 copies nothing.
  auto stream = sfnttest::RamOf(Fonts().Bytes("fullname"));
  TT_READER reader(stream.get());
  std::string buffer = untouched;
  // With a size of 0 there is no room even for a terminator, so the buffer must be left exactly as
  // it was. What the call returns here is not tested.
  reader.ReadFontName(buffer.data(), 0);
  EXPECT_EQ(buffer, untouched);
}

// ---- failures ----

// An sfnt of one table, a name table without records: no maxp, so its
// directory is not taken as a font's.
std::vector<uint8_t> NameTableAlone() {
  // Laid out by hand: a header of 12 bytes and one directory entry of 16, so the table starts at
  // 28. The entry is tag, checksum, offset and length. The table is 6 bytes long, a format, a
  // count of 0 and an offset to its texts, and the last two bytes only pad it to a multiple of
  // four. The checksum is left at 0.
  std::vector<uint8_t> b;
  sfnttest::Put32(b, 0x00010000);
  sfnttest::Put16(b, 1);
  sfnttest::Put16(b, 16);
  sfnttest::Put16(b, 0);
  sfnttest::Put16(b, 0);
  b.insert(b.end(), {'n', 'a', 'm', 'e'});
  sfnttest::Put32(b, 0);
  sfnttest::Put32(b, 28);
  sfnttest::Put32(b, 6);
  sfnttest::Put16(b, 0);
  sfnttest::Put16(b, 0);
  sfnttest::Put16(b, 6);
  sfnttest::Put16(b, 0);
  return b;
}

TEST_F(TtReader, UnusableReaderFailsWithoutTouchingAnything) {
  // The cast picks the constructor that takes a stream; a bare nullptr would suit a pointer to
  // text as well.
  TT_READER null_reader(static_cast<TTF_FILE*>(nullptr));
  EXPECT_EQ(null_reader.state, TT_READER::kUnusable);
  FONT* font = nullptr;
  EXPECT_EQ(null_reader.ImportFont(&font, {}, 0), TT_READER::kFailed);
  EXPECT_EQ(font, nullptr);
  // Seven characters and the terminator fill the array exactly, so the later comparison sees the
  // whole of it and would notice even an early terminator.
  char buffer[8] = "#######";
  EXPECT_EQ(null_reader.ReadFontName(buffer, 8), 0);
  EXPECT_STREQ(buffer, "#######");

  TT_READER missing("/nonexistent/folder/font.ttf");
  EXPECT_EQ(missing.state, TT_READER::kUnusable);
  EXPECT_EQ(missing.ImportFont(&font, {}, 0), TT_READER::kFailed);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(missing.ReadFontName(buffer, 8), 0);
  EXPECT_STREQ(buffer, "#######");
}

TEST_F(TtReader, FileWithoutHeadFails) {
  // A font made by the call goes again.
  Imported made = Import("nohead");
  EXPECT_EQ(made.result, TT_READER::kFailed);
  EXPECT_EQ(made.font, nullptr);
  // The caller's font stays the caller's.
  auto own = std::make_unique<FONT>();
  // A failed import must neither delete nor replace a font that was passed in: `own` frees it at
  // the end of the test, and a deletion by the reader would make that the second one. The font
  // also has to be without glyphs, as it was before.
  Imported given = Import("nohead", 0, {}, own.get());
  EXPECT_EQ(given.result, TT_READER::kFailed);
  EXPECT_EQ(given.font, own.get());
  EXPECT_EQ(own->GlyphCount(), 0);
}

// Bytes whose directory cannot be read leave the sfnt model with the default
// tables it is made with, a head among them; they must still fail.
TEST_F(TtReader, BytesThatAreNoFontFail) {
  // An empty file, a block whose header makes no sense, and a well-formed directory that lacks
  // what a font needs. Together they cover a failure at no header, at a bad one and at a good one.
  const std::vector<std::vector<uint8_t>> files = {
      {}, std::vector<uint8_t>(64, 0xFF), NameTableAlone()};
  for (const auto& bytes : files) {
    SCOPED_TRACE(bytes.size());
    Imported r = ImportBytes(bytes, 0);
    EXPECT_EQ(r.result, TT_READER::kFailed);
    EXPECT_EQ(r.font, nullptr);
  }
}

TEST_F(TtReader, DamagedFilesDoNoHarm) {
  std::vector<std::vector<uint8_t>> files = {
      {}, {0, 1, 0}, std::vector<uint8_t>(64, 0xFF), NameTableAlone()};
  // Valid fonts cut short at several places.
  const std::vector<uint8_t>& whole = Fonts().Bytes("hinting");
  // 12 bytes keep only the file header, 100 end inside the table directory, and the others cut
  // into the table data. The smaller of cut and size guards the iterator arithmetic should the
  // fixture ever shrink below a fixed cut.
  for (size_t cut : {size_t(12), size_t(100), whole.size() / 3, whole.size() / 2, whole.size() - 7})
    files.emplace_back(whole.begin(), whole.begin() + std::min(cut, whole.size()));
  for (const auto& bytes : files) {
    SCOPED_TRACE(bytes.size());
    Imported r = ImportBytes(bytes, kKeep | TT_READER::kReadBitmaps | TT_READER::kStoreTables);
    // Either outcome is accepted, as some cuts may leave enough for a font. What matters is that
    // the calls return, that the result is one of these two codes, and that a failure hands back
    // no half-made font. ReadFontName is run over the same bytes for the same reason, and its
    // result is ignored.
    EXPECT_TRUE(r.result == TT_READER::kImported || r.result == TT_READER::kFailed);
    if (r.result == TT_READER::kFailed) EXPECT_EQ(r.font, nullptr);
    auto stream = sfnttest::RamOf(bytes);
    TT_READER reader(stream.get());
    char buffer[32];
    reader.ReadFontName(buffer, sizeof buffer);
  }
}

TEST_F(TtReader, CancelKeepsTheGlyphsSoFarAndFinishesTheImport) {
  std::vector<std::pair<int, intptr_t>> calls;
  int32_t range[2] = {-1, -1};
  // Records the calls and cancels at position 5 by returning 1; 0 lets the import go on. For the
  // range call `data` is the address of two numbers, so they are copied while the call lasts and a
  // 0 is recorded in place of the address, which could not be compared.
  const PROGRESSFUNCTION progress = [&](int what, intptr_t data) {
    if (what == progress::kRange) {
      const auto* values = reinterpret_cast<const int32_t*>(data);
      range[0] = values[0];
      range[1] = values[1];
    }
    calls.emplace_back(what, what == progress::kRange ? 0 : data);
    return what == progress::kPosition && data == 5 ? 1 : 0;
  };
  Imported r = Import("cancel", 0, progress);
  ASSERT_EQ(r.result, TT_READER::kImported);
  EXPECT_EQ(r.reader->state, TT_READER::kCancelled);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 20);
  // Progress was reported at 0 and then at 5, not for each glyph, so a cancel takes effect only at
  // such a step. Glyph 5 is already in by then, which is why six glyphs remain and not five.
  EXPECT_EQ(calls, (std::vector<std::pair<int, intptr_t>>{
                       {progress::kRange, 0}, {progress::kPosition, 0}, {progress::kPosition, 5}}));
  ASSERT_EQ(r.font->GlyphCount(), 6) << "glyphs 0 to 5";
  // The later steps ran over them: Unicode values, kerning.
  GLYPH* g3 = Find(*r.font, "g3");
  ASSERT_NE(g3, nullptr);
  // The fixture maps 0x41 + i to glyph i, so glyph 3 has 0x44. The font's other kerning pair has
  // g12 on its left, which was not loaded; it has to be passed over without harm, while the pair
  // of g1 and g2 is kept.
  EXPECT_EQ(g3->GetUnicode(0), 0x44);
  GLYPH* g1 = Find(*r.font, "g1");
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(KernValue(*g1, 2), -30);
  // A cancelled reader does not import again.
  FONT* again = nullptr;
  // The first call reported an import although it was cut short, so the state is the only sign of
  // the cancel, and it lasts: the reader refuses further work. Reading the font in full takes a
  // new reader.
  EXPECT_EQ(r.reader->ImportFont(&again, {}, 0), TT_READER::kFailed);
}

}  // namespace
