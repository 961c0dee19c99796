// The metrics window's Import Metrics File dialog on a real display, with
// the statistics of the URW sans serif's metrics file against the font read
// from its Type 1 program (fixed numbers when fonts-urw-base35 is missing):
// the screen shows exactly the dialog's own image
// (metrics_import_dialog_window.png beside metrics_import_dialog_shot.png in
// the working folder). Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "appkit/screen_main_window.h"
#include "editors/metrics_file_dialogs.h"
#include "editors/metrics_files.h"
#include "formats/t1_reader.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "support/screen_capture.h"
#include "support/t1_fixtures.h"

namespace {

class MetricsImportScreen : public ScreenDialogTest {
 protected:
  MetricsImportScreen() : ScreenDialogTest("SxMetricsImportScreenMain") {}
};

std::string UrwStatistics() {
  const std::string folder = "/usr/share/fonts/type1/urw-base35/";
  const std::string afm = folder + "NimbusSans-Regular.afm";
  const std::string t1 = folder + "NimbusSans-Regular.t1";
  METRICSCOMPARISON stats;
  if (std::filesystem::exists(afm) && std::filesystem::exists(t1)) {
    fixtures::T1ProgramFolderScope data;
    T1ISTREAM in(t1.c_str());
    FONT* read = nullptr;
    if (in.good()) in.ReadFont(&read, nullptr, 0);
    std::unique_ptr<FONT> font(read);
    FONTMETRICS record;
    if (font && record.ReadAFM(afm.c_str()) == 0) {
      record.CompareWithFont(font.get(), 0, &stats);
      return metrics_files::ImportStatisticsText(afm, stats);
    }
  }
  stats.entries = 855;
  stats.matched = 855;
  stats.similarity = 1.0;
  stats.pairs_found = 3838;
  stats.pairs_new = 3838;
  return metrics_files::ImportStatisticsText(afm, stats);
}

TEST_F(MetricsImportScreen, WithTheStatisticsOfAFile) {
  DAFM dialog(&main_);
  dialog.results = UrwStatistics();
  dialog.kerningChoice = 3;
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetText(), "Import Metrics File");
  EXPECT_EQ(dialog.GetDlgItemText(DAFM::kResults), dialog.results);
  EXPECT_EQ(dialog.GetDlgItemText(DAFM::kAllowedDifference), "10");
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "metrics_import_dialog"), "0");
}

}  // namespace
