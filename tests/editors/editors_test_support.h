// What the tests of the editing windows share: the stand-in windows around
// a view (a glyph window that answers its glyph, a main frame that answers
// the registry's fonts, a main window that counts selection notices), the
// record of a message sent, a small font of named glyphs, the note window,
// the framework's popups, keys pressed with modifiers, the headless fixture
// of a cell chart, and the options and checks of the screen cases.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/context_menu.h"
#include "appkit/wmx_messages.h"
#include "editors/glyphs_bar.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace editorstest {

// A drag source's stand-in: its font index and what it drags, cells of a
// font chart (kind 2, the dragged ones, first and last by value) or the
// glyph indexes of a glyph list (kind 3, in their order).
class DragSourceStub : public ui::Window {
 public:
  ui::LRESULT fontIndex = 0;
  int kind = 2;
  std::vector<int32_t> items;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETFONT) return wParam == 0 ? fontIndex : 0;
    if (message != WMX_DRAGSOURCEINFO) return DefaultProc(message, wParam, lParam);
    switch (wParam) {
      case 2:
        if (kind == 3) return size_t(lParam) < items.size() ? items[size_t(lParam)] : -1;
        return items.empty() ? -1 : *std::min_element(items.begin(), items.end());
      case 4:
        return items.empty() ? -1 : *std::max_element(items.begin(), items.end());
      case 5:
        return std::count(items.begin(), items.end(), int32_t(lParam)) != 0 ? 1 : 0;
      case 6:
        return ui::LRESULT(items.size());
      default:
        return 0;
    }
  }
};

// A message a stand-in window was sent.
struct SentMessage {
  uint32_t message;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
  bool operator==(const SentMessage&) const = default;
};

// The messages of one kind, in the order they came.
inline std::vector<SentMessage> MessagesOf(const std::vector<SentMessage>& sent, uint32_t message) {
  std::vector<SentMessage> out;
  for (const SentMessage& s : sent)
    if (s.message == message) out.push_back(s);
  return out;
}

// The window of a glyph strip's glyph window: it answers which glyph its
// view shows.
class GlyphFrameStub : public ui::Window {
 public:
  int32_t shown = -1;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETGLYPH) return ui::LRESULT(shown);
    return DefaultProc(message, wParam, lParam);
  }
};

// The end of a test that opened windows on registry fonts in a stand-in
// main frame: the frame goes (when it is still there), the platform is reset
// and the registry emptied.
inline void CloseHostAndFonts(ui::Window& host) {
  ui::SetMainWindow(nullptr);
  if (ui::IsWindow(&host)) host.Destroy();
  ui::testing::ResetPlatform();
  while (g_FontRegistry.Count() > 0)
    g_FontRegistry.RemoveFont(g_FontRegistry.Count() - 1);
  g_FontRegistry.current = -1;
}

// A main frame that answers the registry's fonts by index and the current
// font's index, as the program's main frame does.
class RegistryFontsFrame : public ui::MDIFrameWindow {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETFONTBYINDEX:
        return reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(int32_t(wParam)));
      case WMX_GETCURRENTFONTINDEX:
        return g_FontRegistry.current;
      default:
        return MDIFrameWindow::WindowProc(message, wParam, lParam);
    }
  }
};

// A stand-in main frame that keeps undo points as the program's frame does
// (for the current registry font), lets a test act when a progress run
// opens (the user's chance to press Cancel), and records the messages that
// `Records` names, answering them with `Answer`.
class RecordingFontsFrame : public RegistryFontsFrame {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_BEFOREGLYPHCHANGE:
        sent.push_back({message, wParam, lParam});
        if (FONT* f = g_FontRegistry.GetFont(g_FontRegistry.current))
          f->BeforeGlyphChange(int32_t(wParam), int16_t(lParam));
        return 0;
      case WMX_PROGRESSSTATE:
        if (wParam == 1 && onProgressStart) onProgressStart();
        return 0;
      default:
        break;
    }
    if (!Records(message)) return RegistryFontsFrame::WindowProc(message, wParam, lParam);
    sent.push_back({message, wParam, lParam});
    return Answer(message, wParam, lParam);
  }
  std::vector<SentMessage> Received(uint32_t message) const { return MessagesOf(sent, message); }

  std::vector<SentMessage> sent;
  std::function<void()> onProgressStart;

 protected:
  virtual bool Records(uint32_t message) const = 0;
  virtual ui::LRESULT Answer(uint32_t /*message*/, ui::WPARAM, ui::LPARAM) { return 0; }
};

