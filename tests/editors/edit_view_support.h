// What the tests of the glyph view, its tools and the windows around it
// share: a frame and a main frame that keep every message they are sent
// (with a copy of the record a context menu or coordinate message points
// at), a tool that records every slot called on it, and a fixture that puts
// a WGEDIT view into the recording frame with a font and a glyph attached.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/editors_test_support.h"
#include "editors/rulers.h"
#include "editors/tool.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/drawn_glyphs.h"
#include "views/draw_resources.h"

namespace editview {

using editorstest::SentMessage;

// A window that keeps every message it is sent. The records some messages
// point at are copied as they come: the context menu's five integers and
// the coordinate record.
class RecordingWindow : public ui::Window {
 public:
  struct MenuRecord {
    int32_t x, y, a, b, c;
    bool operator==(const MenuRecord&) const = default;
  };
  std::vector<SentMessage> sent;
  std::vector<MenuRecord> menus;
  std::vector<METERRECORD> meters;
  // The texts of the prompts that came with one (WMX_SETPROMPT's lParam).
  std::vector<std::string> promptTexts;

  // The messages of one number, in order.
  std::vector<SentMessage> Of(uint32_t message) const { return editorstest::MessagesOf(sent, message); }
  // Only the private messages (WMX_...), in order.
  std::vector<SentMessage> Private() const {
    std::vector<SentMessage> out;
    for (const SentMessage& s : sent)
      if (s.message >= 2000 && s.message < 0xC000) out.push_back(s);
    return out;
  }
  void Clear() {
    sent.clear();
    menus.clear();
    meters.clear();
    promptTexts.clear();
  }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // A query, not a notice: answered, not kept.
    if (message == WMX_GETCURRENTFONT) return reinterpret_cast<ui::LRESULT>(currentFont);
    if (message >= 2000 && message < 0xC000) {
      sent.push_back({message, wParam, lParam});
      // Only a tool's menu (kind 2) points at a record; kind 3 carries a
      // master's number.
      if (message == WMX_CONTEXTMENU && wParam == 2 && lParam != 0) {
        const auto* r = reinterpret_cast<const CONTEXT_MENU_RECORD*>(lParam);
        menus.push_back({r->x, r->y, r->position, r->menuId, r->popup != nullptr ? 1 : 0});
      }
      if (message == WMX_SHOWCOORDINATES && lParam != 0)
        meters.push_back(*reinterpret_cast<const METERRECORD*>(lParam));
      if (message == WMX_SETPROMPT && lParam != 0)
        promptTexts.push_back(reinterpret_cast<const char*>(lParam));
      return answer;
    }
    if (message == ui::msg::kCommand || message == ui::msg::kHScroll ||
        message == ui::msg::kVScroll)
      sent.push_back({message, wParam, lParam});
    return DefaultProc(message, wParam, lParam);
  }
  ui::LRESULT answer = 0;
  // What the main frame answers as its current font (null: none known).
  const FONT* currentFont = nullptr;
};

// The glyph window around a view: it records, owns the view for the
// windows beside it, and records the rulers' presses.
class RecordingFrame : public RecordingWindow, public RULER_OWNER {
 public:
  CEditWnd* view = nullptr;
  std::vector<std::string> rulerPresses;
  CEditWnd* OwnedView() override { return view; }
  bool HasGlyph() override { return view != nullptr && view->HasGlyph(); }
  void OnHRulerButtonDown(uint32_t flags) override {
    rulerPresses.push_back("H " + std::to_string(flags));
  }
  void OnVRulerButtonDown(uint32_t flags) override {
    rulerPresses.push_back("V " + std::to_string(flags));
  }
  void OnCornerButtonDown() override { rulerPresses.push_back("corner"); }
};

// A tool that records every slot called on it into a log it shares with
// the other recording tools of a test ("name: Slot args").
class RecordingTool : public TOOL {
 public:
  RecordingTool(CEditWnd* view, TOOL* previous, std::string name, std::vector<std::string>* log)
      : TOOL(view, previous), name_(std::move(name)), log_(log) {}
  ~RecordingTool() override { Note("deleted"); }

  int wantsRight = 0;
  int wheelAnswer = 0;

