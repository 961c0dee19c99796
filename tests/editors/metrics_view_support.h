// What the metrics view's tests share: a stand-in window that records the
// private messages and commands it is sent (the frame and the main window),
// a two-master font of box glyphs and a space, and a fixture that shows the
// line "AVo o" at 128 points on a 96 dpi screen and drives the mouse.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_view.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"

namespace metricsinput {

using editorstest::MessagesOf;
using editorstest::SentMessage;
using ui::testing::Button;

// A window that records the private messages and commands it is sent.
class MessageLog : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message >= 2000 && message < 0x8000) {
      sent.push_back({message, wParam, lParam});
      return 0;
    }
    if (message == ui::msg::kCommand) {
      sent.push_back({message, wParam, lParam});
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  bool Make(const ui::Rect& rect) {
    apptest::RegisterTestClass();
    return Create("SxAppTestWindow", "Log", ui::ws::kOverlappedWindow | ui::ws::kVisible, 0, rect,
                  nullptr, 0);
  }
  std::vector<SentMessage> Of(uint32_t message) const { return MessagesOf(sent, message); }
  std::vector<SentMessage> sent;
};

// Glyphs of the line "AVo o": box glyphs whose second master lies 20 units
// further right and is 100 units wider, and an empty space.
enum : int32_t { kLineA, kLineV, kLineO, kLineSpace };

inline void AddBox(GLYPH& g, int left, int right, int top) {
  const auto corner = [](int x, int y) {
    return [x, y](int, int m) { return SPOINT::Wrap(x + 20 * m, y); };
  };
  fixtures::AddNode(g, nMOVE, corner(left, 0));
  fixtures::AddNode(g, nLINE, corner(right, 0));
  fixtures::AddNode(g, nLINE, corner(right, top));
  fixtures::AddNode(g, nLINE, corner(left, top));
}

inline std::unique_ptr<FONT> LineFont() {
  auto font = std::make_unique<FONT>(0);
  font->mm_space = std::make_unique<MMSPACE>();
  font->mm_space->AddAxis("Weight");
  font->encoding = std::make_unique<ENCODING>();
  const std::pair<int, const char*> codes[] = {{'A', "A"}, {'V', "V"}, {'o', "o"}, {' ', "space"}};
  for (const auto& [code, name] : codes)
    font->encoding->SetName(code, name);
  struct Spec {
    const char* name;
    int left, right, top, width;
  };
  const Spec specs[] = {{"A", 50, 550, 700, 600},
                        {"V", 40, 560, 700, 600},
                        {"o", 60, 440, 500, 500},
                        {"space", 0, 0, 0, 250}};
  for (const Spec& s : specs) {
    auto* g = new GLYPH(2);
    g->SetName(s.name);
    if (s.right > s.left) AddBox(*g, s.left, s.right, s.top);
    g->SetWidth(0, int16_t(s.width));
    g->SetWidth(1, int16_t(s.width + 100));
    font->glyphs.Append(&g, 1);
  }
  font->chart_mode = FONT::kNamesMode;
  font->RebuildCodeMap();
  return font;
}

// The outline's left edge on a master.
inline int32_t LeftEdge(const GLYPH& g, int master) {
  GEOMCONTEXT context;
  context.master = master;
  SRECT box;
  g.GetBounds(&context, &box, nullptr, 0, 0);
  return box.xMin;
}
inline int32_t KerningOf(const GLYPH& left, int32_t right, int master) {
  GEOMCONTEXT context;
  context.master = master;
  return left.GetKerningValue(context, right);
}
inline int32_t Bottom(const GLYPH& g, int master) {
  GEOMCONTEXT context;
  context.master = master;
  SRECT box;
  g.GetBounds(&context, &box, nullptr, 0, 0);
  return box.yMin;
}

