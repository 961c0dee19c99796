// The designer's first hour, driven through the program as a person drives
// it: real X input from xdotool on a virtual display, the program's own
// application object started with a font on its command line, and a
// screenshot after every step. What each step did is checked through the
// model and the files it wrote; the pictures are for a person to look at.
//
// The steps run in order on one running program; each is a function of its
// own file and takes the road's shared state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/window.h"

class CSerivoxApp;
class FMAIN;
class FONT;
class GLYPH;
class FGEDIT;
class FCHART;

namespace road {

constexpr const char* kNimbusSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

struct Road {
  CSerivoxApp* app = nullptr;
  FMAIN* frame = nullptr;
  // Where the road writes its fonts (removed after the run).
  std::filesystem::path dir;
  // Where the screenshots go: $SERIVOX_SCREENSHOT_DIR, else the working
  // folder.
  std::filesystem::path shots;
  int shotCount = 0;
  // What the steps hand on: the saved font's path and the width "a" was
  // given.
  std::filesystem::path vfbPath;
  int32_t advanceOfA = -1;
  // Child processes that must outlive the step that started them (input
  // for a modal loop that runs after the step returns).
  std::vector<std::unique_ptr<ui::testing::ChildProcess>> pending;
};

// Why the road cannot run here (no display, a program missing); empty when
// it can.
std::string MissingForRoad();

// Runs xdotool with the arguments while the program handles its events and
// its queued input (a modal loop the input opens runs inside this call and
// takes the rest of the run's input; xdotool's "type" takes every word after
// it, so keys go before it); true when xdotool ended with 0 within a minute.
bool Xdo(const std::vector<std::string>& args);
// Starts xdotool with the arguments and returns at once; the process is
// kept in road.pending.
void XdoLater(Road& road, const std::vector<std::string>& args);
// Handles events until done() holds or about `seconds` passed (polling);
// whether done() held.
bool WaitFor(const std::function<bool()>& done, double seconds = 10);
// Lets the program finish what it has queued and presents the top window.
void Settle(Road& road);
// Saves the whole screen as <shots>/road_NN_<name>.png.
void Shot(Road& road, const std::string& name);

// The current font of the registry (null when none).
FONT* CurrentFont();
int32_t GlyphIndex(FONT* font, const char* name);
// The font window of the current font and the active glyph window, or null.
FCHART* FontWindow(Road& road);
FGEDIT* ActiveGlyphWindow(Road& road);
// The screen point at the middle of the picture of the current font's glyph
// in its font window, scrolling the chart with the mouse wheel as a person
// would until the whole cell shows; (-1, -1) when it cannot be shown.
ui::Point GlyphCellPoint(Road& road, const char* name);
// Opens the glyph's window by a double click on its cell; the new active
// glyph window, or null (with a failure).
FGEDIT* OpenGlyphWindow(Road& road, const char* name);
// A screen point of a window's client point.
ui::Point ScreenPoint(const ui::Window* window, ui::Point client);
// Text forms of screen points for xdotool.
std::string X(const ui::Point& p);
std::string Y(const ui::Point& p);

// Every node of every contour of a glyph as text, with the advance width:
// two outlines compare equal exactly when these do.
std::string Outline(const GLYPH* glyph);

// The steps, in the order they run.
void OpenTheFont(Road& road);            // 1, road_open.cpp
void EditGlyphA(Road& road);             // 2, road_edit.cpp
void DrawAndRemoveOverlap(Road& road);   // 3, road_overlap.cpp
void MetricsClipboardAndNames(Road& road);  // 4, road_glyphs.cpp
void SaveCloseAndReopen(Road& road);     // 5, road_save.cpp
void GenerateFonts(Road& road);          // 6, road_generate.cpp
// 7, road_quit.cpp: the last step starts the input that quits the program
// and returns; the program's loop then handles it. After the program's run
// ended with exitCode, CheckQuit checks what the quitting left.
void QuitWithAnUnsavedChange(Road& road);
void CheckQuit(Road& road, int exitCode);

// Clicks an empty corner of the frame's window area (so that the keys
// reach the frame) and then runs xdotool with each list of arguments in
// turn (one run ends with "type": it takes all the words after it), e.g.
// the menu's keys and what a dialog they open is given; the program handles
// its messages meanwhile (a dialog's loop runs inside), for at most
// `seconds`.
void MenuKeys(Road& road, const std::vector<std::vector<std::string>>& runs, double seconds = 20);

}  // namespace road
