#include "e2e/road.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/main_frame.h"
#include "app/serivox_app.h"
#include "editors/font_chart_frame.h"
#include "editors/glyph_window.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/host_testing.h"
#include "platform/mdi.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace road {

std::string MissingForRoad() {
  if (std::string why = screencap::MissingForScreenshots(); !why.empty()) return why;
  if (!ui::testing::ProgramAvailable("xdotool")) return "needs xdotool";
  if (!std::filesystem::exists(kNimbusSans)) return "needs fonts-urw-base35";
  return "";
}

namespace road_input_detail {

// Runs a child to its end while the program handles its events and takes
// its own queued input (keys and clicks become the program's messages only
// as its queue is dispatched, so a dialog the input opens runs its modal loop
// in here and takes the rest of the child's input); at most `seconds`, after
// which the child is killed. The child's exit code, -1 when it did not end.
int RunDispatching(const std::vector<std::string>& argv, double seconds) {
  ui::testing::ChildProcess child;
  child.Start(argv);
  if (!WaitFor([&] { return child.Finished(); }, seconds)) return -1;
  const int code = child.Wait().exitCode;
  ui::testing::RunUntilIdle();
  return code;
}

}  // namespace road_input_detail

bool Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return road_input_detail::RunDispatching(argv, 60) == 0;
}

void XdoLater(Road& road, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto child = std::make_unique<ui::testing::ChildProcess>();
  child->Start(argv);
  road.pending.push_back(std::move(child));
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(int64_t(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    ui::testing::RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void Settle(Road& road) {
  ui::testing::RunUntilIdle();
  if (road.frame) screencap::ShowFrame(road.frame);
}

void Shot(Road& road, const std::string& name) {
  Settle(road);
  char number[8];
  std::snprintf(number, sizeof number, "%02d", ++road.shotCount);
  const std::string path = (road.shots / ("road_" + std::string(number) + "_" + name + ".png")).string();
  EXPECT_EQ(screencap::RunProgram({"import", "-window", "root", path}), 0) << path;
}

FONT* CurrentFont() {
  return g_FontRegistry.current >= 0 ? g_FontRegistry.GetFont(g_FontRegistry.current) : nullptr;
}

int32_t GlyphIndex(FONT* font, const char* name) {
  int32_t index = -1;
  if (!font || !font->FindGlyphByName(name, &index, 0)) return -1;
  return index;
}

FCHART* FontWindow(Road& road) {
  return road.frame ? dynamic_cast<FCHART*>(road.frame->FindFontWindow(-1)) : nullptr;
}

FGEDIT* ActiveGlyphWindow(Road& road) {
  if (!road.frame) return nullptr;
  return dynamic_cast<FGEDIT*>(road.frame->client()->GetActive());
}

ui::Point GlyphCellPoint(Road& road, const char* name) {
  FCHART* window = FontWindow(road);
  FONT* font = CurrentFont();
  const int32_t glyph = GlyphIndex(font, name);
  const int32_t code = glyph >= 0 ? font->FindCodeOfGlyph(glyph) : -1;
  if (!window || code < 0) return {-1, -1};
  CFontChart& chart = window->view();
  for (int turn = 0; turn < 64; ++turn) {
    ui::Rect cell;
    chart.GetCellRect(code, &cell);
    const ui::Rect client = chart.GetClientRect();
    const ui::Point middle = chart.ClientToScreen(
        ui::Point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    if (cell.top >= 0 && cell.bottom <= client.bottom) return middle;
    // Wheel up (button 4) when the cell lies above, down (5) when below.
    const ui::Point over = chart.ClientToScreen(ui::Point{client.right / 2, client.bottom / 2});
    if (!Xdo({"mousemove", X(over), Y(over), "click", cell.top < 0 ? "4" : "5"})) break;
    ui::testing::RunUntilIdle();
  }
  return {-1, -1};
}

FGEDIT* OpenGlyphWindow(Road& road, const char* name) {
  const ui::Point cell = GlyphCellPoint(road, name);
  EXPECT_GE(cell.x, 0) << name << " cannot be shown in the font window";
  if (cell.x < 0) return nullptr;
  EXPECT_TRUE(Xdo({"mousemove", X(cell), Y(cell), "click", "--repeat", "2", "--delay", "80", "1"}));
  FGEDIT* window = nullptr;
  const int32_t glyph = GlyphIndex(CurrentFont(), name);
  WaitFor([&] {
    window = ActiveGlyphWindow(road);
    return window && window->view() && window->view()->glyphIndex == glyph;
  });
  EXPECT_NE(window, nullptr) << "no glyph window for " << name;
  Settle(road);
  return window;
}

ui::Point ScreenPoint(const ui::Window* window, ui::Point client) {
  return window->ClientToScreen(client);
}

std::string X(const ui::Point& p) { return std::to_string(p.x); }
std::string Y(const ui::Point& p) { return std::to_string(p.y); }

std::string Outline(const GLYPH* glyph) {
  if (!glyph) return "(no glyph)";
  return "width " + std::to_string(glyph->Width()) + "\n" + fixtures::DescribeAll(*glyph);
}


namespace road_menu_keys_detail {

// A word for the shell, as it is.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace road_menu_keys_detail

void MenuKeys(Road& road, const std::vector<std::vector<std::string>>& runs, double seconds) {
  // Keys reach the window clicked last: a click on the empty corner of the
  // frame's window area (no document window lies there at the road's sizes)
  // gives them to the frame, whose menu they then open.
  ui::Window* area = road.frame->client();
  ASSERT_NE(area, nullptr);
  const ui::Rect client = area->GetClientRect();
  const ui::Point corner = ScreenPoint(area, ui::Point{client.right - 8, client.bottom - 8});
  std::string script = "xdotool mousemove " + X(corner) + " " + Y(corner) + " click 1 sleep 0.2";
  for (const std::vector<std::string>& run : runs) {
    script += " && xdotool";
    for (const std::string& arg : run)
      script += " " + road_menu_keys_detail::Quoted(arg);
  }
  EXPECT_EQ(road_input_detail::RunDispatching({"sh", "-c", script}, seconds), 0) << script;
  Settle(road);
}

}  // namespace road