class MetricsViewFixture : public editorstest::HeadlessWindowTest {
 public:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    gfx::DisplayCaps caps;
    caps.pixelsPerInchX = caps.pixelsPerInchY = 96;
    ui::testing::SetScreenCaps(caps);
    savedSize_ = g_PreviewPointSize;
    g_PreviewPointSize = 128;
    savedOptions_ = *g_Options;
    ASSERT_TRUE(main_.Make(ui::Rect{1200, 0, 1250, 50}));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.Make(ui::Rect{40, 40, 1000, 400}));
    font_ = LineFont();
    view_ = std::make_unique<WPREVIEW>();
    ASSERT_TRUE(view_->Create(&frame_, ui::Rect{0, 0, 900, 300}, WPREVIEW::kViewId));
    view_->setFont(font_.get());
    view_->setText(u"AVo o");
    Show(metrics_mode::kMetrics);
  }
  void TearDown() override {
    ui::testing::ResetInput();
    view_.reset();
    ui::SetMainWindow(nullptr);
    *g_Options = savedOptions_;
    g_PreviewPointSize = savedSize_;
    HeadlessWindowTest::TearDown();
  }

  // Lays the line out in a mode and paints it, as the frame does.
  void Show(int mode, int rightToLeft = 0) {
    view_->setCurrentIndex(-1);
    view_->setMode(mode);
    view_->setRightToLeft(rightToLeft);
    view_->SetScale(true);
    view_->Layout();
    view_->Relayout();
    view_->UpdateScrollBars(true, true);
    view_->Invalidate();
    ui::testing::RunUntilIdle();
    ASSERT_EQ(view_->positionCount(), 5);
  }
  void MakeCurrent(int32_t i) {
    view_->SetCurrent(i);
    ui::testing::RunUntilIdle();
    main_.sent.clear();
    frame_.sent.clear();
  }
  const LINEPOS& P(int32_t i) const { return view_->positions()[i]; }
  int32_t Baseline() const { return view_->mapping().yOffset; }
  // A height above the baseline, where presses hit glyphs and handles.
  int32_t GlyphY() const { return Baseline() - 30; }
  int32_t FontX(int32_t x) const { return view_->mapping().ToFontX(x); }
  GLYPH& Glyph(int32_t i) { return *font_->GetGlyph(i); }

  // Each press comes a second after the last, so that none is taken for a
  // double click.
  void Down(int32_t x, int32_t y) {
    ui::testing::AdvanceClock(1000);
    ui::testing::MouseDown(view_.get(), Button::kLeft, ui::Point{x, y});
    ui::testing::RunUntilIdle();
  }
  void MoveTo(int32_t x, int32_t y) {
    ui::testing::MouseMove(view_.get(), ui::Point{x, y});
    ui::testing::RunUntilIdle();
  }
  void Up(int32_t x, int32_t y) {
    ui::testing::MouseUp(view_.get(), Button::kLeft, ui::Point{x, y});
    ui::testing::RunUntilIdle();
  }
  void RightClick(int32_t x, int32_t y) {
    ui::testing::MouseDown(view_.get(), Button::kRight, ui::Point{x, y});
    ui::testing::MouseUp(view_.get(), Button::kRight, ui::Point{x, y});
    ui::testing::RunUntilIdle();
  }

  // The client area's pixels, row by row, from the view's own image.
  std::vector<uint32_t> ClientPixels() {
    const ui::Rect window = view_->GetWindowRect();
    const ui::Point origin = view_->ClientToScreen(ui::Point{0, 0});
    const ui::Rect client = view_->GetClientRect();
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < client.bottom; ++y)
      for (int32_t x = 0; x < client.right; ++x)
        out.push_back(
            view_->image()->GetPixel(x + origin.x - window.left, y + origin.y - window.top));
    return out;
  }

  MessageLog main_;
  MessageLog frame_;
  std::unique_ptr<FONT> font_;
  std::unique_ptr<WPREVIEW> view_;
  int32_t savedSize_ = 96;
  PROGRAM_OPTIONS savedOptions_;
};

}  // namespace metricsinput
