// What the program reads of the desktop: values tests fix and the settings
// change every window hears of, the screens and the work area nearest a point,
// the wall clock, the installed font families against the system's own list
// (fc-list), and the screen's pixels. The cases that need a display skip
// off-screen and run again under Xvfb, where the screens, the font list and
// the pixels come from the X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/font_dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/screen_capture.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace testing_ui = ui::testing;

constexpr const char* kDesktopClass = "SxDesktopTest";

// Counts the settings changes it hears of and paints itself in one colour.
class SettingsListener : public Window {
 public:
  explicit SettingsListener(gfx::Color color = 0) : brush_(gfx::Brush::Solid(color)) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == ui::msg::kSettingChange) ++settingChanges;
    if (message == ui::msg::kEraseBackground) return 1;
    if (message == ui::msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      dc->FillRect(GetClientRect(), brush_.get());
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  int settingChanges = 0;

 private:
  std::unique_ptr<gfx::Brush> brush_;
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { control_host::StartPlatform(kDesktopClass); }
  void TearDown() override { testing_ui::ResetPlatform(); }

  static void Open(Window* w, Rect r) {
    ASSERT_TRUE(
        w->Create(kDesktopClass, "top", ui::ws::kPopup | ui::ws::kVisible, 0, r, nullptr, 0));
  }
  static void OpenChild(Window* w, Window* parent, Rect r) {
    ASSERT_TRUE(
        w->Create(kDesktopClass, "child", ui::ws::kChild | ui::ws::kVisible, 0, r, parent, 1));
  }
};

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// ---------------------------------------------------------------------------
// Values tests fix.

TEST_F(DesktopTest, FixedValuesComeBackAndEachChangeReachesEveryWindow) {
  SettingsListener first, second, child;
  Open(&first, {0, 0, 100, 100});
  Open(&second, {50, 50, 150, 150});
  OpenChild(&child, &first, {10, 10, 40, 40});
  const Rect workArea = ui::GetWorkArea();
  const std::vector<ui::ScreenArea> two = {
      {{0, 0, 1024, 768}, {0, 0, 1024, 740}, false},
      {{1024, 0, 2944, 1080}, {1024, 24, 2944, 1080}, true},
  };
  gfx::DisplayCaps palette;
  palette.bitsPerPixel = 8;
  palette.colors = 256;
  palette.usesPalette = true;
  palette.paletteSize = 256;
  const struct {
    const char* name;
    std::function<void()> change;
    std::function<bool()> holds;
  } cases[] = {
      {"sub-menu delay", [] { testing_ui::SetSubmenuShowDelay("250"); },
       [] { return ui::GetSubmenuShowDelay() == std::optional<std::string>("250"); }},
      {"no sub-menu delay", [] { testing_ui::SetSubmenuShowDelay(std::nullopt); },
       [] { return !ui::GetSubmenuShowDelay().has_value(); }},
      {"gradient captions off", [] { testing_ui::SetGradientCaptions(false); },
       [] { return !ui::GetGradientCaptions(); }},
      {"8 bits per pixel", [&] { testing_ui::SetScreenCaps(palette); },
       [] { return gfx::ScreenCaps().bitsPerPixel == 8 && gfx::ScreenCaps().usesPalette; }},
      {"two screens", [&] { testing_ui::SetScreens(two); },
       [&] {
         // The primary one, not the first, gives the work area.
         return ui::GetScreens().size() == 2 && SameRect(ui::GetWorkArea(), two[1].workArea);
       }},
      {"screens given back", [] { testing_ui::SetScreens({}); },
       [&] { return ui::GetScreens().size() == 1 && SameRect(ui::GetWorkArea(), workArea); }},
  };
  int expected = 0;
  for (const auto& c : cases) {
    c.change();
    ++expected;
    EXPECT_TRUE(c.holds()) << c.name;
    EXPECT_EQ(first.settingChanges, expected) << c.name;
    EXPECT_EQ(second.settingChanges, expected) << c.name;
    EXPECT_EQ(child.settingChanges, expected) << c.name;
  }
  // Values fixed before a reset are the toolkit's again after it.
  testing_ui::SetSubmenuShowDelay("250");
  testing_ui::SetGradientCaptions(false);
  testing_ui::SetScreenCaps(palette);
  testing_ui::SetScreens(two);
  testing_ui::ResetPlatform();
  EXPECT_FALSE(ui::GetSubmenuShowDelay().has_value());
  EXPECT_TRUE(ui::GetGradientCaptions());
  EXPECT_EQ(gfx::ScreenCaps().bitsPerPixel, 24);
  EXPECT_EQ(gfx::ScreenCaps().pixelsPerInchY, 96);
  EXPECT_FALSE(gfx::ScreenCaps().usesPalette);
  if (!ui::HasDisplay()) {
    ASSERT_EQ(ui::GetScreens().size(), 1u);
    EXPECT_TRUE(SameRect(ui::GetScreens()[0].bounds, {0, 0, 1280, 1024}));
    EXPECT_TRUE(SameRect(ui::GetWorkArea(), {0, 0, 1280, 1004}));
  }
}

