// Small TrueType fonts for import tests, built by fontTools from a few lines
// of Python each. A fixture is Python run with `path` (where to save the font)
// and the helpers below in scope; every fixture of a set is built by one run
// of the interpreter, the first time any of them is asked for.
//
// Helpers:
//   simple([[(x, y, on), ...], ...], program=b'')  a simple glyph
//   composite([(name, dx, dy) | (name, 'match', first, second), ...])
//   build(order, glyphs={}, widths={}, upm=1000, cmap={}, names=None,
//         os2=True, post=True, lsbs={}, calc=True)  a FontBuilder, saved by
//         save(fb) (which also takes a bare TTFont)
//   panose(family, serif, ...)     the ten PANOSE bytes, missing ones 0
//   raw(font, tag, data)           a table of the given bytes
//   patch(path, tag, fn)           rewrites a table's bytes in the saved file
//   cmap_of([(platform, encoding, format, {code: name})])
//   name_of([(nameID, platform, encoding, language, text)])
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace ttfixtures {

inline constexpr const char* kPrelude = R"PY(
import os, struct, sys, traceback
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent, GlyphCoordinates
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._n_a_m_e import NameRecord

def simple(contours, program=b''):
    g = Glyph()
    coords, flags, ends = [], [], []
    for c in contours:
        for (x, y, on) in c:
            coords.append((x, y))
            flags.append(1 if on else 0)
        ends.append(len(coords) - 1)
    g.numberOfContours = len(contours)
    g.coordinates = GlyphCoordinates(coords)
    g.flags = bytearray(flags)
    g.endPtsOfContours = ends
    g.program = ttProgram.Program()
    g.program.fromBytecode(bytes(program))
    # Bounds of its own, for fonts saved without recomputing them.
    g.xMin, g.xMax = min(x for (x, y) in coords), max(x for (x, y) in coords)
    g.yMin, g.yMax = min(y for (x, y) in coords), max(y for (x, y) in coords)
    return g

def empty():
    g = Glyph()
    g.numberOfContours = 0
    return g

def composite(parts):
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    g.xMin = g.yMin = g.xMax = g.yMax = 0
    for p in parts:
        c = GlyphComponent()
        c.glyphName = p[0]
        c.flags = 0x0004
        if p[1] == 'match':
            c.firstPt, c.secondPt = p[2], p[3]
        else:
            c.x, c.y = p[1], p[2]
        g.components.append(c)
    return g

def build(order, glyphs=None, widths=None, upm=1000, cmap=None, names=None, os2=True,
          post=True, lsbs=None, calc=True):
    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(list(order))
    glyphs = dict(glyphs or {})
    for n in order:
        glyphs.setdefault(n, empty())
    fb.setupGlyf(glyphs, calcGlyphBounds=calc)
    widths, lsbs = widths or {}, lsbs or {}
    metrics = {}
    for n in order:
        g = glyphs[n]
        lsb = getattr(g, 'xMin', 0) if g.numberOfContours else 0
        metrics[n] = (widths.get(n, 500), lsbs.get(n, lsb))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupCharacterMap(cmap or {})
    if names is not False:
        fb.setupNameTable(names or {'familyName': 'Case', 'styleName': 'Regular'})
    if os2:
        fb.setupOS2(achVendID='TEST', usWeightClass=400, sTypoAscender=800,
                    sTypoDescender=-200)
    if post:
        fb.setupPost()
    return fb

def panose(*values):
    from fontTools.ttLib.tables.O_S_2f_2 import Panose
    p = Panose()
    fields = ['bFamilyType', 'bSerifStyle', 'bWeight', 'bProportion', 'bContrast',
              'bStrokeVariation', 'bArmStyle', 'bLetterForm', 'bMidline', 'bXHeight']
    for (field, value) in zip(fields, list(values) + [0] * 10):
        setattr(p, field, value)
    return p

def save(fb):
    font = getattr(fb, 'font', fb)
    font.save(path)

def raw(font, tag, data):
    t = DefaultTable(tag)
    t.data = bytes(data)
    font[tag] = t

def patch(file, tag, fn):
    data = bytearray(open(file, 'rb').read())
    count = struct.unpack('>H', data[4:6])[0]
    for i in range(count):
        at = 12 + 16 * i
        if data[at:at + 4] == tag.encode('latin-1'):
            offset, length = struct.unpack('>II', data[at + 8:at + 16])
            new = bytes(fn(bytes(data[offset:offset + length])))
            assert len(new) == length
            data[offset:offset + length] = new
    open(file, 'wb').write(bytes(data))

def cmap_of(subtables):
    t = newTable('cmap')
    t.tableVersion = 0
    t.tables = []
    for (platform, encoding, fmt, mapping) in subtables:
        s = CmapSubtable.newSubtable(fmt)
        s.platformID, s.platEncID, s.language = platform, encoding, 0
        s.cmap = dict(mapping)
        t.tables.append(s)
    return t

def name_of(records):
    t = newTable('name')
    t.names = []
    for (nid, platform, encoding, language, text) in records:
        r = NameRecord()
        r.nameID, r.platformID, r.platEncID, r.langID = nid, platform, encoding, language
        r.string = text
        t.names.append(r)
    return t

folder = sys.argv[1]
for name in sys.argv[2:]:
    path = os.path.join(folder, name + '.ttf')
    try:
        exec(open(os.path.join(folder, name + '.py')).read(), dict(globals(), path=path))
    except Exception:
        print('fixture ' + name + ' failed:\n' + traceback.format_exc())
)PY";

