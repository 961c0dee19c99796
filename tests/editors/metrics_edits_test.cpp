// The model changes of a metrics edit on a two-master glyph: each drops the
// stored TrueType data, touches one master or every one, and saturates
// 16-bit widths and shifts instead of wrapping round.
#include "editors/metrics_edits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace metrics_edits_test {

// A box from (100, 0) to (400, 500) on master 0 and 10 units further right
// on master 1; widths 500 and 600; TrueType data stored.
std::unique_ptr<GLYPH> BoxGlyph() {
  auto g = std::make_unique<GLYPH>(2);
  const auto corner = [](int x, int y) {
    return [x, y](int, int m) { return SPOINT::Wrap(x + 10 * m, y); };
  };
  fixtures::AddNode(*g, nMOVE, corner(100, 0));
  fixtures::AddNode(*g, nLINE, corner(400, 0));
  fixtures::AddNode(*g, nLINE, corner(400, 500));
  fixtures::AddNode(*g, nLINE, corner(100, 500));
  g->SetWidth(0, 500);
  g->SetWidth(1, 600);
  g->ttData = std::make_unique<TTGLYPHDATA>();
  return g;
}

SRECT Box(const GLYPH& g, int master) {
  GEOMCONTEXT context;
  context.master = master;
  SRECT box;
  g.GetBounds(&context, &box, nullptr, 0, 0);
  return box;
}

TEST(MetricsEditsTest, EachEditDropsTheTrueTypeDataOnOneMasterOrAll) {
  struct Case {
    const char* name;
    std::function<void(GLYPH*, int32_t master)> edit;
    // Left edge, bottom and width of master 0 afterwards; whether the edit
    // sets the width (the same on every master) or moves it.
    int16_t left, bottom, width;
    bool setsWidth;
  };
  const Case cases[] = {
      {"left edge", [](GLYPH* g, int32_t m) { metrics_edits::MoveLeftEdge(g, m, 30); }, 130, 0, 530,
       false},
      {"advance width", [](GLYPH* g, int32_t m) { metrics_edits::SetAdvanceWidth(g, m, 450); }, 100,
       0, 450, true},
      {"grown width", [](GLYPH* g, int32_t m) { metrics_edits::GrowAdvanceWidth(g, m, -50); }, 100,
       0, 450, false},
      {"across", [](GLYPH* g, int32_t m) { metrics_edits::MoveAcross(g, m, -20, -20); }, 80, 0, 480,
       false},
      {"up or down", [](GLYPH* g, int32_t m) { metrics_edits::MoveUpDown(g, m, -40); }, 100, -40,
       500, false},
  };
  for (const Case& c : cases) {
    for (const int32_t master : {0, -1}) {
      SCOPED_TRACE(std::string(c.name) + (master < 0 ? ", every master" : ", master 0"));
      std::unique_ptr<GLYPH> g = BoxGlyph();
      c.edit(g.get(), master);
      EXPECT_EQ(g->ttData, nullptr);
      EXPECT_EQ(Box(*g, 0).xMin, c.left);
      EXPECT_EQ(Box(*g, 0).yMin, c.bottom);
      EXPECT_EQ(g->Width(0), c.width);
      // Master 1 starts 10 units further right and 100 units wider.
      if (master < 0) {
        EXPECT_EQ(Box(*g, 1).xMin, c.left + 10);
        EXPECT_EQ(Box(*g, 1).yMin, c.bottom);
        EXPECT_EQ(g->Width(1), c.setsWidth ? c.width : c.width + 100);
      } else {
        EXPECT_EQ(Box(*g, 1).xMin, 110);
        EXPECT_EQ(Box(*g, 1).yMin, 0);
        EXPECT_EQ(g->Width(1), 600);
      }
    }
  }
}

// A drag far past the 16-bit range stops at its end: the width does not
// come out negative.
TEST(MetricsEditsTest, WidthsSaturateInsteadOfWrapping) {
  std::unique_ptr<GLYPH> g = BoxGlyph();
  metrics_edits::MoveLeftEdge(g.get(), 0, 40000);
  EXPECT_EQ(g->Width(0), INT16_MAX);
  metrics_edits::SetAdvanceWidth(g.get(), 1, -70000);
  EXPECT_EQ(g->Width(1), INT16_MIN);
}

TEST(MetricsEditsTest, PairKerningOnOneMasterOrAllMarksTheFontModified) {
  FONT font(0);
  std::unique_ptr<GLYPH> g = BoxGlyph();
  GEOMCONTEXT m0, m1;
  m0.master = 0;
  m1.master = 1;
  metrics_edits::SetPairKerning(&font, g.get(), 7, -50, 1);
  // Kerning leaves the outline, and so the stored TrueType data, alone.
  EXPECT_NE(g->ttData, nullptr);
  EXPECT_EQ(g->GetKerningValue(m0, 7), 0);
  EXPECT_EQ(g->GetKerningValue(m1, 7), -50);
  EXPECT_EQ(font.modified, 1);
  metrics_edits::SetPairKerning(&font, g.get(), 7, -30, -1);
  EXPECT_EQ(g->GetKerningValue(m0, 7), -30);
  EXPECT_EQ(g->GetKerningValue(m1, 7), -30);
  // A pair no master keeps a value for goes.
  metrics_edits::SetPairKerning(&font, g.get(), 7, 0, -1);
  EXPECT_EQ(g->FindKerningPair(7), -1);
}

}  // namespace metrics_edits_test
