// What the tests of the glyph window frames share: an MDI main frame that
// records the private messages it is sent (and answers the current font), a
// complete frame whose toolbar and dialog bar results a test chooses, a
// small font of glyphs at known codes, tools of any class made by recording
// makers, pushed tools that end themselves from a slot, and the beeps the
// sound service was asked for.
//
// The frame is made in the main frame's MDI client the way the program
// makes a glyph window (CreateChild), then put at a known size; it is the
// test's object (not deleted by its window), destroyed in TearDown.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_view_support.h"
#include "editors/glyph_window.h"
#include "editors/editors_test_support.h"
#include "editors/tool.h"
#include "framework/kiv_toolbar.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_bar.h"
#include "platform/mdi.h"
#include "platform/runtime_class.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/drawn_glyphs.h"
#include "support/outline_fixtures.h"

namespace editframe {

using editorstest::SentMessage;
using editview::RecordingTool;

// The program's main frame: an MDI frame that keeps every private message
// (2000 <= message < 0xC000) it is sent and answers them with `answer`,
// except WMX_GETCURRENTFONT, which it answers with `currentFont`.
class RecordingMainFrame : public ui::MDIFrameWindow {
 public:
  std::vector<SentMessage> sent;
  const FONT* currentFont = nullptr;
  ui::LRESULT answer = 0;

  // The messages of one number, in order.
  std::vector<SentMessage> Of(uint32_t message) const {
    return editorstest::MessagesOf(sent, message);
  }
  // The wParam and lParam of each message of one number, in order.
  std::vector<std::pair<intptr_t, intptr_t>> ParamsOf(uint32_t message) const {
    std::vector<std::pair<intptr_t, intptr_t>> out;
    for (const SentMessage& s : Of(message))
      out.emplace_back(intptr_t(s.wParam), intptr_t(s.lParam));
    return out;
  }
  void Clear() { sent.clear(); }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETCURRENTFONT) return reinterpret_cast<ui::LRESULT>(currentFont);
    if (message >= 2000 && message < 0xC000) {
      sent.push_back({message, wParam, lParam});
      return answer;
    }
    return MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
};

// The registry's main frame: WMX_GETFONTBYINDEX answers the one font at
// index 0, and WMX_BEFOREGLYPHCHANGE takes the undo point in that font (as
// the program's main frame does) besides being recorded.
class RegistryMainFrame : public RecordingMainFrame {
 public:
  FONT* font = nullptr;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETFONTBYINDEX)
      return wParam == 0 ? reinterpret_cast<ui::LRESULT>(font) : 0;
    if (message == WMX_GETCURRENTFONTINDEX) return 0;
    if (message == WMX_BEFOREGLYPHCHANGE && font != nullptr)
      font->BeforeGlyphChange(int32_t(intptr_t(wParam)), int16_t(lParam));
    return RecordingMainFrame::WindowProc(message, wParam, lParam);
  }
};

// A dialog bar that records the WMX_DIALOGBARSET (code, item) it is sent.
class RecordingDialogBar : public ui::DialogBar {
 public:
  std::vector<std::pair<intptr_t, intptr_t>> settings;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_DIALOGBARSET) {
      settings.emplace_back(intptr_t(wParam), intptr_t(lParam));
      return 0;
    }
    return DialogBar::WindowProc(message, wParam, lParam);
  }
};

// The complete frame with the results of its two bar makers chosen by the
// test (1: no bar and no failure, the default; 0: failure), and a log of
// the base's hooks that the glyph window overrides ("RedrawMarks",
// "GlyphDataChanged <glyph>") and of the view's scrolls ("ViewScrolled dx
// dy", after the complete frame's own handling) when `calls` is set.
//
// With makeBars the makers make real bars, as the glyph window does: a
// toolbar of five items (kBarItems: three buttons with separators between
// them) whose middle button (kBarSlot) is the dialog bar's place, and a
// recording dialog bar of kBarDialogUnits dialog units on it.
class TestEditFrame : public CCompleteEditFrame {
 public:
  static constexpr std::array<uint32_t, 5> kBarItems = {33901, 0, 33902, 0, 33903};
  static constexpr int kBarSlot = 2;
  static constexpr ui::DialogUnits kBarDialogUnits = {0, 0, 60, 14};

  int toolBarResult = 1;
  int dialogBarResult = 1;
  bool makeBars = false;
  RecordingDialogBar* recordingBar = nullptr;
  std::vector<std::string>* calls = nullptr;

