// The shell's side of the font registry: opening a font through the
// registry stores its folder as the one File Open starts in.
#include "app/app_registry_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/vfb.h"
#include "platform/application.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Works in a scratch folder that is also the current folder, with an
// application object; removes the folder it stored.
class LastFolder : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The temporary folder may itself be reached through a link.
    dir_ = fs::canonical(dir_);
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    AppProfile().Remove("Directories", "FontOpen");
    AppProfile().Flush();
    ScratchFolderTest::TearDown();
  }
  static std::string Stored(const char* kind) {
    return AppProfile().GetString("Directories", kind, "<none>");
  }

  ui::Application app_;
  fs::path saved_;
};

TEST_F(LastFolder, AFontOpenedThroughTheRegistryStoresItsFolder) {
  fixtures::T1ProgramFolderScope program;
  auto font = fixtures::MakeT1Font();
  SAVESTREAM out(2);
  ASSERT_EQ(out.WriteFont(font.get(), nullptr), 1);
  fs::create_directories(dir_ / "fonts");
  ASSERT_TRUE(t1test::WriteFileBytes((dir_ / "fonts/Font.vfb").string(), out.Bytes()));

  APP_REGISTRY_FRAME frame;
  REGISTRY_FRAME* before = SetRegistryFrame(&frame);
  {
    FONTREGISTRY registry;
    registry.interactive = 0;
    // Opened by a relative path: the registry hands on the absolute one.
    EXPECT_EQ(registry.OpenFont("fonts/Font.vfb", nullptr), kOpenDone);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(Stored("FontOpen"), dir_.string() + "/fonts/");
    // A failed open leaves it.
    EXPECT_EQ(registry.OpenFont((dir_ / "missing/Font.vfb").c_str(), nullptr), kOpenCannotOpen);
    EXPECT_EQ(Stored("FontOpen"), dir_.string() + "/fonts/");
  }
  SetRegistryFrame(before);
}

}  // namespace
