#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/hinting_fixtures.h"
#include "../support/outline_fixtures.h"
#include "hinting/tth_autohint_options.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"

namespace {

using fixtures::AddNode;

// The program in the hinting text file's PROGRAM form: one command a line,
// its mnemonic and its parameters.
std::string ProgramText(const TTH_INTERPRETER& in) {
  static const char* const kMnemonics[tth::kCodeCount] = {
      "NULL", "AT", "AB", "SLH",  "SLV", "DLH", "DLV", "AH",  "AV",  "PGH", "PGV", "RGH",
      "RGV",  "IH", "IV", "PGXY", "RGH", "RGV", "RIH", "RIV", "MDH", "MDV", "DH",  "DV",
  };
  std::string s;
  for (const auto& c : in.commands) {
    s += c->code < tth::kCodeCount ? kMnemonics[c->code] : "?";
    for (int32_t i = 0; i < c->UsedParameters(); ++i)
      s += " " + std::to_string(c->parameters[i]);
    s += "\n";
  }
  return s;
}

// A closed contour of on-curve (or, with 'o', off-curve) nodes.
struct Pt {
  int x;
  int y;
  bool off = false;
};

void AddContour(GLYPH& g, std::initializer_list<Pt> points) {
  bool first = true;
  for (const Pt& p : points) {
    AddNode(g, first ? nMOVE : p.off ? nOFF : nLINE, {{p.x, p.y}});
    first = false;
  }
}

void AddLinks(GLYPH& g, int direction, std::initializer_list<std::pair<int32_t, int32_t>> links) {
  if (!g.hints) g.hints = std::make_unique<HINTSET>(1);
  auto& slot = direction == 1 ? g.hints->hlinks : g.hints->vlinks;
  if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
  for (auto [a, b] : links) {
    const HLINK l(a, b);
    slot->Append(&l, 1);
  }
}

void AddHints(GLYPH& g, int direction, std::initializer_list<std::pair<int16_t, int16_t>> hints) {
  if (!g.hints) g.hints = std::make_unique<HINTSET>(1);
  for (auto [p, w] : hints) {
    const SHINT h(p, w);
    g.hints->Hints(direction).Append(&h, 1);
  }
}

// A font of 1000 units (or upm) with BlueValues [-12 0 500 512]: the
// baseline zone (0, 12) and the x-height zone (500, 12).
std::unique_ptr<FONT> ZonedFont(uint16_t upm = 1000) {
  auto f = hintfix::MakeFont(upm);
  hintfix::SetBlues(*f, {-12, 0, 500, 512});
  return f;
}

void AddStem(EXARRAY<TTINFO_STEMRECORD>& records, int16_t width,
             std::initializer_list<int16_t> ppms = {}) {
  const TTINFO_STEMRECORD r = hintfix::Stem(width, ppms);
  records.Append(&r, 1);
}

// The program BuildFromLinks gives at 48 ppm.
std::string Build(GLYPH& g, FONT& f, uint32_t options) {
  TTH_INTERPRETER in(&g, &f);
  in.SetPPM(48);
  in.BuildFromLinks(&g, options);
  return ProgramText(in);
}

constexpr uint32_t kPrecision7 = 7;

// ---- the round "o": quadratic, every on-curve node a curve point ----

// Outer contour 0..7 from the bottom (overshoot -12) round to the top (512);
// inner contour 8..15, counter from 70 to 442 and from 130 to 370.
void DrawO(GLYPH& g) {
  AddContour(g, {{250, -12},
                 {450, -12, true},
                 {450, 256},
                 {450, 512, true},
                 {250, 512},
                 {50, 512, true},
                 {50, 256},
                 {50, -12, true}});
  AddContour(g, {{250, 70},
                 {130, 70, true},
                 {130, 256},
                 {130, 442, true},
                 {250, 442},
                 {370, 442, true},
                 {370, 256},
                 {370, 70, true}});
  g.SetWidth(0, 500);
}

std::unique_ptr<FONT> FontForO(std::initializer_list<int16_t> hstemPPMs = {}) {
  auto f = ZonedFont();
  AddStem(f->ttinfo.hstem_data, 80, hstemPPMs);
  AddStem(f->ttinfo.vstem_data, 80);
  return f;
}

// Bottom stem 0-8 in the baseline zone, top stem 12-4 into the x-height
// zone, side stems 6-10 and 14-2, all width 80 in stem records with no
// thresholds: t = ceil(3 x 1000 / 160) - 1 = 18.
const char* const kOProgram =
    "AB 0 0\n"
    "SLV 0 8 0 -1\n"
    "MDV 8 -1 9 16\n"
    "MDV 8 -2 17 18\n"
    "AT 4 0\n"
    "SLV 4 12 0 -1\n"
    "MDV 12 1 9 16\n"
    "MDV 12 2 17 18\n"
    "AH 16 0\n"
    "SLH 16 6 -1 0\n"
    "SLH 6 10 0 -1\n"
    "MDH 10 -2 9 16\n"
    "MDH 10 -3 17 18\n"
    "AH 17 0\n"
    "SLH 17 2 -2 -1\n"
    "SLH 2 14 0 -1\n"
    "MDH 14 2 9 16\n"
    "MDH 14 3 17 18\n";

TEST(AutohintRound, TypeOneHintsGiveZoneStemsTwoStemsAndDeltas) {
  GLYPH g;
  DrawO(g);
  AddHints(g, 1, {{-12, 82}, {442, 70}});
  AddHints(g, 2, {{50, 80}, {370, 80}});
  auto f = FontForO();
  const uint32_t options = kPrecision7 | kTthDeltas | kTthCentreLinks | kTthCusps;

  TTH_INTERPRETER in(&g, f.get());
  in.SetPPM(48);
  in.BuildFromLinks(&g, options);
  EXPECT_EQ(ProgramText(in), kOProgram);
  // The glyph's own hints stay hints.
  EXPECT_EQ(g.hints->hhints.count, 2);
  EXPECT_FALSE(g.hints->hlinks);
  // A second call starts from an empty program.
  in.BuildFromLinks(&g, options);
  EXPECT_EQ(ProgramText(in), kOProgram);
  // An interpreter bound to no glyph is bound to this one first.
  TTH_INTERPRETER unbound(nullptr, f.get());
  unbound.SetPPM(48);
  unbound.BuildFromLinks(&g, options);
  EXPECT_EQ(unbound.glyph, &g);
  EXPECT_EQ(ProgramText(unbound), kOProgram);
}

TEST(AutohintRound, WithoutTheDeltasBitNoDelta) {
  GLYPH g;
  DrawO(g);
  AddLinks(g, 1, {{0, 8}, {12, 4}});
  AddLinks(g, 2, {{6, 10}, {14, 2}});
  auto f = FontForO();
  EXPECT_EQ(Build(g, *f, kPrecision7 | kTthCentreLinks),
            "AB 0 0\nSLV 0 8 0 -1\nAT 4 0\nSLV 4 12 0 -1\n"
            "AH 16 0\nSLH 16 6 -1 0\nSLH 6 10 0 -1\n"
            "AH 17 0\nSLH 17 2 -2 -1\nSLH 2 14 0 -1\n");
}

TEST(AutohintRound, BadLinksAreSkippedAndTheProgramIsOtherwiseUnchanged) {
  GLYPH g;
  DrawO(g);
  // Node 16 is one past the last; a horizontal link whose first node is
  // negative is ignored.
  AddLinks(g, 1, {{16, 4}, {0, 8}, {-1, 4}, {16, -1}, {12, 4}, {8, 16}});
  AddLinks(g, 2, {{6, 10}, {16, 3}, {14, 2}});
  auto f = FontForO();
  EXPECT_EQ(Build(g, *f, kPrecision7 | kTthDeltas | kTthCentreLinks | kTthCusps), kOProgram);
}

// The delta limit from the horizontal stem record's first threshold; 0 takes
// the size at which the stem turns two pixels wide.
TEST(AutohintRound, DeltaLimitFromTheStemRecord) {
  struct Case {
    const char* meaning;
    std::initializer_list<int16_t> thresholds;
    const char* deltas;
  };
  const Case cases[] = {
      {"thresholds 0, width 80: t = 18", {0, 0}, "MDV 8 -1 9 16\nMDV 8 -2 17 18\n"},
      {"first threshold 0, second set: the same", {0, 30}, "MDV 8 -1 9 16\nMDV 8 -2 17 18\n"},
      {"threshold 15: t = 14, two ranges", {15, 30}, "MDV 8 -1 9 12\nMDV 8 -2 13 14\n"},
      {"threshold 14: t = 13, one range", {14, 30}, "MDV 8 -1 9 13\n"},
      {"threshold 10: t = 9, the single size 9", {10, 30}, "MDV 8 -1 9 9\n"},
      {"threshold 9: an empty range, no delta", {9, 30}, ""},
      {"thresholds 5: no delta", {5, 5}, ""},
  };
  for (const Case& c : cases) {
    GLYPH g;
    DrawO(g);
    AddLinks(g, 1, {{0, 8}});
    auto f = FontForO(c.thresholds);
    TTH_INTERPRETER in(&g, f.get());
    in.SetPPM(48);
    in.BuildFromLinks(&g, kPrecision7 | kTthDeltas);
    std::string deltas;
    for (const auto& cmd : in.commands)
      if (cmd->code == tth::MIDDLEDELTAV)
        deltas += "MDV " + std::to_string(cmd->parameters[0]) + " " +
                  std::to_string(cmd->parameters[1]) + " " + std::to_string(cmd->parameters[2]) +
                  " " + std::to_string(cmd->parameters[3]) + "\n";
    EXPECT_EQ(deltas, c.deltas) << c.meaning;
  }
}

// With a ghost among the vertical links the general treatment applies: each
// stem a double link with its edge delta away from the centre, the ghost
// skipped, and the rightmost stem linked to the advance width point.
TEST(AutohintRound, VerticalGhostTakesTheGeneralTreatment) {
  GLYPH g;
  DrawO(g);
  AddLinks(g, 2, {{6, 10}, {14, 2}, {-1, 6}});
  auto f = FontForO();
  EXPECT_EQ(Build(g, *f, kPrecision7 | kTthDeltas | kTthSidebearingLink),
            "DLH 6 10 0\nMDH 10 -2 9 16\nMDH 10 -3 17 18\n"
            "DLH 14 2 0\nMDH 14 2 9 16\nMDH 14 3 17 18\n"
            "SLH 2 17 -2 -1\n");
}

// ---- straight fixtures ----

// A glyph that is left alone keeps the program it had.
TEST(AutohintUntouched, ProgramKept) {
  struct Case {
    const char* meaning;
    bool font;
    bool hints;
    bool component;
  };
  const Case cases[] = {
      {"no font bound", false, true, false},
      {"no hint set", true, false, false},
      {"a composite glyph", true, true, true},
  };
  for (const Case& c : cases) {
    GLYPH g;
    DrawO(g);
    if (c.hints) AddLinks(g, 1, {{0, 8}});
    if (c.component) {
      g.components = std::make_unique<EXARRAY<SEACDATA>>();
      SEACDATA s;
      s.index = 0;
      g.components->Append(&s, 1);
    }
    auto f = FontForO();
    TTH_INTERPRETER in(&g, c.font ? f.get() : nullptr);
    in.SetPPM(48);
    auto kept = in.CreateCommand(tth::ALIGNH);
    kept->parameters[0] = 3;
    in.commands.push_back(std::move(kept));
    in.BuildFromLinks(&g, kTthDefaultOptions);
    EXPECT_EQ(ProgramText(in), "AH 3 0\n") << c.meaning;
  }
}

// A square with extra nodes on its bottom and top edges.
void DrawBox(GLYPH& g, int bottomOffset) {
  AddContour(g, {{0, 0}, {100, 0}, {200, bottomOffset}, {200, 500}, {0, 500}});
  g.SetWidth(0, 300);
}

// A baseline ghost aligns every on-curve node at its height but its own
// neighbours; "matching" is within precision x upm / 1000 units.
TEST(AutohintGhosts, PrecisionDecidesWhichNodesMatch) {
  struct Case {
    const char* meaning;
    uint16_t upm;
    uint32_t precision;
    int offset;
    const char* program;
  };
  const Case cases[] = {
      {"precision 7 at 1000: 7 units off matches", 1000, 7, 7, "AB 0 0\nAB 2 0\n"},
      {"precision 7 at 1000: 8 units off does not", 1000, 7, 8, "AB 0 0\n"},
      {"precision 7 at 2048: 14 units off matches", 2048, 7, 14, "AB 0 0\nAB 2 0\n"},
      {"precision 7 at 2048: 15 units off does not", 2048, 7, 15, "AB 0 0\n"},
      {"precision 0: only the same height", 1000, 0, 1, "AB 0 0\n"},
      {"precision 0: the same height matches", 1000, 0, 0, "AB 0 0\nAB 2 0\n"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    DrawBox(g, c.offset);
    AddLinks(g, 1, {{0, HLINK::kBottomGhost}});
    auto f = ZonedFont(c.upm);
    EXPECT_EQ(Build(g, *f, c.precision), c.program) << c.meaning;
  }
}

// Baseline and x-height ghosts align every node at those heights except the
// nodes next to an already aligned node at the same height.
TEST(AutohintGhosts, BottomAndTopGhosts) {
  GLYPH g;
  AddContour(g, {{0, 0}, {100, 0}, {200, 0}, {200, 500}, {100, 500}, {0, 500}});
  g.SetWidth(0, 300);
  AddLinks(g, 1, {{0, HLINK::kBottomGhost}, {3, HLINK::kTopGhost}});
  auto f = ZonedFont();
  EXPECT_EQ(Build(g, *f, kPrecision7), "AB 0 0\nAB 2 0\nAT 3 0\nAT 5 0\n");
  // A ghost outside every zone rounds its nodes to the grid.
  GLYPH h;
  AddContour(h, {{0, 0}, {100, 300}, {200, 300}, {300, 300}});
  AddLinks(h, 1, {{1, HLINK::kTopGhost}});
  EXPECT_EQ(Build(h, *f, kPrecision7), "AV 1 0\nAV 3 0\n");
}

// A stem in the baseline zone: its lower node aligned, its upper nodes linked
// from the aligned point, the first with the stem, the others chained.
TEST(AutohintStems, StemInTheBaselineZone) {
  GLYPH g;
  AddContour(g, {{0, 0}, {300, 0}, {300, 80}, {200, 80}, {100, 82}, {0, 80}});
  g.SetWidth(0, 300);
  AddLinks(g, 1, {{0, 2}});
  auto f = ZonedFont();
  AddStem(f->ttinfo.hstem_data, 80);
  EXPECT_EQ(Build(g, *f, kPrecision7 | kTthDeltas),
            "AB 0 0\nSLV 0 2 0 -1\nSLV 2 4 -1 0\nSLV 4 5 -1 -1\n");
}

// A stem between the zones: one double link when nothing positions its
// edges, a single link from an edge something already positions; the flat
// nodes at the edges' heights are linked to the nearer edge.
TEST(AutohintStems, StemBetweenZones) {
  struct Case {
    const char* meaning;
    bool ghost;
    const char* program;
  };
  const Case cases[] = {
      {"nothing positions the edges", false, "DLV 0 7 0\nSLV 0 2 -1 -1\nSLV 7 4 -1 -1\n"},
      {"a ghost outside the zones positions the lower edge", true,
       "AV 0 0\nAV 2 0\nSLV 0 7 0 -1\nSLV 0 3 -1 -1\nSLV 7 4 -1 -1\n"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    AddContour(g, {{0, 200},
                   {100, 200},
                   {200, 200},
                   {300, 200},
                   {300, 280},
                   {200, 280},
                   {100, 280},
                   {0, 280}});
    g.SetWidth(0, 300);
    if (c.ghost) AddLinks(g, 1, {{0, HLINK::kBottomGhost}});
    AddLinks(g, 1, {{0, 7}});
    auto f = ZonedFont();
    AddStem(f->ttinfo.hstem_data, 80);
    EXPECT_EQ(Build(g, *f, kPrecision7), c.program) << c.meaning;
  }
}

// A bar (0-1) and a crossbar (4-5) starting on its right edge: the bar's
// double link, the crossbar's left node linked as a flat node at the bar's
// edge, and the crossbar carried by a single link from the bar's edge.
TEST(AutohintStems, AnXLinkOnOneEdgeCarriesTheOther) {
  GLYPH g;
  AddContour(g, {{100, 0}, {180, 0}, {180, 500}, {100, 500}});
  AddContour(g, {{180, 200}, {400, 200}, {400, 300}, {180, 300}});
  g.SetWidth(0, 500);
  AddLinks(g, 2, {{0, 1}, {4, 5}});
  auto f = ZonedFont();
  EXPECT_EQ(Build(g, *f, kPrecision7 | kTthSidebearingLink),
            "DLH 0 1 -2\nSLH 1 4 -1 -1\nSLH 1 5 -2 -1\n");
}

// Two stems of one width ("n"): the right one hangs from the advance width
// point with bit 10; without it its left edge is rounded.
TEST(AutohintStems, TwoVerticalStems) {
  struct Case {
    const char* meaning;
    uint32_t options;
    const char* program;
  };
  const Case cases[] = {
      {"links toward the centre", kPrecision7 | kTthCentreLinks,
       "AH 8 0\nSLH 8 0 -1 0\nSLH 0 1 0 -1\nAH 9 0\nSLH 9 5 -2 -1\nSLH 5 4 0 -1\n"},
      {"the right stem's left edge rounded", kPrecision7,
       "AH 8 0\nSLH 8 0 -1 0\nSLH 0 1 0 -1\nAH 4 0\nSLH 4 5 0 -1\n"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    AddContour(g, {{50, 0}, {130, 0}, {130, 500}, {50, 500}});
    AddContour(g, {{300, 0}, {380, 0}, {380, 500}, {300, 500}});
    g.SetWidth(0, 450);
    AddLinks(g, 2, {{0, 1}, {4, 5}});
    auto f = ZonedFont();
    AddStem(f->ttinfo.vstem_data, 80);
    EXPECT_EQ(Build(g, *f, c.options), c.program) << c.meaning;
  }
}

// Three bars of widths 60, 80 and 60, the middle one centred between the
// others: bars 0-1 (40..100), 4-5 (215..295), 8-9 (410..470).
void DrawThreeStems(GLYPH& g) {
  for (auto [l, r] : {std::pair{40, 100}, std::pair{215, 295}, std::pair{410, 470}})
    AddContour(g, {{l, 0}, {r, 0}, {r, 500}, {l, 500}});
  g.SetWidth(0, 520);
  AddLinks(g, 2, {{0, 1}, {4, 5}, {8, 9}});
}

std::unique_ptr<FONT> FontForThreeStems() {
  auto f = ZonedFont();
  AddStem(f->ttinfo.vstem_data, 60);
  AddStem(f->ttinfo.vstem_data, 80);
  return f;
}

// Left edges are placed by rounded links from the origin: x' = round(40 s),
// then + round(175 s) and + round(195 s), s the scale at the size. The third
// bar lands more than 51/64 pixel off its unhinted place at 12 ppm (59/64
// left: shift +8) and 15 ppm (54/64 right: shift -8), where the middle and
// third bars get a delta back. The runs sort the program. With the delta bit
// clear (0x3D07, every other option set) no delta is made and nothing runs.
TEST(AutohintStems, TripleStems) {
  struct Case {
    const char* meaning;
    uint32_t options;
    const char* program;
  };
  const Case cases[] = {
      {"every option (0x3F07)", 0x3F07,
       "AH 12 0\n"
       "SLH 12 0 -1 0\n"
       "SLH 0 1 0 -1\n"
       "SLH 0 4 -2 -1\n"
       "MDH 4 -8 15 15\n"
       "MDH 4 8 12 12\n"
       "SLH 4 5 1 -1\n"
       "SLH 4 8 -2 -1\n"
       "MDH 8 -8 15 15\n"
       "MDH 8 8 12 12\n"
       "SLH 8 9 0 -1\n"
       "SLH 9 13 -2 -1\n"},
      {"deltas cleared (0x3D07)", 0x3D07,
       "AH 12 0\n"
       "SLH 12 0 -1 0\n"
       "SLH 0 1 0 -1\n"
       "SLH 8 9 0 -1\n"
       "SLH 4 5 1 -1\n"
       "SLH 0 4 -2 -1\n"
       "SLH 4 8 -2 -1\n"
       "SLH 9 13 -2 -1\n"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    DrawThreeStems(g);
    auto f = FontForThreeStems();
    TTH_INTERPRETER in(&g, f.get());
    in.SetPPM(48);
    in.BuildFromLinks(&g, c.options);
    EXPECT_EQ(ProgramText(in), c.program) << c.meaning;
  }

  GLYPH g;
  DrawThreeStems(g);
  auto f = FontForThreeStems();
  TTH_INTERPRETER in(&g, f.get());
  in.SetPPM(48);
  in.BuildFromLinks(&g, 0x3F07);

  // The caller's size is back, with the unhinted outline at that size.
  EXPECT_EQ(in.ppm, 48);
  TTH_INTERPRETER fresh(&g, f.get());
  fresh.SetPPM(48);
  ASSERT_EQ(in.outline.size(), fresh.outline.size());
  for (size_t i = 0; i < in.outline.size(); ++i) {
    EXPECT_EQ(in.outline[i].x, fresh.outline[i].x) << i;
    EXPECT_EQ(in.outline[i].y, fresh.outline[i].y) << i;
  }
}

// Without the option bit, or with the glyph's triple-stem flag cleared, the
// three bars take the general treatment: a double link each, and bit 13 links
// the rightmost edge (470, beyond three quarters of 520) to the advance point.
TEST(AutohintStems, ThreeStemsWithoutTheFlagTakeTheGeneralPath) {
  struct Case {
    const char* meaning;
    uint32_t options;
    bool flag;
  };
  const Case cases[] = {
      {"flag cleared", kPrecision7 | kTthTripleStems | kTthSidebearingLink, false},
      {"bit 8 clear", kPrecision7 | kTthSidebearingLink, true},
  };
  for (const Case& c : cases) {
    GLYPH g;
    DrawThreeStems(g);
    if (!c.flag) g.flags &= ~GLYPH::kVerticalHintsUsed;
    auto f = FontForThreeStems();
    EXPECT_EQ(Build(g, *f, c.options), "DLH 0 1 0\nDLH 4 5 1\nDLH 8 9 0\nSLH 9 13 -2 -1\n")
        << c.meaning;
  }
  GLYPH g;
  DrawThreeStems(g);
  g.flags &= ~GLYPH::kVerticalHintsUsed;
  auto f = FontForThreeStems();
  EXPECT_EQ(Build(g, *f, kPrecision7), "DLH 0 1 0\nDLH 4 5 1\nDLH 8 9 0\n") << "bit 13 clear";
}

// How often the program positions each point along x: aligned, linked to,
// either point of a double link, or interpolated.
std::vector<int> PositionedAlongX(const TTH_INTERPRETER& in, size_t points) {
  std::vector<int> count(points);
  auto note = [&](int32_t p) {
    if (p >= 0 && size_t(p) < points) ++count[size_t(p)];
  };
  for (const auto& c : in.commands) {
    if (c->code == tth::ALIGNH || c->code == tth::INTERPOLATEH) note(c->parameters[0]);
    if (c->code == tth::SINGLELINKH) note(c->parameters[1]);
    if (c->code == tth::DOUBLELINKH) note(c->parameters[0]), note(c->parameters[1]);
  }
  return count;
}

// Stems that repeat or share a node take the general treatment: the two- and
// three-stem ones would link a point to itself or position one twice.
TEST(AutohintStems, RepeatedOrSharedStemsTakeTheGeneralPath) {
  struct Case {
    const char* meaning;
    std::vector<Pt> contour;
    std::vector<std::pair<int32_t, int32_t>> links;
  };
  const Case cases[] = {
      {"one stem three times",
       {{40, 0}, {100, 0}, {100, 500}, {40, 500}},
       {{0, 1}, {0, 1}, {0, 1}}},
      {"two stems sharing node 1",
       {{40, 0}, {100, 0}, {170, 0}, {170, 500}, {40, 500}},
       {{0, 1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    GLYPH g;
    bool first = true;
    for (const Pt& p : c.contour) {
      AddNode(g, first ? nMOVE : nLINE, {{p.x, p.y}});
      first = false;
    }
    AddContour(g, {{300, 0}, {360, 0}, {360, 500}, {300, 500}});
    g.SetWidth(0, 450);
    if (!g.hints) g.hints = std::make_unique<HINTSET>(1);
    g.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
    for (auto [a, b] : c.links) {
      const HLINK l(a, b);
      g.hints->vlinks->Append(&l, 1);
    }
    auto f = ZonedFont();
    AddStem(f->ttinfo.vstem_data, 60);
    TTH_INTERPRETER in(&g, f.get());
    in.SetPPM(48);
    in.BuildFromLinks(&g, kPrecision7 | kTthTripleStems | kTthCentreLinks | kTthDeltas);
    const std::string program = ProgramText(in);
    const std::vector<int> positioned = PositionedAlongX(in, size_t(g.NodeCount()) + 2);
    for (size_t p = 0; p < positioned.size(); ++p)
      EXPECT_LE(positioned[p], 1) << c.meaning << ": point " << p << "\n" << program;
    for (const auto& command : in.commands)
      if (command->code == tth::SINGLELINKH)
        EXPECT_NE(command->parameters[0], command->parameters[1]) << c.meaning << "\n" << program;
    in.RunProgram(20, 1);
    in.TestProgram();
    for (const TTH_PROBLEM& problem : in.problems)
      EXPECT_NE(problem.id, TTH_INTERPRETER::kProblemLinkedPositioned) << c.meaning << "\n"
                                                                       << program;
  }
}

// A long run of nodes on the baseline: a ghost link aligns every other node,
// each node between two aligned ones being covered by its neighbours. Links
// that repeat, or start from other nodes of the run, find every node covered
// and add nothing; the covering tests look only at a node and its neighbours,
// so many links on a long outline stay cheap.
TEST(AutohintGhosts, ManyGhostsOnALongRunAddNothingMore) {
  constexpr int32_t kRun = 2000;
  auto build = [&](const std::vector<int32_t>& ghostNodes) {
    GLYPH g;
    for (int32_t i = 0; i < kRun; ++i)
      AddNode(g, i == 0 ? nMOVE : nLINE, {{i, 0}});
    AddNode(g, nLINE, {{kRun / 2, 500}});
    g.SetWidth(0, kRun);
    g.hints = std::make_unique<HINTSET>(1);
    g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
    for (int32_t node : ghostNodes) {
      const HLINK l(node, HLINK::kBottomGhost);
      g.hints->hlinks->Append(&l, 1);
    }
    auto f = ZonedFont();
    return Build(g, *f, kPrecision7);
  };
  std::string expected;
  for (int32_t i = 0; i < kRun; i += 2)
    expected += "AB " + std::to_string(i) + " 0\n";
  EXPECT_EQ(build({0}), expected);
  EXPECT_EQ(build(std::vector<int32_t>(400, 0)), expected) << "one link 400 times";
  std::vector<int32_t> spread;
  for (int32_t node = 0; node < 400; node += 2)
    spread.push_back(node);
  EXPECT_EQ(build(spread), expected) << "200 links from nodes 0, 2, ..., 398";
}

// A node aligned through its neighbour moves the height the stem's later
// lower nodes must match: node 1 (y -1) is covered by node 0 (y -8, aligned
// by the ghost), and from then on the lower edge is node 0's height, which
// node 3 (y 5) and node 5 (y 0) are too far from.
TEST(AutohintStems, ANeighbourAlignedFirstMovesTheLowerEdge) {
  GLYPH g;
  AddContour(
      g, {{0, -8}, {50, -1}, {100, 100}, {150, 5}, {200, 100}, {250, 0}, {300, 100}, {350, 200}});
  g.SetWidth(0, 400);
  AddLinks(g, 1, {{0, HLINK::kBottomGhost}, {5, 6}});
  auto f = ZonedFont();
  EXPECT_EQ(Build(g, *f, kPrecision7), "AB 0 0\n");
}

// A narrow bar (4-5) inside a wide one (0-1): with bit 12 the wide bar gets
// the double link and the narrow one is interpolated between its edges.
TEST(AutohintStems, DoubleLinkInsideAWiderLink) {
  struct Case {
    const char* meaning;
    uint32_t options;
    const char* program;
  };
  const Case cases[] = {
      {"bit 12", kPrecision7 | kTthDoubleLinks, "DLH 0 1 -2\nIH 4 0 1 0\nSLH 4 5 -2 -1\n"},
      {"bit 12 clear", kPrecision7, "DLH 4 5 -2\nDLH 0 1 -2\n"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    AddContour(g, {{100, 0}, {400, 0}, {400, 500}, {100, 500}});
    AddContour(g, {{230, 200}, {270, 200}, {270, 300}, {230, 300}});
    g.SetWidth(0, 600);
    AddLinks(g, 2, {{4, 5}, {0, 1}});
    auto f = ZonedFont();
    EXPECT_EQ(Build(g, *f, c.options), c.program) << c.meaning;
  }
}

// A notch: nodes 2, 3 and 4 are cusps. 2 and 4 are next to the bar's link
// points and aligned; 3 lies inside the bar along x and between the aligned
// points along y.
TEST(AutohintCusps, CuspsInterpolated) {
  struct Case {
    const char* meaning;
    uint32_t options;
    const char* program;
  };
  const Case cases[] = {
      {"bit 11", kPrecision7 | kTthCusps,
       "AB 0 0\nAT 2 0\nAT 4 0\nDLH 0 1 -2\nIH 3 0 1 -1\nIV 3 0 2 -1\n"},
      {"bit 11 clear", kPrecision7, "AB 0 0\nAT 2 0\nAT 4 0\nDLH 0 1 -2\n"},
  };
  for (const Case& c : cases) {
    GLYPH g;
    AddContour(g, {{0, 0}, {400, 0}, {400, 500}, {200, 100}, {0, 500}});
    g.SetWidth(0, 600);
    AddLinks(g, 1, {{0, HLINK::kBottomGhost}, {2, HLINK::kTopGhost}});
    AddLinks(g, 2, {{0, 1}});
    auto f = ZonedFont();
    EXPECT_EQ(Build(g, *f, c.options), c.program) << c.meaning;
  }
}

}  // namespace
