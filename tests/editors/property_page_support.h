// What the tests of the glyph, selection, metrics and baseline pages share:
// a main frame that answers the pages' questions (the current font, glyph
// and active document) and records the rest, a glyph window that answers as
// one (its kind and master) around a WGEDIT view, and a fixture that makes a
// page's window beside them with a font of drawn glyphs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_view_support.h"
#include "editors/edit_wnd.h"
#include "editors/editors_test_support.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/drawn_glyphs.h"

namespace propertypage {

// The main frame: the current glyph, the active document and the selected
// cell count are the test's; every notice is recorded.
class PageMainFrame : public editview::RecordingWindow {
 public:
  // Run on each WMX_GLYPHCHANGED, as the program's main frame loads the
  // property page again then.
  std::function<void()> onGlyphChanged;
  ui::Window* activeDocument = nullptr;
  int32_t currentGlyph = 0;
  intptr_t selectedCells = 0;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_QUERY:
        if (wParam == 12) return reinterpret_cast<ui::LRESULT>(activeDocument);
        if (wParam == 16) return selectedCells;
        break;
      case WMX_GETCURRENTGLYPH:
        return currentGlyph;
      case WMX_GETCURRENTFONTINDEX:
        return currentFont ? 0 : -1;
      case WMX_GLYPHCHANGED:
        if (onGlyphChanged) {
          const ui::LRESULT result = RecordingWindow::WindowProc(message, wParam, lParam);
          onGlyphChanged();
          return result;
        }
        break;
      default:
        break;
    }
    return RecordingWindow::WindowProc(message, wParam, lParam);
  }
  // The undo points and change notices, as "before g k" and "changed g".
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const editorstest::SentMessage& s : sent) {
      if (s.message == WMX_BEFOREGLYPHCHANGE)
        out.push_back("before " + std::to_string(s.wParam) + " " + std::to_string(s.lParam));
      if (s.message == WMX_GLYPHCHANGED) out.push_back("changed " + std::to_string(s.wParam));
    }
    return out;
  }
};

// A glyph window: answers its kind and master 0, and owns the view.
class PageGlyphFrame : public editview::RecordingFrame {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETWINDOWKIND) return kGlyphWindowKind;
    if (message == WMX_GETVIEWSTATE) return 0;
    return RecordingFrame::WindowProc(message, wParam, lParam);
  }
};

// A font of drawn glyphs ("square": a 400-unit square from (100, 0), advance
// 600; "empty": no outline, advance 500), a glyph window with a view on
// glyph 0, and the page's window, all loaded.
template <class Page>
class PageTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    CEditWnd::RegisterClass();
    ui::testing::SetDialogBaseUnits({4, 8});
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 300, 400},
                             nullptr, 0));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.Create("SxAppTestWindow", "Frame", ui::ws::kPopup | ui::ws::kVisible, 0,
                              ui::Rect{400, 100, 800, 400}, nullptr, 0));
    view_ = new WGEDIT;
    view_->SetDeleteOnDestroy(false);
    ASSERT_TRUE(view_->Create(ui::Rect{0, 0, 400, 300}, &frame_, 1));
    frame_.view = view_;
    font_ = std::make_unique<FONT>(0);
    fixtures::AddDrawnGlyph(*font_, "square", {{{100, 0}, {100, 400}, {500, 400}, {500, 0}}}, 600);
    fixtures::AddDrawnGlyph(*font_, "empty", {}, 500);
    main_.currentFont = font_.get();
    main_.activeDocument = &frame_;
    Attach(0);
    page_ = std::make_unique<Page>();
    ASSERT_TRUE(page_->CreatePage(&main_));
    Reload();
  }
  void TearDown() override {
    page_.reset();
    if (view_) {
      view_->Destroy();
      delete view_;
      view_ = nullptr;
    }
    frame_.Destroy();
    ui::SetMainWindow(nullptr);
    main_.Destroy();
    font_.reset();
    HeadlessWindowTest::TearDown();
  }

  void Attach(int32_t g) {
    view_->font = font_.get();
    view_->glyphIndex = g;
    view_->glyph = font_->glyphs.data()[g];
    view_->painter.glyph = view_->glyph;
    view_->painter.masters = view_->glyph->Masters();
    main_.currentGlyph = g;
  }
  // Loads the page as the panel does, then forgets what that sent.
  void Reload() {
    page_->Load(nullptr, 0, 0);
    ui::testing::RunUntilIdle();
    main_.Clear();
  }
  GLYPH* Glyph(int32_t g) const { return font_->glyphs.data()[g]; }
  // Point 0 of node i on master 0.
  std::pair<int, int> At(int32_t g, int32_t i) const {
    const SPOINT p = Glyph(g)->GetNode(i)->Point(0, 0, 1);
    return {p.x, p.y};
  }
  std::string Text(int id) const { return page_->GetDlgItemText(id); }
  bool Enabled(int id) const {
    ui::Window* w = page_->GetDlgItem(id);
    return w && w->IsEnabled();
  }

  PageMainFrame main_;
  PageGlyphFrame frame_;
  WGEDIT* view_ = nullptr;
  std::unique_ptr<FONT> font_;
  std::unique_ptr<Page> page_;
};

}  // namespace propertypage