// A screen that draws through a palette has a system palette to read, and
// palette-index colours draw its entries; a true-colour screen has none.
TEST_F(DesktopTest, APaletteScreenHasASystemPaletteThatIndexColoursDraw) {
  gfx::DisplayCaps palette;
  palette.bitsPerPixel = 8;
  palette.colors = 256;
  palette.usesPalette = true;
  palette.paletteSize = 256;
  testing_ui::SetScreenCaps(palette);
  std::vector<gfx::Color> entries(300, 0x123456);
  ASSERT_EQ(gfx::SystemPaletteEntries(0, 300, entries.data()), 256);
  EXPECT_EQ(entries[256], 0x123456u);  // nothing past the palette
  for (uint16_t i = 0; i < 20; ++i) EXPECT_EQ(entries[i], gfx::DefaultPalette().entry(i)) << i;
  const gfx::Palette system(std::vector<gfx::Color>(entries.begin(), entries.begin() + 256));
  // Every entry's colour is found again (the cube repeats some of the first
  // twenty, which come first).
  for (size_t i = 20; i < 256; ++i)
    EXPECT_EQ(system.entry(system.NearestIndex(entries[i])), entries[i]) << i;
  EXPECT_EQ(gfx::SystemPaletteEntries(250, 10, entries.data()), 6);
  EXPECT_EQ(gfx::SystemPaletteEntries(256, 1, entries.data()), 0);

  auto bitmap = gfx::Bitmap::Create(1, 1, 32);
  gfx::DrawContext dc;
  dc.SelectBitmap(bitmap.get());
  const size_t orange = system.NearestIndex(gfx::Rgb(255, 153, 0));
  dc.SetPixel(0, 0, gfx::PaletteIndex(uint16_t(orange)));
  EXPECT_EQ(bitmap->GetPixel(0, 0), gfx::Rgb(255, 153, 0));

  testing_ui::ResetPlatform();
  EXPECT_EQ(gfx::SystemPaletteEntries(0, 300, entries.data()), 0);
  dc.SetPixel(0, 0, gfx::PaletteIndex(uint16_t(orange)));
  EXPECT_EQ(bitmap->GetPixel(0, 0), gfx::Rgb(0, 0, 0));  // past the default palette
}

TEST_F(DesktopTest, TheWallClockATestFixesReadsBackAndRunsOnTheTestClock) {
  SettingsListener top;
  Open(&top, {0, 0, 50, 50});
  const int64_t start = 1700000000;  // 2023-11-14
  testing_ui::SetWallClock(start);
  EXPECT_EQ(ui::GetWallClockSeconds(), start);
  testing_ui::AdvanceClock(5400 * 1000);
  EXPECT_EQ(ui::GetWallClockSeconds(), start + 5400);
  testing_ui::AdvanceClock(999);  // whole seconds only
  EXPECT_EQ(ui::GetWallClockSeconds(), start + 5400);
  testing_ui::AdvanceClock(1);
  EXPECT_EQ(ui::GetWallClockSeconds(), start + 5401);
  testing_ui::SetWallClock(start + 5400);
  EXPECT_EQ(ui::GetWallClockSeconds(), start + 5400);
  // The clock is no desktop setting: nobody is told.
  EXPECT_EQ(top.settingChanges, 0);
  testing_ui::ResetPlatform();
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  EXPECT_LE(std::abs(ui::GetWallClockSeconds() - now), 5);
}