struct Fixture {
  const char* name;
  const char* python;  // saves the font to `path`
};

// Components placed by a 2x2 matrix: glyph 2 ("turned") is glyph 1 turned a
// quarter counter-clockwise by (0, 1, -1, 0), glyph 3 ("skewed") glyph 1
// under (0.5, 0.25, -0.75, 1) and moved by (30, -20). The table "Xpct" holds
// fontTools' resolved coordinates of glyphs 2 and 3: for each, the point count
// and the points as 16-bit x, y pairs (the shape's coordinates are multiples
// of 4, so every product is whole).
inline constexpr Fixture kTurnedComponents = {"turned", R"(
shape = simple([[(0, 0, 1), (200, 0, 1), (200, 40, 0), (40, 120, 1)],
                [(80, 20, 1), (120, 20, 1), (100, 60, 1)]])
def placed(dx, dy, matrix):
    g = composite([('shape', dx, dy)])
    g.components[0].transform = [[matrix[0], matrix[1]], [matrix[2], matrix[3]]]
    return g
fb = build(['.notdef', 'shape', 'turned', 'skewed'],
           {'shape': shape, 'turned': placed(0, 0, (0, 1, -1, 0)),
            'skewed': placed(30, -20, (0.5, 0.25, -0.75, 1))},
           cmap={0x41: 'shape', 0x42: 'turned', 0x43: 'skewed'})
glyf = fb.font['glyf']
expected = b''
for name in ('turned', 'skewed'):
    coordinates = glyf[name].getCoordinates(glyf)[0]
    expected += struct.pack('>H', len(coordinates))
    for (x, y) in coordinates:
        assert x == int(x) and y == int(y)
        expected += struct.pack('>hh', int(x), int(y))
raw(fb.font, 'Xpct', expected)
save(fb)
)"};

// The coordinates a kTurnedComponents font holds in its "Xpct" table, one
// list per glyph; empty when the table is missing or short.
inline std::vector<std::vector<std::pair<int, int>>> TurnedCoordinates(
    const std::vector<uint8_t>& font) {
  const std::vector<uint8_t> table = sfnttest::TableBytes(font, "Xpct");
  std::vector<std::vector<std::pair<int, int>>> glyphs;
  for (size_t at = 0; at + 2 <= table.size();) {
    const size_t count = sfnttest::Get16(table, at);
    at += 2;
    if (at + 4 * count > table.size()) return {};
    std::vector<std::pair<int, int>> points;
    for (size_t i = 0; i < count; ++i, at += 4)
      points.push_back(
          {int16_t(sfnttest::Get16(table, at)), int16_t(sfnttest::Get16(table, at + 2))});
    glyphs.push_back(points);
  }
  return glyphs;
}

// The fonts of a set of fixtures, built together on first use.
class FontSet {
 public:
  explicit FontSet(std::vector<Fixture> fixtures) : fixtures_(std::move(fixtures)) {}

  // The bytes of the named fixture (or of a font it saved beside its own); a failed test (and no
  // bytes) when it could not be built.
  const std::vector<uint8_t>& Bytes(const std::string& name) {
    if (!built_) Build();
    static const std::vector<uint8_t> none;
    const auto it = fonts_.find(name);
    if (it == fonts_.end() || it->second.empty()) {
      ADD_FAILURE() << "fixture " << name << " was not built\n" << log_;
      return none;
    }
    return it->second;
  }

  static bool HavePython() {
    static const bool have =
        t1test::RunTool("/usr/bin/python3 -c 'import fontTools.fontBuilder' 2>/dev/null").status ==
        0;
    return have;
  }

 private:
  void Build() {
    built_ = true;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("serivox-ttfonts-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::string command =
        "/usr/bin/python3 '" + (folder / "build.py").string() + "' '" + folder.string() + "'";
    std::ofstream(folder / "build.py") << kPrelude;
    for (const Fixture& f : fixtures_) {
      std::ofstream(folder / (std::string(f.name) + ".py")) << f.python;
      command += std::string(" ") + f.name;
    }
    log_ = t1test::RunTool(command + " 2>&1").output;
    // A fixture may save further fonts beside its own, named after it.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".ttf") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      fonts_[entry.path().stem().string()] = std::vector<uint8_t>(
          std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::vector<Fixture> fixtures_;
  std::map<std::string, std::vector<uint8_t>> fonts_;
  std::string log_;
  bool built_ = false;
};

}  // namespace ttfixtures
