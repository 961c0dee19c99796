// The program on real files, with its real services: a Type 1 font of
// fonts-urw-base35 named on the command line opens whole (FreeType counts the
// same glyphs) in a font window over its cells, and the program itself,
// started a second time, hands a file whose name holds a blank and a double
// quote to the running one whole.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_frame.h"
#include "app/serivox_app.h"
#include "editors/font_chart_frame.h"
#include "formats/vfb.h"
#include "model/encoding.h"
#include "model/ot_tags.h"
#include "platform/child_process_testing.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

#ifndef SERIVOX4_PROGRAM
#define SERIVOX4_PROGRAM "serivox4"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kUrwSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

// What FreeType reads of a Type 1 font: its glyph count (-1 when it cannot
// read the file) and its full name.
struct FreeTypeView {
  long glyphs = -1;
  std::string fullName;
};
FreeTypeView ReadWithFreeType(const char* path) {
  FreeTypeView view;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return view;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) == 0) {
    view.glyphs = face->num_glyphs;
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face, &info) == 0 && info.full_name) view.fullName = info.full_name;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return view;
}

// The program's real start-up; the tables it leaves loaded go after.
class RealFiles : public apptest::AppCase {
 protected:
  void TearDown() override {
    app_.reset();
    g_EncodingList.Clear();
    ClearTagList();
    AppCase::TearDown();
  }
  // The open fonts' windows, in the order made.
  std::vector<FCHART*> FontWindows() const {
    std::vector<FCHART*> windows;
    for (ui::MDIChildWindow* child : app_->mainFrame()->client()->ChildrenInOrder())
      if (auto* w = dynamic_cast<FCHART*>(child)) windows.push_back(w);
    return windows;
  }
  // Closes the frame as the close box does and ends the application.
  void Close() {
    app_->mainFrame()->Post(ui::msg::kClose);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(g_FontRegistry.Count(), 0);
    app_->ExitInstance();
  }
  std::unique_ptr<CSerivoxApp> app_ = std::make_unique<CSerivoxApp>();
};

TEST_F(RealFiles, AType1FontOnTheCommandLineOpensInItsFontWindow) {
  if (!fs::exists(kUrwSans)) GTEST_SKIP() << "needs fonts-urw-base35";
  app_->SetCommandLine({kUrwSans});
  ASSERT_TRUE(app_->InitInstance());
  ui::testing::RunUntilIdle();
  ASSERT_EQ(g_FontRegistry.Count(), 1);
  EXPECT_EQ(g_FontRegistry.entries[0].fileName, kUrwSans);
  const FONT* font = g_FontRegistry.GetFont(0);
  ASSERT_NE(font, nullptr);
  const FreeTypeView freetype = ReadWithFreeType(kUrwSans);
  ASSERT_GT(freetype.glyphs, 0);
  ASSERT_FALSE(freetype.fullName.empty());
  EXPECT_EQ(font->GlyphCount(), freetype.glyphs);
  EXPECT_EQ(font->modified, 0);  // closing it asks nothing

  // Titled with the font's full name and its file, showing its glyphs.
  const std::vector<FCHART*> windows = FontWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->GetText(), "Font - " + freetype.fullName + " [" + kUrwSans + "]");
  EXPECT_EQ(windows[0]->view().font(), font);
  EXPECT_EQ(windows[0]->view().cellCount(), font->last_code + 1);
  EXPECT_EQ(app_->mainFrame()->MDIGetActive(), windows[0]);
  EXPECT_EQ(g_FontRegistry.current, 0);
  Close();
}

TEST_F(RealFiles, ASecondStartHandsItsFileToTheFirstWhole) {
  // The first start listens in a folder of this case's own.
  const fs::path runtime = dir_ / "run";
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  app_->instanceName = "serivox4";
  ASSERT_TRUE(app_->InitInstance());

  // A native file whose name has a blank and a double quote in it.
  const std::string path = (dir_ / "a b\"c.vfb").string();
  {
    auto font = fixtures::MakeT1Font();
    SAVESTREAM out(2);
    ASSERT_EQ(out.WriteFont(font.get(), nullptr), 1);
    ASSERT_TRUE(t1test::WriteFileBytes(path, out.Bytes()));
  }
  ui::testing::ChildProcess second;
  second.Start({SERIVOX4_PROGRAM, path});
  EXPECT_EQ(second.Wait().exitCode, 0);
  ui::testing::RunUntilIdle();

  ASSERT_EQ(g_FontRegistry.Count(), 1);
  EXPECT_EQ(g_FontRegistry.entries[0].fileName, path);
  const std::vector<FCHART*> windows = FontWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->GetText(), "Font - Serivox Test [" + path + "]");
  Close();
}

}  // namespace
