// The shell's three dialogs on a real display, photographed for a person to
// look at (progress_dialog.png, message_dialog.png, export_terminal.png in
// the working folder). The progress dialog is shown at 50 %: the blue part
// of its bar must end on screen at the column where it ends in the bar
// painted off-screen. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "appkit/percent_bar.h"
#include "appkit/progress.h"
#include "appkit/t1_terminal.h"
#include "support/screen_capture.h"
#include "platform/application.h"
#include "platform/child_process_testing.h"
#include "platform/host_testing.h"
#include "platform/window_testing.h"
#include "views/canvas.h"
#include "views/draw_resources.h"


namespace {

using screencap::RunProgram;
using screencap::Screenshot;
using screencap::ShowFrame;

using ui::Rect;
using ui::Window;
namespace testing_ = ui::testing;

// Gives the reason a screenshot case cannot run, or an empty string when it can. The display is
// checked first, so without one no program is looked for; when both programs are missing, only
// import is named.
std::string MissingForScreenshots() {
  if (!ui::HasDisplay()) return "needs a display (runs under Xvfb)";
  for (const char* program : {"import", "convert"})
    if (!testing_::ProgramAvailable(program))
      return std::string("needs ") + program + " (imagemagick)";
  return "";
}

// One row of a picture as red, green, blue bytes.
std::vector<uint8_t> RowOf(const std::string& png, int32_t x, int32_t y, int32_t width) {
  // The pixels travel through a file next to the picture, which is removed again once it has been
  // read.
  const std::string raw = png + ".row.rgb";
  // Width, height, left and top in ImageMagick's form: 233 pixels from column 12 of row 30 give
  // "233x1+12+30".
  const std::string geometry =
      std::to_string(width) + "x1+" + std::to_string(x) + "+" + std::to_string(y);
  // +repage drops the page offset the crop leaves behind, and the rgb: format at depth 8 is three
  // bare bytes a pixel without a header. A failed run gives an empty row, which the caller's size
  // check catches.
  if (RunProgram({"convert", png, "-crop", geometry, "+repage", "-depth", "8", "rgb:" + raw}) != 0)
    return {};
  std::ifstream in(raw, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::remove(raw.c_str());
  return bytes;
}

// The last column of a row (red, green, blue bytes) that is pure blue; -1
// when none is.
int32_t LastBlueColumn(const std::vector<uint8_t>& rgb) {
  int32_t last = -1;
  // The bound skips an incomplete pixel at the end and lets an empty row fall through to -1. Bytes
  // 6 to 8 are column 2.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 255) last = int32_t(i / 3);
  return last;
}

class AppScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_::ResetPlatform();
    // Fixed base units make dialog units come to the same number of pixels wherever the test runs;
    // the bar width asserted below counts on that.
    testing_::SetDialogBaseUnits({6, 13});
    resources_ = DRAWRESOURCES::Build();
    // The global only borrows the object; resources_ owns it.
    g_DrawResources = resources_.get();
    ui::WindowClass cls;
    cls.name = "SxAppScreenMain";
    // A system colour as class background is given as its index plus one, the Windows convention
    // that keeps index 0 apart from no background.
    cls.backgroundColor = ui::color::kAppWorkspace + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(main_.Create("SxAppScreenMain", "Serivox", ui::ws::kPopup, 0, Rect{0, 0, 900, 700},
                             nullptr, 0));
    ui::SetMainWindow(&main_);
  }
  // The global is cleared while resources_ still holds the object, since members are destroyed
  // only after TearDown.
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    testing_::ResetPlatform();
    g_DrawResources = nullptr;
  }
  Window main_;
  std::unique_ptr<DRAWRESOURCES> resources_;
};