  void OnLButtonDown(uint32_t f, int32_t x, int32_t y) override { Note("LDown", x, y, f); }
  void OnLButtonUp(uint32_t f, int32_t x, int32_t y) override { Note("LUp", x, y, f); }
  void OnLButtonDblClk(uint32_t f, int32_t x, int32_t y) override { Note("LDbl", x, y, f); }
  void OnMouseMove(uint32_t f, int32_t x, int32_t y) override { Note("Move", x, y, f); }
  void OnRButtonDown(uint32_t f, int32_t x, int32_t y) override { Note("RDown", x, y, f); }
  void OnRButtonUp(uint32_t f, int32_t x, int32_t y) override { Note("RUp", x, y, f); }
  void OnRButtonDblClk(uint32_t f, int32_t x, int32_t y) override { Note("RDbl", x, y, f); }
  void OnKeyDown(uint32_t key, uint32_t, uint32_t) override { Note("KeyDown", int32_t(key)); }
  void OnKeyUp(uint32_t key, uint32_t, uint32_t) override { Note("KeyUp", int32_t(key)); }
  int WantsRightButton(uint32_t, int32_t, int32_t) override { return wantsRight; }
  int OnMouseWheel(ui::WPARAM, uint32_t delta, int32_t x, int32_t y) override {
    Note("Wheel", int32_t(delta), x, y);
    return wheelAnswer;
  }
  void Apply() override { Note("Apply"); }
  void Cancel() override { Note("Cancel"); }
  void Draw(CANVAS*) override { Note("Draw"); }
  void OnSetCursor() override { Note("SetCursor"); }
  void UpdatePrompt() override { Note("Prompt"); }
  void Broadcast(int code) override {
    Note("Broadcast", code);
    TOOL::Broadcast(code);
  }
  void BeforeGlyphReplace(int32_t g) override { Note("BeforeReplace", g); }
  void AfterGlyphReplace() override { Note("AfterReplace"); }
  void OnViewCommand(int32_t code, const void* data) override {
    Note("ViewCommand", code);
    lastViewData = data;
    TOOL::OnViewCommand(code, data);
  }
  const void* lastViewData = nullptr;

  const std::string& name() const { return name_; }

 private:
  void Note(const char* what) { log_->push_back(name_ + ": " + what); }
  template <class... Args>
  void Note(const char* what, Args... args) {
    std::string line = name_ + ": " + what;
    ((line += " " + std::to_string(args)), ...);
    log_->push_back(line);
  }
  std::string name_;
  std::vector<std::string>* log_;
};

// A main window (recording) and a glyph window (recording frame) with a
// WGEDIT view of 400 x 300 filling it, on the manual clock with the drawing
// resources. The font holds one glyph, "square" (a 400-unit square from
// (100, 0), advance 600), attached to the view at scale 0.5 with the origin
// at (50, 250).
class EditViewTest : public editorstest::HeadlessWindowTest {
 protected:
  static constexpr int32_t kViewWidth = 400;
  static constexpr int32_t kViewHeight = 300;

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    CEditWnd::RegisterClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0,
                             ui::Rect{0, 0, 100, 100}, nullptr, 0));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.Create("SxAppTestWindow", "Frame", ui::ws::kPopup | ui::ws::kVisible, 0,
                              ui::Rect{100, 100, 100 + kViewWidth, 100 + kViewHeight}, nullptr,
                              0));
    view_ = new WGEDIT;
    view_->SetDeleteOnDestroy(false);
    ASSERT_TRUE(view_->Create(ui::Rect{0, 0, kViewWidth, kViewHeight}, &frame_, 1));
    frame_.view = view_;
    frame_.SetActive();
    font_ = std::make_unique<FONT>(0);
    fixtures::AddDrawnGlyph(*font_, "square", {{{100, 0}, {100, 400}, {500, 400}, {500, 0}}},
                            600);
    Attach(0);
    view_->mapping()->xScale = 0.5;
    view_->mapping()->yScale = -0.5;
    view_->mapping()->xOffset = 50;
    view_->mapping()->yOffset = 250;
    ui::testing::RunUntilIdle();
    main_.Clear();
    frame_.Clear();
  }
  void TearDown() override {
    if (view_ != nullptr) {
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

  // Attaches glyph g of the font (-1: none) as the frame does.
  void Attach(int32_t g) {
    view_->font = g >= 0 ? font_.get() : nullptr;
    view_->glyphIndex = g;
    view_->glyph = g >= 0 ? font_->glyphs.data()[g] : nullptr;
    view_->painter.glyph = view_->glyph;
    view_->painter.masters = view_->glyph != nullptr ? view_->glyph->Masters() : 1;
  }

  // Pushes a recording tool onto the view's stack.
  RecordingTool* PushRecording(const std::string& name) {
    return PushTool<RecordingTool>(view_, name, &log_);
  }

  RecordingWindow main_;
  RecordingFrame frame_;
  WGEDIT* view_ = nullptr;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> log_;
};

}  // namespace editview

