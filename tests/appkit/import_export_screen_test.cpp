// The export options dialog on a real display, with code pages to choose
// from and the first 256 characters reencoded (export_options.png in the
// working folder, for a person to look at): what the screen shows equals the
// dialog's own image pixel for pixel. Needs a display and imagemagick;
// skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "appkit/import_export_dialogs.h"
#include "format_options_support.h"
#include "model/program_options.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

namespace fs = std::filesystem;
namespace testing_ = ui::testing;

class ImportExportScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
      GTEST_SKIP() << why;
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
    root_ = fs::temp_directory_path() /
            ("serivox-export-screen-" + std::to_string(std::random_device{}()));
    folder_ = std::make_unique<format_options::CodepageFolder>(root_);
  }
  void TearDown() override {
    testing_::ResetPlatform();
    folder_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  format_options::OptionsScope options_;
  fs::path root_;
  std::unique_ptr<format_options::CodepageFolder> folder_;
};

TEST_F(ImportExportScreen, ExportOptionsAsTheDialogDrawsIt) {
  folder_->Add("1252.cpg", "Western European (Latin 1)");
  folder_->Add("1250.cpg", "Central European (Latin 2)");
  folder_->Add("cyr.cpg", "Cyrillic");
  ASSERT_EQ(format_options::CodepageFolder::Load(), 1);
  // Hinted with its three checks, Unicode based, the second page chosen
  // for the first 256 characters.
  *g_Options = PROGRAM_OPTIONS();
  g_Options->TTEExportUnicode = PackExportUnicode(true, true, 1, false, true);
  g_Options->CodepagesCount = 3;

  CExportOptions dialog(nullptr);
  ASSERT_TRUE(dialog.Create(nullptr));
  dialog.SetWindowPos(nullptr, 60, 40, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder);
  dialog.Show(ui::sw::kShow);
  dialog.SetActive();
  ASSERT_TRUE(screencap::ShowFrame(&dialog));
  EXPECT_TRUE(screencap::Screenshot(dialog.GetWindowRect(), "export_options.png"));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "export_options"), "0");
  dialog.Destroy();
}

}  // namespace
