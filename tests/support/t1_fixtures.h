// Small fonts for the Type 1 writer's tests, built in code: a one-master font
// with an empty glyph, outlines with curves, a composite that qualifies for
// seac, a glyph whose three equal stems make a triplet and a glyph with hint
// replacement; and a two-master font with one "Weight" axis mapped 200..900.
// Also the scopes that point the program folder at the repository's data and
// load the encoding list, which the seac test needs (encoding 2).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_writer.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/textfiles.h"
#include "support/outline_fixtures.h"
#include "support/t1_decode.h"

// The repository's data folder, set by the test program's build.
#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace fixtures {

// Glyph indexes of the one-master font.
enum T1Glyph : int32_t {
  kT1Space,   // empty, 500 wide
  kT1A,       // a line and curve outline, 600 wide
  kT1Acute,   // a triangle
  kT1Aacute,  // A unshifted and acute at (150, 200), as wide as A: seac
  kT1E,       // three equal, equally spaced horizontal stems: hstem3
  kT1I,       // hint replacement before node 2: a hint subroutine
  kT1GlyphCount
};

inline const char* const kT1GlyphNames[kT1GlyphCount] = {"space", "A", "acute", "Aacute", "E", "I"};
inline const int32_t kT1GlyphCodes[kT1GlyphCount] = {32, 65, 194, 193, 69, 73};

// A component of glyph index at (dx, dy) on every master; the new record.
inline SEACDATA& AddT1Component(GLYPH& g, int32_t index, int dx, int dy) {
  SEACDATA c;
  c.index = index;
  for (int m = 0; m < g.Masters(); ++m)
    c.delta[m] = SPOINT::Wrap(dx, dy);
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  return *g.components->Append(&c, 1);
}

// A rectangle whose corners move right by dx per master.
inline void AddT1Rectangle(GLYPH& g, int x0, int y0, int x1, int y1, int dx = 0) {
  AddNode(g, nMOVE, [=](int, int) { return SPOINT::Wrap(x0, y0); });
  AddNode(g, nLINE, [=](int, int m) { return SPOINT::Wrap(x1 + dx * m, y0); });
  AddNode(g, nLINE, [=](int, int m) { return SPOINT::Wrap(x1 + dx * m, y1); });
  AddNode(g, nLINE, [=](int, int) { return SPOINT::Wrap(x0, y1); });
}

// Each hint is one slot of a value per master; master m's stem is 10 m wider.
inline void AddT1Hints(GLYPH& g, std::vector<std::pair<int, int>> h,
                       std::vector<std::pair<int, int>> v) {
  g.hints = std::make_unique<HINTSET>(g.Masters());
  auto add = [&g](EXARRAY<SHINT>& hints, const std::vector<std::pair<int, int>>& values) {
    for (auto [p, w] : values) {
      std::vector<SHINT> slot;
      for (int m = 0; m < g.Masters(); ++m)
        slot.emplace_back(int16_t(p), int16_t(w + 10 * m));
      hints.Append(slot.data(), 1);
    }
  };
  add(g.hints->hhints, h);
  add(g.hints->vhints, v);
}

inline GLYPH* AddT1Glyph(FONT& font, const char* name, int width, int masters = 1,
                         uint16_t unicode = 0) {
  auto* g = new GLYPH(masters);
  g->SetName(name);
  if (unicode) g->AddUnicode(unicode);
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(width + 20 * m));
  font.glyphs.Append(&g, 1);
  return g;
}

// The glyphs of the fixture, on every master of the font (master m a little
// wider than master m - 1).
inline void BuildT1Glyphs(FONT& font, int masters) {
  AddT1Glyph(font, "space", 500, masters, 0x20);

  GLYPH* a = AddT1Glyph(font, "A", 600, masters, 0x41);
  AddNode(*a, nMOVE, [](int, int) { return SPOINT::Wrap(50, 0); });
  AddNode(*a, nLINE, [](int, int m) { return SPOINT::Wrap(550 + 20 * m, 0); });
  // Neither control point lines up with its neighbour: rrcurveto.
  AddNode(*a, nCURVE, [](int k, int m) {
    const SPOINT points[3] = {SPOINT::Wrap(300, 700), SPOINT::Wrap(560 + 20 * m, 300),
                              SPOINT::Wrap(420, 690)};
    return points[k];
  });

  GLYPH* acute = AddT1Glyph(font, "acute", 300, masters, 0xB4);
  AddNode(*acute, nMOVE, [](int, int) { return SPOINT::Wrap(100, 550); });
  AddNode(*acute, nLINE, [](int, int m) { return SPOINT::Wrap(200 + 10 * m, 550); });
  AddNode(*acute, nLINE, [](int, int) { return SPOINT::Wrap(250, 650); });

  GLYPH* aacute = AddT1Glyph(font, "Aacute", 600, masters, 0xC1);
  AddT1Component(*aacute, kT1A, 0, 0);
  AddT1Component(*aacute, kT1Acute, 150, 200);

  GLYPH* e = AddT1Glyph(font, "E", 500, masters, 0x45);
  AddT1Rectangle(*e, 60, 0, 450, 700, 10);
  AddT1Hints(*e, {{0, 80}, {310, 80}, {620, 80}}, {{60, 90}});

  GLYPH* i = AddT1Glyph(font, "I", 300, masters, 0x49);
  AddT1Rectangle(*i, 100, 0, 200, 700);
  AddT1Hints(*i, {{0, 50}, {650, 50}}, {{100, 100}});
  const REPLACERECORD table[] = {{REPLACERECORD::kHorizontal, 0},
                                 {REPLACERECORD::kVertical, 0},
                                 {REPLACERECORD::kPoint, 2},
                                 {REPLACERECORD::kHorizontal, 1},
                                 {REPLACERECORD::kVertical, 0}};
  i->hints->replaceTable.Append(table, int32_t(std::size(table)));
}

