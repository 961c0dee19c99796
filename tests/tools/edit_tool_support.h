// What the edit tool's tests share: the glyph view of the view tests (400 x
// 300 pixels, scale 0.5, the font origin at client (50, 250), so font
// (x, y) shows at (50 + x / 2, 250 - y / 2)) with a recording frame and main
// frame, the edit tool as the view's base tool, and glyphs drawn from text
// (fixtures::BuildOutline: "M 0,0; L 100,0; C 200,100 120,0 200,40; O ...",
// s smooth, f fixed, * selected) with the elements the press table hits.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_view_support.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/font_fixtures.h"
#include "support/outline_fixtures.h"
#include "tools/edit_tool.h"
#include "tools/erase_tool.h"
#include "tools/navigation_tools.h"
#include "tools/pixel_support.h"

namespace edittooltest {

class EditToolTest : public editview::EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    RegisterNavigationTools();
    RegisterEditingTools();
    savedOptions_ = *g_Options;
    g_EditMode = edit_mode::kEdit;
  }
  void TearDown() override {
    ui::testing::ResetInput();
    g_EditMode = edit_mode::kEdit;
    *g_Options = savedOptions_;
    EditViewTest::TearDown();
  }

  // A glyph of one master drawn from text, appended to the font and shown
  // in the view; the edit tool is made afresh as the view's base tool.
  GLYPH* UseGlyph(const std::string& outline, int16_t advance = 600, const char* name = "test") {
    auto glyph = std::make_unique<GLYPH>(1);
    glyph->SetName(name);
    if (!outline.empty()) fixtures::BuildOutline(*glyph, outline);
    glyph->SetWidth(0, advance);
    GLYPH* g = glyph.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    return g;
  }
  // The edit tool as the view's only tool (any tool before it deleted).
  EDITTOOL* MakeTool() {
    view_->DeleteTools();
    tool_ = static_cast<EDITTOOL*>(PushTool(view_, tool_class::kEdit));
    main_.Clear();
    frame_.Clear();
    return tool_;
  }

  // Font units to the view's client pixels and back.
  static ui::Point At(int32_t fx, int32_t fy) { return ui::Point{50 + fx / 2, 250 - fy / 2}; }

  // The left button through the tool's handlers, as the view hands them
  // on: press, moves, release. flags add to the button's own bit.
  void Press(ui::Point p, uint32_t flags = 0) {
    tool_->OnLButtonDown(ui::mk::kLButton | flags, p.x, p.y);
  }
  void Move(ui::Point p, uint32_t flags = 0) {
    tool_->OnMouseMove(ui::mk::kLButton | flags, p.x, p.y);
  }
  void Release(ui::Point p, uint32_t flags = 0) { tool_->OnLButtonUp(flags, p.x, p.y); }
  void Click(ui::Point p, uint32_t flags = 0) {
    Press(p, flags);
    if (view_->currentTool() == tool_) Release(p, flags);
  }
  void Drag(std::vector<ui::Point> points, uint32_t flags = 0) {
    Press(points[0], flags);
    for (size_t i = 1; i < points.size(); ++i)
      Move(points[i], flags);
    Release(points.back(), flags);
  }

  // The client rectangle reaching r pixels round a point, each way.
  static SRECT BoxAround(ui::Point p, int32_t r) {
    SRECT box;
    box.xMin = int16_t(p.x - r);
    box.yMin = int16_t(p.y - r);
    box.xMax = int16_t(p.x + r);
    box.yMax = int16_t(p.y + r);
    return box;
  }

  // The outline of the view's glyph as text (fixtures::Describe).
  std::string Outline() const { return fixtures::Describe(*view_->glyph); }
  // Indexes of the selected nodes.
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < view_->glyph->NodeCount(); ++i)
      if (view_->glyph->GetNode(i)->header & nSELECTED) out.push_back(i);
    return out;
  }
  // The undo points' kinds the main frame was asked for, in order.
  std::vector<ui::LPARAM> UndoKinds() const {
    std::vector<ui::LPARAM> out;
    for (const auto& m : main_.Of(WMX_BEFOREGLYPHCHANGE))
      out.push_back(m.lParam);
    return out;
  }
  size_t Count(const editview::RecordingWindow& w, uint32_t message) const {
    return w.Of(message).size();
  }

  // The elements of the press table, added to the view's glyph or font.
  void AddHHint(int16_t position, int16_t width) {
    GLYPH& g = *view_->glyph;
    if (!g.hints) g.hints = std::make_unique<HINTSET>(1);
    const SHINT h(position, width);
    g.hints->hhints.Append(&h, 1);
  }
  void AddVHint(int16_t position, int16_t width) {
    GLYPH& g = *view_->glyph;
    if (!g.hints) g.hints = std::make_unique<HINTSET>(1);
    const SHINT h(position, width);
    g.hints->vhints.Append(&h, 1);
  }
  // direction 1 horizontal (a y), 2 vertical (an x).
  void AddGlyphGuide(int direction, int16_t position) {
    GLYPH& g = *view_->glyph;
    if (!g.guides) g.guides = std::make_unique<GUIDESET>(1);
    const SHINT s(position, 0);
    (direction == 1 ? g.guides->hguides : g.guides->vguides).Append(&s, 1);
  }
  void AddFontGuide(int direction, int16_t position) {
    if (!font_->guides) font_->guides = std::make_unique<GUIDESET>(1);
    const SHINT s(position, 0);
    (direction == 1 ? font_->guides->hguides : font_->guides->vguides).Append(&s, 1);
  }
  void AddAnchor(const char* name, int16_t x, int16_t y) {
    GLYPH& g = *view_->glyph;
    if (!g.otData) g.otData = std::make_unique<OTGLYPHINFO>();
    OTANCHOR a;
    a.SetName(name);
    a.x.value = x;
    a.y.value = y;
    g.otData->anchors.Append(&a, 1);
  }
  // A component of glyph `index` (the fixture's "square" is glyph 0).
  void AddComponent(int32_t index, int dx, int dy) {
    fixtures::AddComponent(*view_->glyph, index, dx, dy);
  }

  EDITTOOL* tool_ = nullptr;
  PROGRAM_OPTIONS savedOptions_;
  // What the frame's undo does to the view's glyph while a tool is on the
  // stack: the tool is told, the glyph takes an older state's contents
  // (new sets of hints and guides), the tool is told again.
  void UndoUnderTool() {
    auto older = std::make_unique<GLYPH>(1);
    older->Assign(*view_->glyph);
    if (TOOL* t = view_->currentTool()) t->BeforeGlyphReplace(view_->glyphIndex);
    view_->glyph->Assign(*older);
    if (TOOL* t = view_->currentTool()) t->AfterGlyphReplace();
  }
};