  int CreateToolBar() override {
    if (!makeBars || toolBarResult == 0) return toolBarResult;
    auto bar = std::make_unique<CKIVToolBar>();
    if (!bar->Create(this)) return 0;
    for (const uint32_t id : kBarItems) {
      if (id == 0)
        bar->InsertSeparator();
      else
        bar->InsertButton(CKIVToolbarButton(id, -1, "Item"));
    }
    toolBar = std::move(bar);
    dialogBarSlot = kBarSlot;
    return 1;
  }
  int CreateDialogBar() override {
    if (!makeBars || dialogBarResult == 0) return dialogBarResult;
    auto bar = std::make_unique<RecordingDialogBar>();
    ui::DialogTemplate contents;
    contents.units = kBarDialogUnits;
    if (!bar->Create(toolBar.get(), contents, ui::cbrs::kTop, 0)) return 0;
    // As the glyph window's bar is, the size of its contents.
    const ui::Size size = bar->CalcFixedLayout(false, true);
    bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                      ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    recordingBar = bar.get();
    dialogBar = std::move(bar);
    return 1;
  }
  void RedrawMarks() override { Note("RedrawMarks"); }
  void OnGlyphDataChanged(FONT*, int32_t glyph) override {
    Note("GlyphDataChanged " + std::to_string(glyph));
  }
  void OnViewScrolled(int32_t dx, int32_t dy) override {
    CCompleteEditFrame::OnViewScrolled(dx, dy);
    Note("ViewScrolled " + std::to_string(dx) + " " + std::to_string(dy));
  }

  // The protected steps, for the tests that drive them directly.
  using CEditFrame::ScrollViewBy;

 private:
  void Note(const std::string& what) {
    if (calls != nullptr) calls->push_back(what);
  }
};

// A recording tool that may do more in a slot, after noting it: end
// itself (Pop) in BeforeGlyphReplace, say. The hook is run from a copy, so
// that a hook that deletes the tool does not delete itself while running.
class ScriptedTool : public RecordingTool {
 public:
  using RecordingTool::RecordingTool;
  std::function<void(ScriptedTool*)> onBeforeReplace;
  std::function<void(ScriptedTool*)> onAfterReplace;

  void BeforeGlyphReplace(int32_t g) override {
    RecordingTool::BeforeGlyphReplace(g);
    if (onBeforeReplace) {
      const auto hook = onBeforeReplace;
      hook(this);
    }
  }
  void AfterGlyphReplace() override {
    RecordingTool::AfterGlyphReplace();
    if (onAfterReplace) {
      const auto hook = onAfterReplace;
      hook(this);
    }
  }
};

// The recording makers: per tool class, what the maker made last and how
// its tools are named and logged. The maker of class C makes a
// RecordingTool named `name` with toolKind `kind`, logging into `log`.
struct RecordingMakerSlot {
  bool used = false;
  int kind = 0;
  std::string name;
  std::vector<std::string>* log = nullptr;
  int made = 0;                 // tools made since registration
  TOOL_ARGS lastArgs;           // the arguments of the last one
  TOOL* last = nullptr;         // the last one made (it may be gone since)
  TOOL_MAKER before = nullptr;  // the maker that was there
};

inline std::array<RecordingMakerSlot, tool_class::kCount>& RecordingMakerSlots() {
  static std::array<RecordingMakerSlot, tool_class::kCount> slots;
  return slots;
}

template <int C>
TOOL* MakeRecordingTool(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  RecordingMakerSlot& slot = RecordingMakerSlots()[C];
  auto* tool = new RecordingTool(view, previous, slot.name, slot.log);
  tool->toolKind = slot.kind;
  ++slot.made;
  slot.lastArgs = args;
  slot.last = tool;
  return tool;
}

template <size_t... C>
constexpr std::array<TOOL_MAKER, sizeof...(C)> RecordingMakerTable(std::index_sequence<C...>) {
  return {&MakeRecordingTool<int(C)>...};
}

// Installs the recording maker of a class; the maker it replaced comes
// back with UnregisterRecordingMakers.
inline void RegisterRecordingMaker(int toolClass, int kind, const std::string& name,
                                   std::vector<std::string>* log) {
  ASSERT_GT(toolClass, 0);
  ASSERT_LT(toolClass, tool_class::kCount);
  static constexpr auto kMakers =
      RecordingMakerTable(std::make_index_sequence<size_t(tool_class::kCount)>());
  RecordingMakerSlot& slot = RecordingMakerSlots()[size_t(toolClass)];
  TOOL_MAKER before = RegisterToolMaker(toolClass, kMakers[size_t(toolClass)]);
  if (!slot.used) slot.before = before;
  slot.used = true;
  slot.kind = kind;
  slot.name = name;
  slot.log = log;
  slot.made = 0;
  slot.lastArgs = TOOL_ARGS{};
  slot.last = nullptr;
}

