// A two-master glyph with something on every editing layer of the glyph view,
// for the layer painters' tests and pictures. Coordinates are font units;
// what lies where is listed with each part so that probes can find it.
#pragma once

#include <cstdint>
#include <memory>

#include "model/audit_findings.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/otglyphinfo.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"

namespace layerfixture {

// Master 0's outline is the box (20, 0)-(100, 120), master 1's the box
// (20, 0)-(140, 140): node 0 the bottom left, then bottom right, top right,
// top left.
constexpr int16_t kBoxLeft = 20;
constexpr int16_t kBoxRight[2] = {100, 140};
constexpr int16_t kBoxTop[2] = {120, 140};
constexpr int16_t kAdvance[2] = {120, 160};
// Horizontal guide: slanted 10 degrees (tangent 0.1763), at y 100 / 120 on x 0.
constexpr int16_t kHGuide[2] = {100, 120};
constexpr int16_t kHGuideSlant = 1763;
// Vertical guide: upright, at x 160 / 180.
constexpr int16_t kVGuide[2] = {160, 180};
// Horizontal hint: position 20 / 40, width 30.
constexpr int16_t kHintPosition[2] = {20, 40};
constexpr int16_t kHintWidth = 30;
// Anchors: "top" of mark 0 and "bottom" of mark 255.
constexpr int16_t kTopAnchorX = 60, kTopAnchorY = 150;
constexpr int16_t kBottomAnchorX = 150, kBottomAnchorY = -20;
constexpr int16_t kCaretX = 60;
// The mask is a triangle left of the origin, its contour starting at (-20, 20).
constexpr int16_t kMaskStartX = -20, kMaskStartY = 20;
// The background image: 8 x 8 pixels, a checkerboard of 2 x 2 squares (ink
// at the top left), over the box (-36, 140)-(-4, 172).
constexpr int16_t kImageLeft = -36, kImageBottom = 140, kImageRight = -4, kImageTop = 172;

inline std::unique_ptr<GLYPH> MakeLayerGlyph() {
  auto glyph = std::make_unique<GLYPH>(2);
  GLYPH& g = *glyph;
  const int16_t corners[4][2][2] = {
      {{kBoxLeft, 0}, {kBoxLeft, 0}},
      {{kBoxRight[0], 0}, {kBoxRight[1], 0}},
      {{kBoxRight[0], kBoxTop[0]}, {kBoxRight[1], kBoxTop[1]}},
      {{kBoxLeft, kBoxTop[0]}, {kBoxLeft, kBoxTop[1]}},
  };
  for (int i = 0; i < 4; ++i)
    fixtures::AddNode(g, i == 0 ? nMOVE : nLINE,
                      [&](int, int m) { return SPOINT(corners[i][m][0], corners[i][m][1]); });
  for (int m = 0; m < 2; ++m) {
    g.SetWidth(m, kAdvance[m]);
    g.SetHeight(m, 0);
  }

  g.guides = std::make_unique<GUIDESET>(2);
  const SHINT hguide[2] = {SHINT(kHGuide[0], kHGuideSlant), SHINT(kHGuide[1], kHGuideSlant)};
  const SHINT vguide[2] = {SHINT(kVGuide[0], 0), SHINT(kVGuide[1], 0)};
  g.guides->hguides.Append(hguide, 1);
  g.guides->vguides.Append(vguide, 1);

  g.hints = std::make_unique<HINTSET>(2);
  const SHINT hint[2] = {SHINT(kHintPosition[0], kHintWidth), SHINT(kHintPosition[1], kHintWidth)};
  g.hints->hhints.Append(hint, 1);
  // A link from the bottom to the top edge, and a ghost link on the top edge.
  g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK links[2] = {HLINK(0, 3), HLINK(2, HLINK::kTopGhost)};
  g.hints->hlinks->Append(links, 2);

  g.mask = std::make_unique<CONTOUR>(1);
  fixtures::BuildOutline(*g.mask, "M -20,20; L -5,20; L -12,40");

  g.otData = std::make_unique<OTGLYPHINFO>();
  OTANCHOR top;
  top.SetName("top");
  top.x.value = kTopAnchorX;
  top.y.value = kTopAnchorY;
  top.mark = 0;
  OTANCHOR bottom;
  bottom.SetName("bottom");
  bottom.x.value = kBottomAnchorX;
  bottom.y.value = kBottomAnchorY;
  bottom.mark = 255;
  g.otData->anchors.Append(&top, 1);
  g.otData->anchors.Append(&bottom, 1);
  OTCOORD caret;
  caret.value = kCaretX;
  g.otData->carets.Append(&caret, 1);

  // Findings at the middle of the bottom edge and of the right edge.
  g.auditFindings = std::make_unique<OWNEDARRAY>();
  for (int32_t node : {1, 2}) {
    auto* finding = new FA_BASE;
    finding->Set(node, 0.5);
    g.auditFindings->Append(finding);
  }

  g.SetNote("Check the overshoot.");

  uint8_t* bits = g.image.Create(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < g.image.rowBytes; ++x)
      bits[y * g.image.rowBytes + x] = x == 0 ? ((y / 2) % 2 ? 0x33 : 0xCC) : 0;
  g.imageBox = SRECT{kImageLeft, kImageBottom, kImageRight, kImageTop};
  return glyph;
}

// The font's template outline: a triangle over the glyph.
inline std::unique_ptr<CONTOUR> MakeLayerTemplate() {
  auto outline = std::make_unique<CONTOUR>(1);
  fixtures::BuildOutline(*outline, "M 30,130; L 90,130; L 60,170");
  return outline;
}

// The blend halfway between the two masters.
inline WEIGHTVECTOR LayerHalfway() {
  WEIGHTVECTOR w(2);
  w.x[0] = w.x[1] = w.y[0] = w.y[1] = 0.5;
  return w;
}

}  // namespace layerfixture
