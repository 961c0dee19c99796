// The remembered folder of each file kind: what is stored for a path and
// when nothing is answered.
#include "appkit/last_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/application.h"
#include "settings/settings_store.h"
#include "settings/settings_store_testing.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Saves paths through SaveLastFolder and reads the result back two ways: straight from the
// Directories section of AppProfile, and through LoadLastFolder, which also needs a live
// application object. The fixture supplies that object, makes a scratch folder the current one so
// that relative paths have a known base, and removes its test kinds afterwards. The last test
// stands outside the fixture to run without an application, so it cleans up by itself.
constexpr char kSection[] = "Directories";

// Works in a scratch folder that is also the current folder, with an
// application object; removes every kind it stored.
class LastFolder : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The temporary folder may itself be reached through a link.
    dir_ = fs::canonical(dir_);
    // Read before the current folder changes, so that TearDown can step out of the scratch folder
    // before the base class finishes with it.
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    // One test expects LfTestKind to be unset when it starts, so entries must not outlive the test
    // that stored them.
    for (const char* kind : kKinds)
      AppProfile().Remove(kSection, kind);
    AppProfile().Flush();
    ScratchFolderTest::TearDown();
  }
  static std::string Stored(const char* kind) {
    return AppProfile().GetString(kSection, kind, "<none>");
  }

  static constexpr const char* kKinds[] = {"LfTestKind", "LfTestOther", "FontOpen"};
  ui::Application app_;
  fs::path saved_;
};

TEST_F(LastFolder, StoresTheWholeAbsoluteFolder) {
  const std::string here = dir_.string();
  const std::string parent = dir_.parent_path().string();
  // 1 + 150 + 1 + 150 + 1 = 303 characters. The test creates none of these folders.
  const std::string deep = "/" + std::string(150, 'd') + "/" + std::string(150, 'e') + "/";
  const struct {
    std::string path;
    std::string folder;
  } cases[] = {
      {"/usr/share/fonts/Font.vfb", "/usr/share/fonts/"},
      {"/usr/share/fonts/", "/usr/share/fonts/"},
      {"/Font.vfb", "/"},
      {"/usr/./share/x/../fonts/Font.vfb", "/usr/share/fonts/"},
      {"/usr//share/Font.vfb", "/usr/share/"},
      {"Font.vfb", here + "/"},
      {"sub/Font.vfb", here + "/sub/"},
      {"sub/", here + "/sub/"},
      {"../Font.vfb", (parent == "/" ? "" : parent) + "/"},
      {"./a/b/../Font.vfb", here + "/a/"},
      // Longer than any fixed buffer would hold: kept whole.
      {deep + "Font.vfb", deep},
  };
  for (const auto& c : cases) {
    SaveLastFolder(c.path, "LfTestKind");
    EXPECT_EQ(Stored("LfTestKind"), c.folder) << c.path;
    const char* loaded = LoadLastFolder("LfTestKind");
    ASSERT_NE(loaded, nullptr) << c.path;
    EXPECT_EQ(std::string(loaded), c.folder);
    // The answer points into g_LastFolder, so it holds only until that string changes; a caller
    // that needs it longer must copy it.
    EXPECT_EQ(loaded, g_LastFolder.c_str());
  }
}

TEST_F(LastFolder, KindsAreKeptApartAndAnEmptyPathStoresNothing) {
  SaveLastFolder("/one/a.vfb", "LfTestKind");
  SaveLastFolder("/two/b.vfb", "LfTestOther");
  // An empty path leaves "/one/" in place instead of clearing it.
  SaveLastFolder("", "LfTestKind");
  SaveLastFolder("/three/c.vfb", nullptr);
  SaveLastFolder("/three/c.vfb", "");
  EXPECT_EQ(Stored("LfTestKind"), "/one/");
  EXPECT_EQ(Stored("LfTestOther"), "/two/");
}

TEST_F(LastFolder, NothingIsAnsweredForAKindNeverSavedOrEmpty) {
  EXPECT_EQ(LoadLastFolder("LfTestKind"), nullptr);
  // A stored empty string counts as nothing saved: the answer is null, not an empty folder.
  AppProfile().WriteString(kSection, "LfTestKind", "");
  EXPECT_EQ(LoadLastFolder("LfTestKind"), nullptr);
  EXPECT_EQ(LoadLastFolder(nullptr), nullptr);
  EXPECT_EQ(LoadLastFolder(""), nullptr);
}

TEST_F(LastFolder, EachSaveReachesTheSettingsFile) {
  const fs::path file = AppProfile().Path();
  ASSERT_FALSE(file.empty());
  SaveLastFolder("/one/a.vfb", "LfTestKind");
  // A second store reads the file afresh, so the save itself must have written it; the test calls
  // no Flush.
  EXPECT_EQ(SettingsStore(file).GetString(kSection, "LfTestKind", ""), "/one/");

  // A file that cannot be written keeps the folder saved before; the call
  // reports nothing.
  settings_testing::FailFileWrites(true);
  SaveLastFolder("/two/b.vfb", "LfTestKind");
  settings_testing::FailFileWrites(false);
  EXPECT_EQ(SettingsStore(file).GetString(kSection, "LfTestKind", ""), "/one/");
  // The profile in memory took the new folder although the file did not.
  EXPECT_EQ(Stored("LfTestKind"), "/two/");
}

TEST(LastFolderWithoutApplication, AnswersNothingEvenWhenStored) {
  ASSERT_EQ(ui::Application::Current(), nullptr);
  SaveLastFolder("/stored/Font.vfb", "LfTestKind");
  EXPECT_EQ(AppProfile().GetString(kSection, "LfTestKind", ""), "/stored/");
  EXPECT_EQ(LoadLastFolder("LfTestKind"), nullptr);
  {
    // Nothing is saved again here: the same stored value is answered as soon as an application
    // exists.
    ui::Application app;
    const char* loaded = LoadLastFolder("LfTestKind");
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded, "/stored/");
  }
  AppProfile().Remove(kSection, "LfTestKind");
  AppProfile().Flush();
}

}  // namespace
