// What the tests of painted cells share (the font window's view and the
// glyph strip draw cells the same way): pixel probes over a drawn image, the
// template picture both show for an empty code, the caption band a reference
// draws, and a fixture with the fixture font, the drawing resources and the
// caption and template fonts the cells are drawn with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/template_glyphs.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/draw_target.h"
#include "support/font_fixtures.h"
#include "views/draw_resources.h"
#include "views/paint_data.h"

namespace cellpainttest {

// A colour the views never paint: drawn under a cell, it shows what the
// cell left unpainted.
constexpr gfx::Color kUnpainted = gfx::Rgb(255, 0, 255);
constexpr const char* kCaptionFace = "DejaVu Sans";

// The colours of the pixels of a rectangle.
inline std::set<gfx::Color> ColoursIn(const gfx::Bitmap& b, const gfx::Rect& r) {
  std::set<gfx::Color> colours;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      colours.insert(b.GetPixel(x, y));
  return colours;
}

inline int CountOf(const gfx::Bitmap& b, const gfx::Rect& r, gfx::Color c) {
  int n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      n += b.GetPixel(x, y) == c;
  return n;
}

// The outline of a rectangle, one pixel wide.
inline std::set<gfx::Color> FrameColours(const gfx::Bitmap& b, const gfx::Rect& r) {
  std::set<gfx::Color> colours;
  for (int32_t x = r.left; x < r.right; ++x) {
    colours.insert(b.GetPixel(x, r.top));
    colours.insert(b.GetPixel(x, r.bottom - 1));
  }
  for (int32_t y = r.top; y < r.bottom; ++y) {
    colours.insert(b.GetPixel(r.left, y));
    colours.insert(b.GetPixel(r.right - 1, y));
  }
  return colours;
}

// Whether two images agree in every pixel of a rectangle.
inline bool SameIn(const gfx::Bitmap& a, const gfx::Bitmap& b, const gfx::Rect& r) {
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

// A template picture: ink (0 bits) in columns 10 to 13 of every row.
inline std::vector<uint8_t> TemplateRecord(uint16_t value) {
  std::vector<uint8_t> record = {uint8_t(value), uint8_t(value >> 8)};
  for (int row = 0; row < 24; ++row) {
    const uint32_t bits = 0xFFFFFF & ~(0xFu << (23 - 13));
    record.push_back(uint8_t(bits >> 16));
    record.push_back(uint8_t(bits >> 8));
    record.push_back(uint8_t(bits));
  }
  return record;
}

// The caption band as a reference draws it on an image of the cell's size:
// the band in its background colour and the text centred in the caption
// font.
inline std::unique_ptr<drawtest::Target> ReferenceCaption(
    const gfx::Rect& cell, const gfx::Rect& band, const FONTRECORD& record, const std::string& text,
    gfx::Color textColor, gfx::Color background) {
  auto target = std::make_unique<drawtest::Target>(cell.right, cell.bottom, background);
  const std::unique_ptr<gfx::Font> font = record.Create();
  target->dc.SelectFont(font.get());
  target->dc.SetTextColor(textColor);
  target->dc.SetBkColor(background);
  const gfx::Size extent = target->dc.GetTextExtent(text);
  target->dc.IntersectClipRect(band);
  target->dc.TextOut(band.left + std::max(0, (band.Width() - extent.cx) / 2),
                     band.top + (band.Height() - extent.cy) / 2, text);
  return target;
}

// Cells over the fixture font, with captions, templates, both kinds of marks
// and notes on (style 0x873), the template picture of "F" loaded, and the
// caption font's height measured. Look is the display settings struct of
// the view under test.
template <class Look>
class CellPaintTest : public ::testing::Test {
 public:
  void SetUp() override {
    ui::testing::ResetPlatform();
    savedOptions_ = *g_Options;
    g_Options->ChartStyle = 0x873;  // captions, templates, both kinds of marks, two levels
    g_Options->ChartShowNotes = 1;
    g_Options->ChartUseTemplate = 1;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    NewFont();
    const std::vector<uint8_t> templates = TemplateRecord(0x46);
    LoadTemplateBytes(templates.data(), templates.size(), &g_TemplateGlyphs);

    captionFont_ = FontRecordOfTenths(kCaptionFace, 80, gfx::charset::kAnsi);
    templateFont_ = FontRecordOfTenths(kCaptionFace, 180, gfx::charset::kAnsi);
    gfx::DrawContext measure;
    const std::unique_ptr<gfx::Font> caption = captionFont_.Create();
    measure.SelectFont(caption.get());
    captionHeight_ = measure.GetTextMetrics().height;
  }
  void TearDown() override {
    LoadTemplateBytes(nullptr, 0, &g_TemplateGlyphs);
    g_DrawResources = nullptr;
    *g_Options = savedOptions_;
    ui::testing::ResetPlatform();
  }

  // A fresh fixture font in a chart mode, with the encoding's Unicode values
  // from the fixture's name table.
  void NewFont(int mode = FONT::kNamesMode) {
    font_.reset();  // its name table goes before the next one is set
    font_ = std::make_unique<fixtures::FixtureFont>(mode);
    font().encoding->BuildUnicodes();
  }
  FONT& font() { return font_->font; }
  GLYPH& glyph(int32_t index) { return *font().glyphs.data()[index]; }
  // Glyph A given at once all that the marks of a cell show (TrueType
  // instructions, a mask, a note, and being the font's default glyph), and
  // a copy of it without them for WithPlainA.
  void MarkGlyphAEveryWay() {
    GLYPH& a = glyph(fixtures::kA);
    a.ttData = std::make_unique<TTGLYPHDATA>();
    a.ttData->instructions = {0xB0, 0x01};
    a.mask = std::make_unique<CONTOUR>(1);
    fixtures::AddSquare(*a.mask, 0, 0, 100);
    a.SetNote("A note");
    font().default_glyph = OWNED_STRING("A");
    plainA_ = std::make_unique<GLYPH>(a);
    plainA_->ttData.reset();
    plainA_->mask.reset();
    plainA_->SetNote(nullptr);
  }
  // What draw gives while the plain copy stands in for the marked glyph A
  // and the font has no default glyph.
  template <class Draw>
  auto WithPlainA(Draw draw) {
    GLYPH* marked = font().glyphs.data()[fixtures::kA];
    font().glyphs.data()[fixtures::kA] = plainA_.get();
    font().default_glyph.Reset();
    auto drawn = draw();
    font().glyphs.data()[fixtures::kA] = marked;
    font().default_glyph = OWNED_STRING("A");
    return drawn;
  }
  Look Captioned(int mode) const {
    Look look;
    look.captions = true;
    look.captionHeight = captionHeight_;
    look.captionMode = mode;
    return look;
  }

  PROGRAM_OPTIONS savedOptions_;
  std::unique_ptr<DRAWRESOURCES> resources_;
  std::unique_ptr<fixtures::FixtureFont> font_;
  FONTRECORD captionFont_, templateFont_;
  int32_t captionHeight_ = 0;
  std::unique_ptr<GLYPH> plainA_;
};

}  // namespace cellpainttest
