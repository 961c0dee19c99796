// The EPS text the glyph window's Copy puts on the clipboard, judged by
// Ghostscript: its bounding-box device draws the text and reports the box of
// what it painted, which must be the copied outline's box as the writer
// scales it (400 / (0.7 u) per font unit with "EditScaleEPS", else 1000 / u).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "editors/edit_frame.h"
#include "editors/edit_frame_support.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/clipboard.h"
#include "support/t1_decode.h"

namespace edit_frame_clipboard_clients_test_detail {

namespace fs = std::filesystem;

class ClipboardClients : public editframe::EditFrameTest {
 protected:
  void SetUp() override {
    EditFrameTest::SetUp();
    dir_ = fs::temp_directory_path() /
           ("serivox-clipboard-clients-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    EditFrameTest::TearDown();
  }
  fs::path dir_;
};

struct BoundingBox {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// The "%%HiResBoundingBox" line of the bbox device's report.
bool ParseHiResBox(const std::string& report, BoundingBox* box) {
  const size_t at = report.find("%%HiResBoundingBox:");
  if (at == std::string::npos) return false;
  return std::sscanf(report.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box->left,
                     &box->bottom, &box->right, &box->top) == 4;
}

TEST_F(ClipboardClients, GhostscriptFindsTheCopiedOutlinesBox) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs is missing";
  // The fixture's triangle "A", (50,0) (300,700) (550,0), at 1000 units.
  const struct {
    int32_t scaleSetting;
    double factor;
  } cases[] = {{0, 1.0}, {1, 400.0 / 700.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scaleSetting);
    g_Options->EditScaleEPS = c.scaleSetting;
    editframe::TestEditFrame* frame = OpenOn(editframe::fixture::kCodeA);
    ASSERT_NE(frame, nullptr);
    frame->view()->glyph->SelectAll();
    ASSERT_EQ(frame->Copy(), 1);
    const auto block = ui::ClipboardGet(ui::ClipboardFormatByName(CEditFrame::kEPSFormat));
    ASSERT_TRUE(block.has_value());
    ASSERT_FALSE(block->empty());
    ASSERT_EQ(block->back(), 0);
    const std::string path = (dir_ / "copied.eps").string();
    ASSERT_TRUE(t1test::WriteFileBytes(path, std::string(block->begin(), block->end() - 1)));

    // The device writes its report to the error stream.
    const auto run =
        t1test::RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox '" + path + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("%%BoundingBox:"), std::string::npos) << run.output;
    BoundingBox box;
    ASSERT_TRUE(ParseHiResBox(run.output, &box)) << run.output;
    EXPECT_NEAR(box.left, 50 * c.factor, 0.1) << run.output;
    EXPECT_NEAR(box.bottom, 0, 0.1) << run.output;
    EXPECT_NEAR(box.right, 550 * c.factor, 0.1) << run.output;
    EXPECT_NEAR(box.top, 700 * c.factor, 0.1) << run.output;
  }
}

}  // namespace edit_frame_clipboard_clients_test_detail