// A program folder and a user data folder of the test's own under the
// temporary folder ("<root>/program" with the given subfolders, and
// "<root>/user" as SERIVOX_DATA_DIR); Restore puts the program's back and
// removes them.
class TestProgramFolders {
 public:
  // The root, made canonical.
  std::filesystem::path Make(const std::string& prefix,
                             std::initializer_list<const char*> programSubfolders) {
    namespace fs = std::filesystem;
    savedFolder_ = g_ProgramFolder;
    root_ = fs::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "program");
    for (const char* sub : programSubfolders)
      fs::create_directories(root_ / "program" / sub);
    root_ = fs::canonical(root_);
    SetProgramFolder((root_ / "program").c_str());
    const char* data = getenv("SERIVOX_DATA_DIR");
    savedData_ = data ? data : "";
    setenv("SERIVOX_DATA_DIR", (root_ / "user").c_str(), 1);
    return root_;
  }
  void Restore() {
    if (root_.empty()) return;
    g_ProgramFolder = savedFolder_;
    if (savedData_.empty())
      unsetenv("SERIVOX_DATA_DIR");
    else
      setenv("SERIVOX_DATA_DIR", savedData_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    root_.clear();
  }

 private:
  std::filesystem::path root_;
  std::string savedFolder_;
  std::string savedData_;
};

// The note window: what it was shown with, and the answer it gives.
class RecordingNoteShower : public GLYPH_NOTE_SHOWER {
 public:
  bool Show(ui::Window* parent, int32_t x, int32_t y, bool preview, std::string* text) override {
    shown.push_back({parent, x, y, preview, *text});
    if (!confirm) return false;
    *text = answer;
    return true;
  }
  struct Call {
    ui::Window* parent;
    int32_t x, y;
    bool preview;
    std::string text;
  };
  std::vector<Call> shown;
  bool confirm = true;
  std::string answer = "new note";
};

// The framework's popups while it lives: the program's menus by id, and
// the popups asked for (none is shown).
class RecordingPopups : public CONTEXT_MENU_POPUPS {
 public:
  RecordingPopups() { before_ = SetContextMenuPopups(this); }
  ~RecordingPopups() override { SetContextMenuPopups(before_); }
  RecordingPopups(const RecordingPopups&) = delete;
  RecordingPopups& operator=(const RecordingPopups&) = delete;
  ui::Menu* GetMenuById(int32_t id) override {
    auto it = menus.find(id);
    if (it == menus.end()) it = menus.emplace(id, ui::Menu::Load(id)).first;
    return it->second.get();
  }
  ui::Window* TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner) override {
    tracked.push_back({menu, x, y, owner});
    return owner;
  }
  bool ShowFramePopup(ui::Menu*, int32_t, int32_t, ui::Window*) override { return false; }
  struct Call {
    ui::Menu* menu;
    int32_t x, y;
    ui::Window* owner;
  };
  std::map<int32_t, std::unique_ptr<ui::Menu>> menus;
  std::vector<Call> tracked;

 private:
  CONTEXT_MENU_POPUPS* before_ = nullptr;
};

// A font of the names mode whose encoding names the codes given, with
// glyphs of one master, half an em wide, of the names given in index order
// (those the encoding has sit at their codes, the others after code 255).
inline std::unique_ptr<FONT> NamedGlyphsFont(
    std::initializer_list<std::pair<int32_t, const char*>> codes,
    const std::vector<std::string>& glyphNames) {
  auto font = std::make_unique<FONT>(0);
  font->encoding = std::make_unique<ENCODING>();
  for (const auto& [code, name] : codes)
    font->encoding->SetName(code, name);
  for (const std::string& name : glyphNames) {
    auto* g = new GLYPH(1);
    g->SetName(name.c_str());
    g->SetWidth(0, 500);
    font->glyphs.Append(&g, 1);
  }
  font->chart_mode = FONT::kNamesMode;
  font->RebuildCodeMap();
  return font;
}

// Keys held down while it lives: pressed in order, released in reverse.
class HeldKeys {
 public:
  explicit HeldKeys(std::vector<uint32_t> keys) : keys_(std::move(keys)) {
    for (uint32_t key : keys_)
      ui::testing::KeyDown(key);
  }
  ~HeldKeys() {
    for (auto it = keys_.rbegin(); it != keys_.rend(); ++it)
      ui::testing::KeyUp(*it);
  }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  std::vector<uint32_t> keys_;
};

