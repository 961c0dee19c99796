// A ten-glyph font in which every kind of glyph-index holder is in use:
// Unicode values (one glyph with two), an unencoded glyph without values, two
// composites made of glyphs below and above them, kerning pairs in both
// directions, undo entries of several glyphs (one of them stepped back), and a
// collection. It can be shown in each font-window mode.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/undo.h"
#include "support/font_checker.h"
#include "support/outline_fixtures.h"

namespace fixtures {

// The glyphs of the fixture font by their index when it is built.
enum FixtureGlyph : int32_t {
  kA,         // U+0041
  kB,         // U+0042
  kC,         // U+0043 and U+0063
  kD,         // U+0044
  kE,         // U+0045
  kOrnament,  // no value, not in the encoding
  kAacute,    // U+00C1: components A and acute
  kCcedilla,  // U+00C7: an outline of its own, components C and cedilla
  kAcute,     // U+00B4
  kCedilla,   // U+00B8
  kFixtureGlyphCount
};

// Fixture glyph i carries serial i + 1.
inline int32_t FixtureSerial(int32_t index) {
  return index + 1;
}

// The glyphs of the undo history, in the order their states were saved.
inline constexpr int32_t kFixtureUndoGlyphs[] = {kD,       kA,        kCedilla,  kD, kAacute,
                                                 kCedilla, kOrnament, kCcedilla, kB};
inline constexpr int32_t kFixtureCollection[] = {kCedilla, kC, kAacute, kA, kOrnament, kB};

// The first code of the code-page mode's table that shows no character, and
// the last.
inline constexpr int kCodepageHoleFirst = 0x80;
inline constexpr int kCodepageHoleLast = 0x9F;

inline void AddSquare(CONTOUR& c, int x, int y, int size) {
  AddNode(c, nMOVE, {{x, y}});
  AddNode(c, nLINE, {{x + size, y}});
  AddNode(c, nLINE, {{x + size, y + size}});
  AddNode(c, nLINE, {{x, y + size}});
}

inline void AddComponent(GLYPH& g, int32_t index, int dx, int dy) {
  SEACDATA c;
  c.index = index;
  c.delta[0] = SPOINT::Wrap(dx, dy);
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  g.components->Append(&c, 1);
}

// The encoding of the names mode: the fixture's names at their Latin-1 codes,
// "F" at 0x46 with no glyph of that name, placeholders elsewhere.
inline std::unique_ptr<ENCODING> MakeFixtureEncoding() {
  auto e = std::make_unique<ENCODING>();
  const std::pair<int, const char*> names[] = {
      {0x41, "A"},       {0x42, "B"},      {0x43, "C"},       {0x44, "D"},
      {0x45, "E"},       {0x46, "F"},      {0x63, "c"},       {0xB4, "acute"},
      {0xB8, "cedilla"}, {0xC1, "Aacute"}, {0xC7, "Ccedilla"}};
  for (const auto& [code, name] : names)
    e->SetName(code, name);
  e->FillEmptySlots();
  return e;
}

// The glyph name table the naming operations consult.
inline void FillFixtureNameTable(NAMETABLE& table) {
  const std::pair<const char*, int> entries[] = {
      {"A", 0x41},       {"B", 0x42},      {"C", 0x43},       {"D", 0x44},
      {"E", 0x45},       {"F", 0x46},      {"c", 0x63},       {"acute", 0xB4},
      {"cedilla", 0xB8}, {"Aacute", 0xC1}, {"Ccedilla", 0xC7}};
  for (const auto& [name, value] : entries)
    table.AddEntry(name, value);
}

// Points g_NameTable at a table for the lifetime of the scope.
class NameTableScope {
 public:
  explicit NameTableScope(NAMETABLE* table) : saved_(g_NameTable) { g_NameTable = table; }
  ~NameTableScope() { g_NameTable = saved_; }
  NameTableScope(const NameTableScope&) = delete;
  NameTableScope& operator=(const NameTableScope&) = delete;