// ---- Slice A (the glyph view's own tests) ----
namespace editview {

// The messages a recording window was sent, as short texts: the private
// messages and the command and scroll messages, "view" for the view's
// address, and a context menu with the record it pointed at
// ("CONTEXTMENU 2 {10,20,-1,-1,0}").
inline std::vector<std::string> Described(const RecordingWindow& window, const CEditWnd* view) {
  struct Name {
    uint32_t message;
    const char* text;
  };
  static constexpr Name kNames[] = {{WMX_INPUTDONE, "INPUTDONE"},
                                    {WMX_SETPROMPT, "SETPROMPT"},
                                    {WMX_UPDATEPROPERTIES, "UPDATEPROPERTIES"},
                                    {WMX_CONTEXTMENU, "CONTEXTMENU"},
                                    {WMX_VIEWCHANGED, "VIEWCHANGED"},
                                    {WMX_REQUEST, "REQUEST"},
                                    {WMX_BEFOREGLYPHCHANGE, "BEFOREGLYPHCHANGE"},
                                    {WMX_GLYPHCHANGED, "GLYPHCHANGED"},
                                    {ui::msg::kCommand, "COMMAND"},
                                    {ui::msg::kHScroll, "HSCROLL"},
                                    {ui::msg::kVScroll, "VSCROLL"}};
  std::vector<std::string> out;
  size_t menu = 0;
  for (const SentMessage& s : window.sent) {
    std::string text = std::to_string(s.message);
    for (const Name& n : kNames)
      if (n.message == s.message) text = n.text;
    text += " " + std::to_string(s.wParam);
    if (s.message == WMX_CONTEXTMENU && s.wParam == 2 && menu < window.menus.size()) {
      const RecordingWindow::MenuRecord& r = window.menus[menu++];
      text += " {" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.a) +
              "," + std::to_string(r.b) + "," + std::to_string(r.c) + "}";
    } else if (view != nullptr && s.lParam == reinterpret_cast<ui::LPARAM>(view)) {
      text += " view";
    } else {
      text += " " + std::to_string(s.lParam);
    }
    out.push_back(text);
  }
  return out;
}

// A main frame that notes, as each undo point and change notice comes, the
// watched glyph's note and its first anchor's name ("note|anchor").
class GlyphWatchingMain : public RecordingWindow {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if ((message == WMX_BEFOREGLYPHCHANGE || message == WMX_GLYPHCHANGED) && glyph != nullptr) {
      std::string seen = glyph->Note() != nullptr ? glyph->Note() : "";
      seen += "|";
      if (glyph->otData && glyph->otData->anchors.Count() > 0)
        seen += glyph->otData->anchors.data()[0].name;
      states.push_back(seen);
    }
    return RecordingWindow::WindowProc(message, wParam, lParam);
  }
  const GLYPH* glyph = nullptr;
  std::vector<std::string> states;
};

}  // namespace editview

// ---- Slice F (set-up the view's tests share) ----
namespace editview {

// The watcher made (hidden) over the glyph and put in as the program's
// main window, as the tests of edits that notify the main frame need it.
inline bool StartWatching(GlyphWatchingMain& watcher, const GLYPH* glyph) {
  watcher.glyph = glyph;
  if (!watcher.Create("SxAppTestWindow", "Watcher", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                      nullptr, 0))
    return false;
  ui::SetMainWindow(&watcher);
  return true;
}

// The main window before it put back, and the watcher destroyed.
inline void StopWatching(GlyphWatchingMain& watcher, ui::Window* mainBefore) {
  ui::SetMainWindow(mainBefore);
  watcher.Destroy();
}

}  // namespace editview
