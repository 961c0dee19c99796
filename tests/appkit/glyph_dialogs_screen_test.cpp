// The replace warnings, the two reencode dialogs and paste special on a real
// display, each photographed for a person to look at (<name>_shot.png in the
// working folder, beside the dialog's own image <name>_window.png): what the
// screen shows of each must be its own image pixel for pixel. Needs a
// display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "appkit/paste_special_dialog.h"
#include "appkit/reencode_dialogs.h"
#include "appkit/replace_warnings.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "screen_main_window.h"

namespace {

using ui::Rect;

class GlyphDialogsScreen : public ScreenDialogTest {
 protected:
  GlyphDialogsScreen() : ScreenDialogTest("SxGlyphDialogsScreenMain") {}
  void TearDown() override {
    FreeCodepages();
    g_EncodingList.Clear();
    CPasteSpecialDlg::LayerMask() = 0;
    ScreenDialogTest::TearDown();
  }
  // Shows the dialog made modeless and compares the screen with its image.
  static void ExpectOnScreen(ui::Dialog& dialog, const char* name) {
    dialog.Show(ui::sw::kShow);
    EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, name), "0") << name;
  }
};

TEST_F(GlyphDialogsScreen, ListWarningWithADozenNamesInColumns) {
  const std::vector<std::string> names = {"A",      "B",       "C",      "Aacute", "Agrave",
                                          "space",  "comma",   "period", "uni0410",
                                          "a.sc",   "fi",      "ffl"};
  CSymbolsInFontDlg dialog(61248, &names);
  ASSERT_TRUE(dialog.Create(&main_));
  ExpectOnScreen(dialog, "symbols_in_font_warning");
}

TEST_F(GlyphDialogsScreen, YesNoWarning) {
  CNewCharWarning dialog(&main_);
  dialog.text = "not shown";
  ASSERT_TRUE(dialog.Create(&main_));
  ExpectOnScreen(dialog, "new_char_warning");
}

TEST_F(GlyphDialogsScreen, ReencodeToACodePage) {
  FreeCodepages();
  for (const char* name :
       {"MS Windows 1252 Western (Latin 1)", "MS Windows 1250 Central European",
        "MS Windows 1251 Cyrillic", "MS Windows 1253 Greek", "MS DOS 437 US", "", "MacOS Roman",
        "Tab\tSeparated", "MS Windows Symbol", "KOI8-R Cyrillic"}) {
    auto page = std::make_unique<CODEPAGE>();
    std::snprintf(page->name, sizeof page->name, "%s", name);
    g_CodepageList.push_back(std::move(page));
  }
  CReencodeDlg dialog(&main_);
  dialog.currentRow = 2;
  ASSERT_TRUE(dialog.Create(&main_));
  ExpectOnScreen(dialog, "reencode_codepage");
}

TEST_F(GlyphDialogsScreen, ReencodeToAnEncoding) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("serivox-glyph-dialogs-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  g_EncodingList.Clear();
  int id = 1;
  for (const char* name : {"Standard", "ISO Latin 1", "Symbol", "Multiple Master metrics"}) {
    const std::filesystem::path file = folder / (std::to_string(id) + ".enc");
    std::ofstream(file) << "%%SERIVOX ENCODING: " << id << "; " << name << "\n";
    ASSERT_EQ(g_EncodingList.AddFile(file.c_str()), 1);
    ++id;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  CReencodeNames dialog(&main_);
  dialog.currentRow = 1;
  ASSERT_TRUE(dialog.Create(&main_));
  ExpectOnScreen(dialog, "reencode_encoding");
}

TEST_F(GlyphDialogsScreen, PasteSpecialWithOutlineAndMaskChecked) {
  CPasteSpecialDlg::LayerMask() = 0x401;
  CPasteSpecialDlg dialog(&main_);
  ASSERT_TRUE(dialog.Create(&main_));
  ExpectOnScreen(dialog, "paste_special");
}

}  // namespace