inline void FillT1Info(FONT& font, const char* name) {
  FONTINFO& info = font.info;
  SetString(&info.font_name, name);
  SetString(&info.full_name, "Serivox Test");
  SetString(&info.family_name, "Serivox");
  SetString(&info.weight, "Regular");
  SetString(&info.version, "001.000");
  SetString(&info.copyright, "Copyright 2026 the Serivox test");
  SetString(&info.notice, "A font for tests");
  info.upm = 1000;
  info.blue_values_num = 4;
  info.stem_snap_h_num = 3;
  info.stem_snap_v_num = 1;
  for (MASTERINFO& m : font.masters.masters) {
    const int32_t blues[4] = {-15, 0, 700, 715};
    std::copy(std::begin(blues), std::end(blues), m.blue_values);
    // Unsorted and repeated: the writer sorts and compacts the list.
    const int32_t snaps[3] = {80, 60, 80};
    std::copy(std::begin(snaps), std::end(snaps), m.stem_snap_h);
    m.stem_snap_v[0] = 90;
  }
  auto encoding = std::make_unique<ENCODING>();
  for (int i = 0; i < kT1GlyphCount; ++i)
    encoding->SetName(kT1GlyphCodes[i], kT1GlyphNames[i]);
  encoding->FillEmptySlots();
  font.encoding = std::move(encoding);
  font.encoding_id = 1;
}

// The one-master font, shown in the names mode.
inline std::unique_ptr<FONT> MakeT1Font() {
  auto font = std::make_unique<FONT>(0);
  FillT1Info(*font, "SerivoxTest");
  BuildT1Glyphs(*font, 1);
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

// The two-master font: one "Weight" axis, design 200 at master 0 and 900 at
// master 1; the current instance halfway.
inline std::unique_ptr<FONT> MakeT1MMFont() {
  auto font = std::make_unique<FONT>(0);
  FillT1Info(*font, "SerivoxMM");
  font->mm_space = std::make_unique<MMSPACE>();
  font->mm_space->AddAxis("Weight");
  font->mm_space->design_map[0][0] = {200.0, 0.0};
  font->mm_space->design_map[0][1] = {900.0, 1.0};
  font->info.weight_vector = WEIGHTVECTOR(2);
  font->info.weight_vector.x[0] = font->info.weight_vector.y[0] = 0.5;
  font->info.weight_vector.x[1] = font->info.weight_vector.y[1] = 0.5;
  for (int m = 0; m < 2; ++m)
    font->masters.masters[m].stem_snap_v[0] = 90 + 40 * m;
  BuildT1Glyphs(*font, 2);
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

// The program folder at the repository's data, with the encoding list read
// from it, for the lifetime of the scope; both are restored afterwards.
class T1ProgramFolderScope {
 public:
  T1ProgramFolderScope() : saved_(g_ProgramFolder) {
    g_ProgramFolder = SERIVOX_DATA_DIR;
    g_EncodingList.Scan();
  }
  ~T1ProgramFolderScope() {
    g_ProgramFolder = saved_;
    g_EncodingList.Clear();
  }
  T1ProgramFolderScope(const T1ProgramFolderScope&) = delete;
  T1ProgramFolderScope& operator=(const T1ProgramFolderScope&) = delete;

  bool Loaded() const { return g_EncodingList.Count() > 0; }

 private:
  std::string saved_;
};

// The CharStrings of a decrypted private part, by key, each decrypted (lead
// bytes included); empty when the dictionary does not read.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> T1CharStrings(
    const std::string& priv, int32_t* declared = nullptr) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  const std::string head = "/CharStrings ";
  size_t at = priv.find(head);
  if (at == std::string::npos) return out;
  at += head.size();
  if (declared) *declared = std::atoi(priv.c_str() + at);
  at = priv.find("dict dup begin\r", at);
  if (at == std::string::npos) return out;
  at += 15;
  while (at < priv.size() && priv[at] == '/') {
    const size_t blank = priv.find(' ', at);
    if (blank == std::string::npos) break;
    const std::string name = priv.substr(at + 1, blank - at - 1);
    const size_t length = size_t(std::atoi(priv.c_str() + blank + 1));
    const size_t rd = priv.find(" RD ", blank);
    if (rd == std::string::npos || rd + 4 + length > priv.size()) break;
    const auto* bytes = reinterpret_cast<const uint8_t*>(priv.data() + rd + 4);
    out.emplace_back(name, t1test::Decrypt(bytes, length, T1ESTREAM::kCharstringKey));
    at = rd + 4 + length;
    if (priv.compare(at, 4, " ND\r") != 0) break;
    at += 4;
  }
  return out;
}

// The whole program of a font written into memory.
inline std::string WriteT1(FONT& font, int pfa, uint16_t flags = 0, int allMasters = 0,
                           int* result = nullptr) {
  T1ESTREAM s(pfa);
  s.clock = [] { return std::time_t(1607599353); };
  const int r = allMasters ? s.WriteMMFont(font, flags, {}) : s.WriteFont(font, flags, nullptr, {});
  if (result) *result = r;
  return s.Bytes();
}

}  // namespace fixtures