inline void UnregisterRecordingMakers() {
  for (size_t c = 1; c < RecordingMakerSlots().size(); ++c) {
    RecordingMakerSlot& slot = RecordingMakerSlots()[c];
    if (!slot.used) continue;
    RegisterToolMaker(int(c), slot.before);
    slot = RecordingMakerSlot{};
  }
}

// The fixture font ("Fixture Sans", 1000 units, Names mode). Its encoding
// has the 256 codes of every encoding and names 65 "A", 66 "B", 70 "F",
// 72 "H" and 90 "Z" of them; the glyphs, by index:
//   0 "A"      code 65   a triangle (50,0) (300,700) (550,0), advance 600
//   1 "B"      code 66   a box (100,0)-(500,700), advance 600
//   2 "H"      code 72   two masters: a box (100,0)-(500,700) on master 0,
//                        (80,0)-(560,720) on master 1; advances 600 and 640
//   3 "extra"  code 256  not in the encoding (the font's last code), a small
//                        box (0,0)-(40,40), advance 100
// Codes 70 ("F") and 90 ("Z") have names but no glyph; the other codes up
// to 255 have neither.
namespace fixture {
inline constexpr int32_t kA = 0;
inline constexpr int32_t kB = 1;
inline constexpr int32_t kH = 2;
inline constexpr int32_t kExtra = 3;
inline constexpr int32_t kCodeA = 65;
inline constexpr int32_t kCodeB = 66;
inline constexpr int32_t kCodeF = 70;
inline constexpr int32_t kCodeH = 72;
inline constexpr int32_t kCodeZ = 90;
inline constexpr int32_t kCodeExtra = 256;
inline constexpr int32_t kLastEncodingCode = 255;
inline constexpr const char* kFontName = "Fixture Sans";
}  // namespace fixture

inline std::unique_ptr<FONT> FixtureFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  SetString(&font->info.full_name, fixture::kFontName);
  font->encoding = std::make_unique<ENCODING>();
  for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
           {65, "A"}, {66, "B"}, {70, "F"}, {72, "H"}, {90, "Z"}})
    font->encoding->SetName(code, name);
  fixtures::AddDrawnGlyph(*font, "A", {{{50, 0}, {300, 700}, {550, 0}}}, 600);
  fixtures::AddDrawnGlyph(*font, "B", {{{100, 0}, {100, 700}, {500, 700}, {500, 0}}}, 600);
  auto h = std::make_unique<GLYPH>(2);
  h->SetName("H");
  const std::array<std::array<std::pair<int, int>, 4>, 2> corners = {
      {{{{100, 0}, {100, 700}, {500, 700}, {500, 0}}},
       {{{80, 0}, {80, 720}, {560, 720}, {560, 0}}}}};
  for (int k = 0; k < 4; ++k)
    fixtures::AddNode(*h, k == 0 ? nMOVE : nLINE, [&](int, int m) {
      return SPOINT::Wrap(corners[size_t(m)][size_t(k)].first,
                          corners[size_t(m)][size_t(k)].second);
    });
  h->SetWidth(0, 600);
  h->SetWidth(1, 640);
  GLYPH* raw = h.release();
  font->glyphs.Append(&raw, 1);
  fixtures::AddDrawnGlyph(*font, "extra", {{{0, 0}, {0, 40}, {40, 40}, {40, 0}}}, 100);
  font->chart_mode = FONT::kNamesMode;
  font->RebuildCodeMap();
  return font;
}