// Two screens side by side, the right one lower and primary: every point
// and rectangle goes with the screen it lies on, else with the nearer one.
TEST_F(DesktopTest, TheWorkAreaIsTheNearerScreens) {
  const ui::ScreenArea left{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, false};
  const ui::ScreenArea right{{1280, 200, 2560, 1224}, {1280, 230, 2560, 1224}, true};
  testing_ui::SetScreens({left, right});
  EXPECT_TRUE(SameRect(ui::GetWorkArea(), right.workArea));
  const struct {
    const char* why;
    Point p;
    const ui::ScreenArea* screen;
  } points[] = {
      {"left of the edge", {1279, 500}, &left},
      {"right of the edge", {1280, 500}, &right},
      {"a corner", {0, 0}, &left},
      {"the last pixel", {2559, 1223}, &right},
      {"off the top left", {-40, -40}, &left},
      {"71 right of the left screen, 150 above the right one", {1350, 50}, &left},
      {"221 right of the left screen, 150 above the right one", {1500, 50}, &right},
      {"77 below the left screen, 1 left of the right one", {1279, 1100}, &right},
      {"277 below the left screen, 77 below the right one", {1265, 1300}, &right},
      {"far off the bottom right", {3000, 5000}, &right},
  };
  for (const auto& c : points)
    EXPECT_TRUE(SameRect(ui::GetWorkAreaNearest(c.p), c.screen->workArea))
        << c.why << ": gave " << Text(ui::GetWorkAreaNearest(c.p));
  const struct {
    const char* why;
    Rect r;
    const ui::ScreenArea* screen;
  } rects[] = {
      {"80 on the left, 20 on the right", {1200, 300, 1300, 400}, &left},
      {"30 on the left, 120 on the right", {1250, 300, 1400, 400}, &right},
      {"mostly right of the edge, but 80 x 400 against 120 x 200", {1200, 0, 1400, 400}, &left},
      {"on neither, nearer the right", {3000, -500, 3100, -400}, &right},
      {"on neither, nearer the left", {-300, 2000, -200, 2100}, &left},
      {"empty: its corner, nearer the right", {1279, 1500, 1279, 1500}, &right},
  };
  for (const auto& c : rects)
    EXPECT_TRUE(SameRect(ui::GetWorkAreaNearest(c.r), c.screen->workArea)) << c.why;
}

// ---------------------------------------------------------------------------
// Reading the screen.