TEST_F(AppScreen, ProgressDialogAtHalfWay) {
  ProgressCreate(&main_);
  ProgressBegin(nullptr);
  ProgressSetText("Working...");
  // Position 5 in the range 0 to 10 is the 50 % that PaintBar is given below.
  ProgressSetRange(0, 10);
  ProgressSetPos(5);
  CStatusDlg& dialog = *g_StatusDlg;
  ASSERT_TRUE(ShowFrame(&dialog));
  const Rect window = dialog.GetWindowRect();
  // The picture's pixel 0, 0 is the window's top-left corner, so screen positions become picture
  // positions by subtracting window.left and window.top.
  ASSERT_TRUE(Screenshot(window, "progress_dialog.png"));

  // Where the blue ends in the bar painted off-screen at the same size.
  const Rect bar = dialog.bar.GetWindowRect();
  // Pinned so that a change of the dialog's layout shows up here and not as a puzzling colour
  // column further down.
  ASSERT_EQ(bar.Width(), 233);
  // Declared before the context that selects it, so the bitmap is destroyed after the context.
  auto bitmap = gfx::Bitmap::Create(bar.Width(), bar.Height(), 32);
  gfx::DrawContext dc;
  dc.SelectBitmap(bitmap.get());
  CANVAS canvas;
  ui::PaintInfo info;
  info.dc = &dc;
  info.paint = Rect{0, 0, bar.Width(), bar.Height()};
  canvas.AttachPaintDC(info);
  CPercent::PaintBar(canvas, bar.Width(), bar.Height(), 50);
  int32_t offScreen = -1;
  // Each match overwrites the one before, which leaves the last blue column of the middle row.
  // Colours hold blue in the high byte, so 0xFF0000 is the same blue that LastBlueColumn finds as
  // 0, 0, 255.
  for (int32_t x = 0; x < bar.Width(); ++x)
    if (dc.GetPixel(x, bar.Height() / 2) == gfx::Color(0xFF0000)) offScreen = x;
  // BlueEnd is the column just past the blue, hence the - 1.
  EXPECT_EQ(offScreen, CPercent::BlueEnd(bar.Width(), 50) - 1);

  // The same middle row, moved from screen to picture coordinates: a bar at 120 in a window at 100
  // starts at column 20.
  const std::vector<uint8_t> row = RowOf("progress_dialog.png", bar.left - window.left,
                                         bar.top - window.top + bar.Height() / 2, bar.Width());
  // 233 columns make 699 bytes; a failed conversion stops here, before any columns are compared.
  ASSERT_EQ(row.size(), size_t(bar.Width()) * 3);
  EXPECT_EQ(LastBlueColumn(row), offScreen);
  ProgressEnd();
  ProgressDestroy();
}

TEST_F(AppScreen, MessageDialog) {
  CMsgDlg dialog(&main_, app_dialog::kMessageWithCheck);
  // The texts and captions are filled in before Create, so they are in place when the window is
  // made.
  dialog.messageText =
      "With this command you will completely remove all Unicode indexes for all characters in "
      "the current font.";
  dialog.secondLine = "Do you want to do that?";
  dialog.checkCaption = "Do not remove visual TrueType instructions";
  dialog.okCaption = "&Yes";
  dialog.showYesForAll = 1;
  ASSERT_TRUE(dialog.Create(&main_));
  dialog.Show(ui::sw::kShow);
  // No pixel is checked here: the case passes when the dialog was shown and its picture was taken.
  ASSERT_TRUE(ShowFrame(&dialog));
  EXPECT_TRUE(Screenshot(dialog.GetWindowRect(), "message_dialog.png"));
}

TEST_F(AppScreen, ExportTerminal) {
  CT1ETerminal dialog(&main_);
  // Sample Type 1 font source: the readable header goes into the first text, the Private
  // dictionary into the second.
  dialog.texts[0] =
      "%!PS-AdobeFont-1.0: SerivoxTest 001.000\r\n%%CreationDate: today\r\n"
      "11 dict begin\r\n/FontInfo 10 dict dup begin\r\n/version (001.000) readonly def\r\n"
      "/FullName (SerivoxTest) readonly def\r\nend readonly def\r\n/FontName /SerivoxTest def\r\n";
  dialog.texts[1] =
      "dup /Private 8 dict dup begin\r\n/RD{string currentfile exch readstring pop}"
      "executeonly def\r\n/BlueValues [-15 0 700 715] def\r\n";
  ASSERT_TRUE(dialog.Create(&main_));
  dialog.Show(ui::sw::kShow);
  ASSERT_TRUE(ShowFrame(&dialog));
  EXPECT_TRUE(Screenshot(dialog.GetWindowRect(), "export_terminal.png"));
}

}  // namespace