// A main frame (recording, 1200 x 800, the program's main window) with the
// fixture font as its current font, on the manual clock with the drawing
// resources; the preferences are saved and put back, and the frames open
// with rulers and strip shown and "DefaultGlyph" 65.
class EditFrameTest : public editorstest::HeadlessWindowTest {
 protected:
  // The frame's window rectangle in the MDI client after Open.
  static constexpr int32_t kFrameWidth = 640;
  static constexpr int32_t kFrameHeight = 520;

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    saved_ = *g_Options;
    g_Options->EditRulers = 1;
    g_Options->GlyphsBarOpen = 1;
    g_Options->DefaultGlyph = fixture::kCodeA;
    ui::testing::ClearEventSoundRequests();
    font_ = FixtureFont();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&main_);
    main_.currentFont = font_.get();
  }
  void TearDown() override {
    ui::testing::ResetInput();
    frame_.reset();
    UnregisterRecordingMakers();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    font_.reset();
    *g_Options = saved_;
    HeadlessWindowTest::TearDown();
  }

  // Makes the frame in the MDI client as the program does, the test's own
  // object; `configure` runs before its window is made. Null (the object
  // kept in frame_) when the window could not be made.
  TestEditFrame* MakeFrame(const std::function<void(TestEditFrame&)>& configure = {}) {
    frame_ = std::make_unique<TestEditFrame>();
    frame_->calls = &calls_;
    if (configure) configure(*frame_);
    const ui::Rect place{0, 0, kFrameWidth, kFrameHeight};
    if (!frame_->CreateChild(&main_, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible, &place))
      return nullptr;
    return frame_.get();
  }

  // The frame, without a font, at kFrameWidth x kFrameHeight in the MDI
  // client's top-left corner, laid out; the records cleared.
  TestEditFrame* Open(const std::function<void(TestEditFrame&)>& configure = {}) {
    TestEditFrame* frame = MakeFrame(configure);
    if (frame == nullptr) return nullptr;
    frame->MoveWindow(ui::Rect{0, 0, kFrameWidth, kFrameHeight});
    ui::testing::RunUntilIdle();
    ClearRecords();
    return frame;
  }

  // The frame as Open makes it, with the fixture font attached and the
  // glyph at `code` shown (the records cleared).
  TestEditFrame* OpenOn(int32_t code = fixture::kCodeA) {
    TestEditFrame* frame = Open();
    if (frame == nullptr) return nullptr;
    frame->AttachFont(font_.get());
    if (code != g_Options->DefaultGlyph) frame->SetGlyphByCode(code);
    ui::testing::RunUntilIdle();
    ClearRecords();
    return frame;
  }

  // A recording tool pushed on the frame's view (named, of a kind).
  RecordingTool* PushRecording(const std::string& name, int kind = 0) {
    RecordingTool* tool = PushTool<RecordingTool>(frame_->view(), name, &log_);
    tool->toolKind = kind;
    return tool;
  }
  ScriptedTool* PushScripted(const std::string& name, int kind = 0) {
    ScriptedTool* tool = PushTool<ScriptedTool>(frame_->view(), name, &log_);
    tool->toolKind = kind;
    return tool;
  }
  // The recording maker of a class, logging into log_.
  void RegisterMaker(int toolClass, int kind, const std::string& name) {
    RegisterRecordingMaker(toolClass, kind, name, &log_);
  }

  // The names of the view's stack, from the current tool down.
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    for (const TOOL* t = CurrentToolOf(frame_->view()); t != nullptr; t = t->previous) {
      const auto* recording = dynamic_cast<const RecordingTool*>(t);
      out.push_back(recording != nullptr ? recording->name() : "?");
    }
    return out;
  }

  // The beeps the sound service was asked for since the last clear.
  static int Beeps() {
    int n = 0;
    for (const std::string& request : ui::testing::EventSoundRequests())
      if (request == "beep") ++n;
    return n;
  }

  void ClearRecords() {
    main_.Clear();
    log_.clear();
    calls_.clear();
    ui::testing::ClearEventSoundRequests();
  }

  PROGRAM_OPTIONS saved_;
  RecordingMainFrame main_;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> log_;
  std::vector<std::string> calls_;
  std::unique_ptr<TestEditFrame> frame_;
};

// A glyph window made by class name, as the main frame makes it: a visible
// overlapped child of `main`'s MDI client, laid out at `place`. Null when
// it could not be made.
inline std::unique_ptr<FGEDIT> OpenGlyphWindowByName(ui::MDIFrameWindow& main,
                                                     const ui::Rect& place) {
  std::unique_ptr<ui::RuntimeObject> object(ui::CreateObjectByName("FGEDIT"));
  auto* made = dynamic_cast<FGEDIT*>(object.get());
  if (made == nullptr) return nullptr;
  object.release();
  std::unique_ptr<FGEDIT> window(made);
  if (!window->CreateChild(&main, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible, &place))
    return nullptr;
  window->MoveWindow(place);
  return window;
}

}  // namespace editframe