// Two overlapping windows (the lower one with a child) over the desktop
// colour, read pixel by pixel in the order their Z order gives.
TEST_F(DesktopTest, ReadingTheScreenOffScreenComposesWindowsOverTheDesktop) {
  if (ui::HasDisplay()) GTEST_SKIP() << "off-screen only (the display's own pixels otherwise)";
  const gfx::Color red = gfx::Rgb(200, 0, 0), blue = gfx::Rgb(0, 0, 210);
  const gfx::Color green = gfx::Rgb(0, 190, 0);
  SettingsListener lower(red), upper(blue), child(green);
  const Rect lowerRect{10, 10, 60, 50}, upperRect{40, 30, 100, 80};
  Open(&lower, lowerRect);
  OpenChild(&child, &lower, {20, 0, 50, 10});  // screen (30, 10, 60, 20), out of the upper's way
  Open(&upper, upperRect);
  SettingsListener hidden(gfx::Rgb(1, 2, 3));
  ASSERT_TRUE(
      hidden.Create(kDesktopClass, "hidden", ui::ws::kPopup, 0, {0, 0, 120, 90}, nullptr, 0));
  testing_ui::RunUntilIdle();
  const gfx::Color desktop = ui::GetSysColor(ui::color::kBackground);
  const Rect area{5, 5, 110, 90};
  auto expected = [&](int32_t x, int32_t y, bool upperOnTop) {
    auto in = [](const Rect& r, int32_t px, int32_t py) {
      return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
    };
    if (upperOnTop && in(upperRect, x, y)) return blue;
    if (in(Rect{30, 10, 60, 20}, x, y)) return green;
    if (in(lowerRect, x, y)) return red;
    if (in(upperRect, x, y)) return blue;
    return desktop;
  };
  for (const bool upperOnTop : {true, false}) {
    if (!upperOnTop) {
      lower.BringToTop();
      testing_ui::RunUntilIdle();
    }
    const std::unique_ptr<gfx::Bitmap> shot = ui::ReadScreen(area);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->bitsPerPixel(), 32);
    ASSERT_EQ(shot->width(), area.Width());
    ASSERT_EQ(shot->height(), area.Height());
    int wrong = 0;
    for (int32_t y = 0; y < shot->height(); ++y)
      for (int32_t x = 0; x < shot->width(); ++x) {
        const bool ok =
            shot->GetPixel(x, y) == expected(area.left + x, area.top + y, upperOnTop) &&
            shot->bits()[size_t(y) * size_t(shot->bytesPerRow()) + size_t(x) * 4 + 3] == 0;
        if (!ok && ++wrong < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " upper on top " << upperOnTop;
      }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(ui::ReadScreen(Rect{10, 10, 10, 40}), nullptr);
  EXPECT_EQ(ui::ReadScreen(Rect{INT32_MIN, 0, INT32_MAX, 10}), nullptr);
}

// Under X the pixels are the root window's: what `import` photographs of the
// same rectangle, our windows and the bare root beside them.
TEST_F(DesktopTest, ReadingTheScreenOnADisplayGivesWhatTheDisplayShows) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  SettingsListener lower(gfx::Rgb(200, 30, 0)), upper(gfx::Rgb(0, 40, 210));
  Open(&lower, {100, 100, 300, 260});
  Open(&upper, {220, 180, 420, 330});
  ASSERT_TRUE(screencap::ShowFrame(&lower));
  ASSERT_TRUE(screencap::ShowFrame(&upper));
  const Rect area{60, 80, 460, 360};
  const std::unique_ptr<gfx::Bitmap> shot = ui::ReadScreen(area);
  ASSERT_NE(shot, nullptr);
  ASSERT_TRUE(gfx::SavePng(*shot, "desktop_read_screen.png"));
  ASSERT_TRUE(screencap::Screenshot(area, "desktop_import.png"));
  std::string differing;
  screencap::RunProgram(
      {"sh", "-c", "compare -metric AE desktop_read_screen.png desktop_import.png null: 2>&1"},
      &differing);
  EXPECT_EQ(differing, "0");
  // Our windows are in it, where they are.
  EXPECT_EQ(shot->GetPixel(110 - area.left, 110 - area.top), gfx::Rgb(200, 30, 0));
  EXPECT_EQ(shot->GetPixel(400 - area.left, 300 - area.top), gfx::Rgb(0, 40, 210));
}