// A main frame whose undo does what the real one does: the tool is told of
// the replacement, which ends it inside the send. With `restores` it also
// keeps the glyph at each undo point and puts it back at the undo.
class UndoingMainWindow : public editview::RecordingWindow {
 public:
  CEditWnd* view = nullptr;
  int undos = 0;
  bool restores = false;
  std::unique_ptr<GLYPH> saved;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (restores && message == WMX_BEFOREGLYPHCHANGE && view != nullptr && view->glyph != nullptr) {
      saved = std::make_unique<GLYPH>(1);
      saved->Assign(*view->glyph);
    }
    if (message == WMX_UNDO) {
      ++undos;
      if (TOOL* tool = CurrentToolOf(view)) tool->BeforeGlyphReplace(view->glyphIndex);
      if (restores && saved) view->glyph->Assign(*saved);
      return 0;
    }
    return RecordingWindow::WindowProc(message, wParam, lParam);
  }
};

// The screen cases' fixture: skipped without a display and the tools that
// photograph it. A fixture deriving from it registers its tools after
// `EditToolScreenTest::SetUp()` only when `started_` is set.
class EditToolScreenTest : public EditToolTest {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    EditToolTest::SetUp();
    started_ = true;
  }
  void TearDown() override {
    if (started_) EditToolTest::TearDown();
  }
  // The view's part of what the display was last handed of the frame.
  std::unique_ptr<gfx::Bitmap> ViewShown() { return toolpixels::ViewShown(&frame_, view_); }

  bool started_ = false;
};

}  // namespace edittooltest
