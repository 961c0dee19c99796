#include "registry/font_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs with the scratch folder as the current folder, restored afterwards.
class FontPathsTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    saved_ = fs::current_path();
    fs::create_directories(dir_ / "fonts" / "sub");
    std::ofstream(dir_ / "fonts" / "Sans.vfb") << "font";
    std::ofstream(dir_ / "fonts" / "sans.vfb") << "another font";
    fs::current_path(dir_ / "fonts" / "sub");
  }
  void TearDown() override {
    fs::current_path(saved_);
    ScratchFolderTest::TearDown();
  }
  fs::path saved_;
};

TEST_F(FontPathsTest, PathsAreKeptAbsoluteAndNormalised) {
  const std::string font = (dir_ / "fonts" / "Sans.vfb").string();
  EXPECT_EQ(AbsoluteFontPath("../Sans.vfb"), font);
  EXPECT_EQ(AbsoluteFontPath("./../sub/../Sans.vfb"), font);
  EXPECT_EQ(AbsoluteFontPath(font), font);
  EXPECT_EQ(AbsoluteFontPath((dir_ / "fonts" / "." / "Sans.vfb").string()), font);
  EXPECT_EQ(AbsoluteFontPath(""), "");
  // ".." after a symbolic link climbs from where the link points, as the
  // system reads the path, not back up the text.
  fs::create_directories(dir_ / "real" / "deep");
  fs::create_directories(dir_ / "a");
  fs::create_symlink(dir_ / "real" / "deep", dir_ / "a" / "link");
  EXPECT_EQ(AbsoluteFontPath((dir_ / "a" / "link" / ".." / "F.vfb").string()),
            (dir_ / "real" / "F.vfb").string());
  // A link as the file's own name stays.
  EXPECT_EQ(AbsoluteFontPath((dir_ / "a" / "link").string()), (dir_ / "a" / "link").string());
  // A file that does not exist yet is made absolute all the same.
  EXPECT_EQ(AbsoluteFontPath("new.vfb"), (dir_ / "fonts" / "sub" / "new.vfb").string());
}

TEST_F(FontPathsTest, OneFileUnderEverySpelling) {
  const std::string font = (dir_ / "fonts" / "Sans.vfb").string();
  fs::create_symlink(font, dir_ / "link.vfb");
  struct Case {
    const char* meaning;
    std::string other;
    bool same;
  } cases[] = {
      {"itself", font, true},
      {"relative with ..", "../Sans.vfb", true},
      {"relative with ./ and ..", "./../Sans.vfb", true},
      {"through a symbolic link", (dir_ / "link.vfb").string(), true},
      {"another file differing in case", "../sans.vfb", false},
      {"a missing file", "../Missing.vfb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(SameFontFile(font, c.other), c.same);
    EXPECT_EQ(SameFontFile(c.other, font), c.same);
  }
  // Two spellings of a file that does not exist compare by their paths.
  EXPECT_TRUE(SameFontFile("../Missing.vfb", (dir_ / "fonts" / "Missing.vfb").string()));
  EXPECT_FALSE(SameFontFile("", ""));
}

}  // namespace