 private:
  NAMETABLE* saved_;
};

// Builds the ten glyphs and their references into an empty font; stamps each
// glyph with its serial before the undo snapshots are taken.
inline void BuildFixtureGlyphs(FONT& font) {
  struct Spec {
    const char* name;
    std::initializer_list<uint16_t> unicodes;
    int squareSize;  // 0: no outline of its own
  };
  const Spec specs[kFixtureGlyphCount] = {{"A", {0x41}, 100},       {"B", {0x42}, 110},
                                          {"C", {0x43, 0x63}, 120}, {"D", {0x44}, 130},
                                          {"E", {0x45}, 140},       {"orn1", {}, 150},
                                          {"Aacute", {0xC1}, 0},    {"Ccedilla", {0xC7}, 20},
                                          {"acute", {0xB4}, 30},    {"cedilla", {0xB8}, 40}};
  for (int32_t i = 0; i < kFixtureGlyphCount; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(specs[i].name);
    for (uint16_t u : specs[i].unicodes)
      g->AddUnicode(u);
    // Each outline sits apart so that a decomposed component shows whose it was.
    if (specs[i].squareSize) AddSquare(*g, 10 * i, -i, specs[i].squareSize);
    g->SetWidth(0, int16_t(500 + i));
    StampSerial(*g, FixtureSerial(i));
    font.glyphs.Append(&g, 1);
  }
  GLYPH** g = font.glyphs.data();
  AddComponent(*g[kAacute], kA, 0, 0);
  AddComponent(*g[kAacute], kAcute, 100, 200);
  AddComponent(*g[kCcedilla], kC, 0, 0);
  AddComponent(*g[kCcedilla], kCedilla, 50, -10);

  const struct {
    int32_t left, right;
    int16_t value;
  } pairs[] = {
      {kA, kB, -20},          {kA, kD, -30},       {kA, kAcute, 15},          {kD, kA, -40},
      {kE, kOrnament, 3},     {kOrnament, kE, -3}, {kOrnament, kCedilla, 12}, {kAacute, kC, -10},
      {kAacute, kCedilla, 5}, {kCedilla, kA, 7}};
  for (const auto& p : pairs)
    g[p.left]->SetKerningPair(p.right, p.value, 0, 1, 1);

  int16_t kind = 100;
  for (int32_t i : kFixtureUndoGlyphs)
    font.undo->SaveState(g[i], i, kind++);
  // One glyph stands a step back in its history.
  font.undo->Undo(g[kCedilla], kCedilla);

  for (int32_t i : kFixtureCollection)
    font.collection.Append(&i, 1);
}

// The fixture font shown in one font-window mode. While it lives, g_NameTable
// is its own name table (or null when asked).
class FixtureFont {
 public:
  explicit FixtureFont(int mode, bool withNameTable = true)
      : scope_(withNameTable ? &names_ : nullptr) {
    FillFixtureNameTable(names_);
    for (int c = 0; c < 256; ++c)
      codepage_[size_t(c)] =
          c >= kCodepageHoleFirst && c <= kCodepageHoleLast ? 0xFFFF : uint16_t(c);
    font.encoding = MakeFixtureEncoding();
    BuildFixtureGlyphs(font);
    SetMode(mode);
  }

  void SetMode(int mode) {
    switch (mode) {
      case FONT::kNamesMode:
        font.chart_mode = FONT::kNamesMode;
        font.BuildNamesCodeMap();
        break;
      case FONT::kUnicodeRangeMode:
        font.BuildUnicodeCodeMap(0x41, 0x5A, nullptr);
        break;
      case FONT::kCodepageMode:
        font.BuildUnicodeCodeMap(0, 255, codepage_.data());
        break;
      case FONT::kIndexMode:
        font.chart_mode = FONT::kIndexMode;
        font.BuildIndexCodeMap();
        break;
      default:
        break;
    }
  }

  // The lowest code showing the value (Unicode modes), -1 when none.
  int32_t CodeOfValue(int32_t u) const {
    for (int32_t c = 0; c <= font.last_code && c < font.code_map.count; ++c)
      if (font.code_map.data()[c] == u) return c;
    return -1;
  }

  // The lowest code showing glyph index i, -1 when none.
  int32_t CodeOfGlyph(int32_t i) const { return font.FindCodeOfGlyph(i); }

  const uint16_t* Codepage() const { return codepage_.data(); }

 private:
  NAMETABLE names_;
  NameTableScope scope_;
  std::array<uint16_t, 256> codepage_{};

 public:
  // Declared last: destroyed before the tables it may point at.
  FONT font{0};
};

}  // namespace fixtures
