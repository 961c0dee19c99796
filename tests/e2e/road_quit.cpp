// Step 7: quitting with an unsaved change asks whether to save the font;
// Cancel keeps the program running with the change, "No" quits without
// writing anything.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "e2e/road.h"
#include "editors/edit_wnd.h"
#include "editors/glyph_window.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"

namespace road {

namespace road_quit_detail {

// The close prompt's caption and the ids of its lines and buttons.
constexpr const char* kPromptCaption = "Attention!";
constexpr int kPromptQuestion = 1526;
constexpr int kPromptFontName = 1481;
constexpr int kPromptNoButton = ui::dlgid::kOk;
constexpr uintptr_t kPromptWatchTimer = 0x5E7D;

// What a person answers to each prompt, in order.
enum class Answer { kEscape, kClickNo };

struct PromptSeen {
  std::string question;
  std::string fontName;
  bool fontStillOpen = false;
};

struct QuitState {
  std::vector<Answer> answers;
  std::vector<PromptSeen> seen;
  bool answering = false;
  std::vector<char> vfbBytes;
  std::filesystem::file_time_type vfbTime;
  std::string fontName;
};

QuitState& State() {
  static QuitState state;
  return state;
}

std::vector<char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The close prompt when it shows: a visible top-level dialog of ours asking
// the program's question.
ui::Window* VisiblePrompt() {
  for (ui::Window* w : ui::Window::TopLevelWindows())
    if (w->IsVisible() && w->GetText() == kPromptCaption && w->GetChild(kPromptQuestion))
      return w;
  return nullptr;
}

// Runs inside the prompt's own modal loop (a timer of the frame is served
// there too): records what the prompt says, photographs it and answers it
// with real input as a person would.
void WatchForPrompt(Road& road) {
  QuitState& state = State();
  if (state.answering || state.seen.size() >= state.answers.size()) return;
  ui::Window* prompt = VisiblePrompt();
  if (!prompt) return;
  state.answering = true;
  PromptSeen seen;
  seen.question = prompt->GetChild(kPromptQuestion)->GetText();
  if (ui::Window* name = prompt->GetChild(kPromptFontName)) seen.fontName = name->GetText();
  seen.fontStillOpen = CurrentFont() != nullptr;
  const Answer answer = state.answers[state.seen.size()];
  state.seen.push_back(seen);
  screencap::ShowFrame(prompt);
  Shot(road, answer == Answer::kEscape ? "quit_prompt" : "quit_prompt_again");
  if (answer == Answer::kEscape) {
    EXPECT_TRUE(Xdo({"key", "Escape"}));
  } else {
    ui::Window* no = prompt->GetChild(kPromptNoButton);
    EXPECT_NE(no, nullptr);
    if (no) {
      const ui::Point p = ScreenPoint(no, ui::Point{no->GetClientRect().right / 2,
                                                      no->GetClientRect().bottom / 2});
      // The program's loop ends with this click: the input must not wait
      // for us.
      XdoLater(road, {"mousemove", X(p), Y(p), "click", "1"});
    }
  }
  state.answering = false;
}


// Glyph "a"'s window, active, opened from the font window when none is.
FGEDIT* GlyphWindowOfA(Road& road) {
  const int32_t a = GlyphIndex(CurrentFont(), "a");
  FGEDIT* window = ActiveGlyphWindow(road);
  if (window && window->view() && window->view()->glyphIndex == a) return window;
  return OpenGlyphWindow(road, "a");
}

}  // namespace road_quit_detail

void QuitWithAnUnsavedChange(Road& road) {
  namespace d = road_quit_detail;
  d::QuitState& state = d::State();
  FONT* font = CurrentFont();
  ASSERT_NE(font, nullptr);
  // The save step left the font saved as .vfb.
  ASSERT_FALSE(road.vfbPath.empty());

  // The unsaved change: every node of "a" one unit to the right, selected
  // with Ctrl+A and moved with the arrow key by the Edit tool (Alt+1: an
  // earlier step may have left another tool in hand) in its glyph window.
  FGEDIT* window = d::GlyphWindowOfA(road);
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  GLYPH* glyph = view->glyph;
  ASSERT_NE(glyph, nullptr);
  ASSERT_GT(glyph->NodeCount(), 0);
  const SPOINT first = glyph->GetNode(0)->Point(0, 0, glyph->Masters());
  // The window is made active by a click on its caption, where no tool acts.
  const ui::Rect frame = window->GetWindowRect();
  const ui::Point caption{frame.left + frame.Width() / 3, frame.top + 8};
  ASSERT_TRUE(Xdo({"mousemove", X(caption), Y(caption), "click", "1", "key", "alt+1", "ctrl+a",
                   "Right"}));
  EXPECT_EQ(window->mainTool, main_tool::kEdit);
  WaitFor([&] { return glyph->GetNode(0)->Point(0, 0, glyph->Masters()).x == first.x + 1; }, 5);
  const SPOINT moved = glyph->GetNode(0)->Point(0, 0, glyph->Masters());
  EXPECT_EQ(moved.x, first.x + 1);
  EXPECT_EQ(moved.y, first.y);
  ASSERT_NE(font->modified, 0) << "the nudge left the font unmodified: quitting would not ask";
  Shot(road, "unsaved_change");

  state.vfbBytes = d::ReadBytes(road.vfbPath);
  state.vfbTime = std::filesystem::last_write_time(road.vfbPath);
  state.fontName = font->info.font_name.IsNull() ? "" : font->info.font_name.Get();
  state.answers = {d::Answer::kEscape, d::Answer::kClickNo};
  road.frame->SetTimer(d::kPromptWatchTimer, 50,
                       [&road](ui::Window*, uintptr_t, uint32_t) { d::WatchForPrompt(road); });

  // File > Exit by the keyboard; the prompt's modal loop runs inside this
  // call and Escape (Cancel) ends it.
  const std::string outline = Outline(glyph);
  EXPECT_TRUE(Xdo({"key", "alt+f", "x"}));
  WaitFor([&] { return state.seen.size() == 1 && !d::VisiblePrompt(); }, 10);
  ASSERT_EQ(state.seen.size(), 1u) << "File > Exit with a changed font asked nothing";
  EXPECT_EQ(d::VisiblePrompt(), nullptr);
  ASSERT_TRUE(ui::IsWindow(road.frame)) << "Cancel did not keep the program running";
  EXPECT_TRUE(road.frame->IsVisible());
  ASSERT_EQ(CurrentFont(), font) << "Cancel closed the font";
  EXPECT_NE(font->modified, 0);
  EXPECT_EQ(Outline(glyph), outline);
  Shot(road, "after_cancel");

  // Again; this time "No" answers, and the program's loop, which ends on
  // it, runs after we return.
  XdoLater(road, {"key", "alt+f", "x"});
}

void CheckQuit(Road& road, int exitCode) {
  namespace d = road_quit_detail;
  const d::QuitState& state = d::State();
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(state.seen.size(), 2u) << "the second File > Exit did not ask";
  for (const d::PromptSeen& seen : state.seen) {
    EXPECT_EQ(seen.question, "Do you want to save this font before closing?");
    EXPECT_EQ(seen.fontName, state.fontName);
    EXPECT_TRUE(seen.fontStillOpen);
  }
  ASSERT_FALSE(road.vfbPath.empty());
  EXPECT_EQ(d::ReadBytes(road.vfbPath), state.vfbBytes) << "No wrote the font";
  EXPECT_EQ(std::filesystem::last_write_time(road.vfbPath), state.vfbTime);
  EXPECT_TRUE(ui::Window::TopLevelWindows().empty());
  EXPECT_EQ(g_FontRegistry.Count(), 0);
}

}  // namespace road
