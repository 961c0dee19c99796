// What the tests that photograph the X server share: running a program while
// our events are handled, waiting for a window's new frame to reach the
// display, cutting a rectangle of the screen into a PNG file, and comparing a
// window's own image with what the screen shows of it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/graphics.h"
#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace screencap {

// Why screenshots cannot be taken here (no display, or a program of
// imagemagick missing); empty when they can.
inline std::string MissingForScreenshots() {
  if (!ui::HasDisplay()) return "needs a display (runs under Xvfb)";
  for (const char* program : {"import", "convert", "compare"})
    if (!ui::testing::ProgramAvailable(program))
      return std::string("needs ") + program + " (imagemagick)";
  return "";
}

// Runs a program to its end while our events are handled; its exit code,
// and what it wrote in *output.
inline int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr) {
  ui::testing::ChildProcess child;
  child.Start(argv);
  const ui::testing::ChildResult result = child.Wait();
  if (output) output->assign(result.output.begin(), result.output.end());
  return result.exitCode;
}

// Presents what the windows painted and handles events until the host has put
// a new frame of the top-level window on the display (a bounded number of
// rounds), then makes sure the display has drawn it.
inline bool ShowFrame(ui::Window* top) {
  const int before = ui::testing::FramesShown(top);
  // Something must change for the host to present a frame; without it the
  // wait below would wait for events that never come.
  top->Invalidate(nullptr, false);
  ui::testing::RunUntilIdle();
  int rounds = 0;
  ui::testing::PumpEventsUntil(
      [&] { return ui::testing::FramesShown(top) > before || ++rounds > 1000; });
  ui::testing::SyncWithDisplay();
  return ui::testing::FramesShown(top) > before;
}

// The screen's pixels in a rectangle, as a PNG file. import cuts the
// rectangle out of the root window itself: the whole screen is neither
// encoded nor read back by a second program.
inline bool Screenshot(const ui::Rect& r, const std::string& path) {
  const std::string geometry = std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "+" +
                               std::to_string(r.left) + "+" + std::to_string(r.top);
  return RunProgram({"import", "-window", "root", "-crop", geometry, "+repage", path}) == 0;
}

// Saves the image as imagePath and the screen's pixels of the rectangle as
// shotPath, and gives the count of pixels that differ as imagemagick's
// compare prints it ("0" when equal), or what went wrong.
inline std::string CompareImageWithScreen(const gfx::Bitmap& image, const ui::Rect& screen,
                                          const std::string& imagePath,
                                          const std::string& shotPath) {
  if (!gfx::SavePng(image, imagePath)) return "not saved";
  if (!Screenshot(screen, shotPath)) return "no screenshot";
  std::string differing;
  RunProgram({"sh", "-c", "compare -metric AE " + shotPath + " " + imagePath + " null: 2>&1"},
             &differing);
  return differing;
}

// Shows the top-level window, saves its own image as <prefix>_window.png and
// the screen's pixels of it as <prefix>_shot.png, and compares them as
// CompareImageWithScreen does.
inline std::string CompareWindowWithScreen(ui::Window* top, const std::string& prefix) {
  if (!ShowFrame(top)) return "not shown";
  const std::unique_ptr<gfx::Bitmap> image = top->ComposeImage();
  if (!image) return "no image";
  return CompareImageWithScreen(*image, top->GetWindowRect(), prefix + "_window.png",
                                prefix + "_shot.png");
}

}  // namespace screencap