// Under X the screens are the server's: one screen of the size the server was
// started with (the root's size, as `import` photographs it), and with no
// panels its work area is all of it, not the fixed off-screen one.
TEST_F(DesktopTest, OnADisplayTheScreensAreTheServers) {
  if (!ui::HasDisplay()) GTEST_SKIP() << "needs a display (runs under Xvfb)";
  for (const char* program : {"import", "identify"})
    if (!testing_ui::ProgramAvailable(program)) GTEST_SKIP() << "needs imagemagick";
  ASSERT_EQ(screencap::RunProgram({"import", "-window", "root", "desktop_root.png"}), 0);
  std::string size;
  ASSERT_EQ(screencap::RunProgram({"identify", "-format", "%w %h", "desktop_root.png"}, &size), 0);
  std::remove("desktop_root.png");
  const std::vector<ui::ScreenArea> screens = ui::GetScreens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_TRUE(screens[0].primary);
  EXPECT_EQ(
      std::to_string(screens[0].bounds.Width()) + " " + std::to_string(screens[0].bounds.Height()),
      size);
  EXPECT_TRUE(SameRect(screens[0].workArea, screens[0].bounds)) << Text(screens[0].workArea);
  EXPECT_TRUE(SameRect(ui::GetWorkAreaNearest(Point{-100, 5000}), screens[0].workArea));
}

// ---------------------------------------------------------------------------
// Installed font families.

// fc-list's family names: one line per font, its names split at commas that
// are not escaped.
std::set<std::string> FcListFamilies(const std::vector<std::string>& argv) {
  std::string out;
  screencap::RunProgram(argv, &out);
  std::set<std::string> names;
  std::string name;
  bool escaped = false;
  for (const char c : out + "\n") {
    if (escaped) {
      name += c;
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == ',' || c == '\n') {
      if (!name.empty()) names.insert(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

TEST(InstalledFontFamilies, AreTheSystemsFamiliesEachMarkedByKind) {
  if (!testing_ui::ProgramAvailable("fc-list")) GTEST_SKIP() << "needs fc-list (fontconfig)";
  const std::vector<ui::FontFamilyInfo> families = ui::InstalledFontFamilyInfo();
  std::set<std::string> ours;
  for (const ui::FontFamilyInfo& f : families)
    EXPECT_TRUE(ours.insert(f.name).second) << f.name << " twice";
  // Marlett, should the machine have it, is the one family left out.
  std::set<std::string> system = FcListFamilies({"fc-list", ":", "family"});
  system.erase("Marlett");
  EXPECT_EQ(ours, system);
  const std::set<std::string> outlineOnes = FcListFamilies({"fc-list", ":outline=true", "family"});
  for (const ui::FontFamilyInfo& f : families)
    EXPECT_EQ(f.outline, outlineOnes.count(f.name) == 1) << f.name;
  std::vector<std::string> names;
  for (const ui::FontFamilyInfo& f : families)
    names.push_back(f.name);
  EXPECT_EQ(ui::InstalledFontFamilies(), names);
  // DejaVu Sans (fonts-dejavu-core) is there, as outlines; the toolkit's
  // generic names and the symbol face the framework draws itself are not.
  bool dejaVuOutline = false;
  for (const ui::FontFamilyInfo& f : families)
    if (f.name == "DejaVu Sans") dejaVuOutline = f.outline;
  EXPECT_TRUE(dejaVuOutline);
  for (const char* absent : {"Marlett", "Sans Serif", "Serif", "Monospace"})
    EXPECT_EQ(ours.count(absent), 0u) << absent;
}

// A name is installed when the system's list has a family of that name, in
// any case; a face the toolkit would only substitute is not.
TEST(InstalledFontFamilies, ANameIsInstalledAsTheSystemAnswers) {
  if (!testing_ui::ProgramAvailable("fc-list")) GTEST_SKIP() << "needs fc-list (fontconfig)";
  for (const char* name : {"Tahoma", "Marlett", "Arial", "Sans Serif", "Monospace", "DejaVu Sans",
                           "dejavu sans", "DEJAVU SERIF", "Nimbus Sans", "FreeSerif"}) {
    const bool system =
        std::string(name) != "Marlett" &&
        !FcListFamilies({"fc-list", std::string(":family=") + name, "family"}).empty();
    EXPECT_EQ(ui::IsFontFamilyInstalled(name), system) << name;
  }
  EXPECT_TRUE(ui::IsFontFamilyInstalled("dejavu sans"));
  EXPECT_FALSE(ui::IsFontFamilyInstalled("Marlett"));
  EXPECT_FALSE(ui::IsFontFamilyInstalled(""));
}

}  // namespace