// A key pressed while the modifiers are held, and what it caused run.
inline void PressWith(std::vector<uint32_t> modifiers, uint32_t key) {
  {
    const HeldKeys held(std::move(modifiers));
    ui::testing::KeyPress(key);
  }
  ui::testing::RunUntilIdle();
}

// Windows driven headless on the manual clock, with the drawing resources.
// A fixture destroys its windows in its own TearDown before calling this
// one's.
class HeadlessWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
  }
  void TearDown() override {
    g_DrawResources = nullptr;
    ui::testing::ResetPlatform();
  }

  std::unique_ptr<DRAWRESOURCES> resources_;
};

// The main window of a chart: the notices that the selection changed.
class SelectionNoticeRecorder : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_REFRESHPROPERTIES) {
      refreshes.emplace_back(wParam, lParam);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  int count() const { return int(refreshes.size()); }
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> refreshes;
};

// A chart of cells of 20 pixels in a frame, focused: 100 cells in ten
// columns and five whole rows (a strip of 7 pixels below them and right of
// them), with the scroll bar beside it, and a main window that records the
// selection notices.
template <class Chart>
class CellChartHost : public HeadlessWindowTest {
 protected:
  static constexpr int32_t kHostCell = 20;

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 100, 100},
                             nullptr, 0));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.Make(ui::Rect{100, 100, 600, 500}));
    frame_.SetActive();
    bar_ = ui::GetSystemMetric(ui::sm::kCxVScroll);
    ASSERT_TRUE(chart_.Create("chart", ui::Rect{0, 0, 10 * kHostCell + 7 + bar_, 5 * kHostCell + 7},
                              &frame_, ui::ws::kChild | ui::ws::kVisible, 1));
    chart_.SetCellCount(100, true);
    chart_.SetFocus();
    ui::testing::RunUntilIdle();
    ASSERT_EQ(chart_.columns(), 10);
    ASSERT_EQ(chart_.visibleRows(), 5);
  }
  void TearDown() override {
    ui::testing::ResetInput();
    chart_.Destroy();
    ui::SetMainWindow(nullptr);
    HeadlessWindowTest::TearDown();
  }

  // Selected cells, in order.
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < chart_.cellCount(); ++i)
      if (chart_.IsSelected(i)) out.push_back(i);
    return out;
  }
  static std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t i = first; i <= last; ++i)
      out.push_back(i);
    return out;
  }

  SelectionNoticeRecorder main_;
  apptest::Recorder frame_;
  Chart chart_;
  int32_t bar_ = 0;
};

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Why the screen cases cannot run here (no display, imagemagick or DejaVu
// Sans); empty when they can.
inline std::string MissingForChartScreens() {
  const std::string missing = screencap::MissingForScreenshots();
  if (!missing.empty()) return missing;
  if (!std::filesystem::exists(kDejaVuSans)) return std::string(kDejaVuSans) + " is not installed";
  return "";
}

// The chart options of the screen cases: captions, templates, marks and two
// levels, notes, the characters of empty codes in the template font rather
// than template pictures, and DejaVu Sans for the captions and templates.
inline void SetScreenChartOptions(PROGRAM_OPTIONS& options) {
  options.ChartStyle = 0x873;
  options.ChartPreviewMarks = 1;
  options.ChartShowNotes = 1;
  options.ChartUseTemplate = 0;
  std::snprintf(options.ChartCaptionFontName, sizeof options.ChartCaptionFontName, "%s",
                "DejaVu Sans");
  options.ChartCaptionFontSize = 70;
  std::snprintf(options.ChartTemplateFontName, sizeof options.ChartTemplateFontName, "%s",
                "DejaVu Sans");
}

// A screen case of a chart: skipped where it cannot run; otherwise, besides
// what every screen case sets up, the screen options set, and put back
// afterwards (a skipped case leaves the preferences as they were).
class ChartScreenTest : public apptest::DrawingScreenTest {
 protected:
  void SetUp() override {
    const std::string missing = MissingForChartScreens();
    if (!missing.empty()) GTEST_SKIP() << missing;
    DrawingScreenTest::SetUp();
    if (!started_) return;
    saved_ = *g_Options;
    SetScreenChartOptions(*g_Options);
  }
  void TearDown() override {
    const bool started = started_;
    DrawingScreenTest::TearDown();
    if (started) *g_Options = saved_;
  }

  PROGRAM_OPTIONS saved_;
};

}  // namespace editorstest
