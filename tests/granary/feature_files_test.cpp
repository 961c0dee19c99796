// The feature folder of a path, the include search, and the default feature
// file made exclusively under a name of its own.
#include "granary/feature_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

// Reads in binary so that line ends compare byte for byte. A file that cannot be opened gives an
// empty string, just as an empty file does, so the checks below compare with text that is not
// empty.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the forward slash separates folders here: "a/b\\main.fea" gives "a/", because the backslash
// counts as part of the file name. The slash stays on the result, and a path with no slash at all
// gives "./".
TEST(FeatureFolderOfTest, FolderUpToTheLastSlash) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/a/b/main.fea", "/a/b/"}, {"rel/main.fea", "rel/"},
      {"main.fea", "./"},         {"a\\b\\main.fea", "./"},
      {"a/b\\main.fea", "a/"},    {"/main.fea", "/"},
      {"dir/", "dir/"},           {"", "./"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FeatureFolderOf(c.path), c.folder) << c.path;
  // Null gets the same answer as the empty path in the table.
  EXPECT_EQ(FeatureFolderOf(nullptr), "./");
}

// Create depends on two pieces of process-wide state, g_DefaultFeaturePath and XDG_CACHE_HOME. The
// fixture saves both before each test and puts them back afterwards, so a test may change either
// one freely.
class FeatureFilesTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    saved_path_ = g_DefaultFeaturePath;
    // The value is copied into a string because the pointer from getenv may not outlive the setenv
    // below. If the variable is unset, saved_cache_ stays empty, which TearDown tells apart from a
    // variable set to "".
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) saved_cache_ = cache;
    // Never the user's own cache folder.
    setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
  }
  void TearDown() override {
    g_DefaultFeaturePath = saved_path_;
    if (saved_cache_)
      setenv("XDG_CACHE_HOME", saved_cache_->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    ScratchFolderTest::TearDown();
  }
  // Makes the parent folders as needed. The temporary stream is closed at the end of its
  // statement, so the text is in the file before the path is returned.
  std::filesystem::path Make(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string saved_path_;
  std::optional<std::string> saved_cache_;
};

TEST_F(FeatureFilesTest, IncludeSearchTriesTheFeatureFolderThenTheIncludeFolder) {
  // Both folders end in a slash because the expected results are the folder and the name simply
  // joined.
  const std::string features = (dir_ / "features").string() + "/";
  const std::string include = (dir_ / "include").string() + "/";
  // The name exists in both folders, so the result shows which one is searched first.
  Make("features/both.fea", "");
  Make("include/both.fea", "");
  Make("include/shared.fea", "");
  EXPECT_EQ(FindFeatureFile(features, include, "both.fea"), features + "both.fea");
  EXPECT_EQ(FindFeatureFile(features, include, "shared.fea"), include + "shared.fea");
  EXPECT_EQ(FindFeatureFile(features, include, "absent.fea"), "");
  // An empty folder is skipped, not taken as the current folder.
  EXPECT_EQ(FindFeatureFile("", include, "shared.fea"), include + "shared.fea");
  // shared.fea exists only in the include folder, so without that folder the search finds nothing.
  EXPECT_EQ(FindFeatureFile(features, "", "shared.fea"), "");
  // A name from the root is used as it stands, without looking.
  EXPECT_EQ(FindFeatureFile(features, include, "/no/such/file.fea"), "/no/such/file.fea");
  // An empty or null name gives an empty result, not the path of a folder.
  EXPECT_EQ(FindFeatureFile(features, include, ""), "");
  EXPECT_EQ(FindFeatureFile(features, include, nullptr), "");
}

TEST_F(FeatureFilesTest, DefaultFileIsMadeExclusivelyAndRemovedWithItsRecord) {
  g_DefaultFeaturePath = (dir_ / "serivox.fea").string();
  std::string first_path, second_path;
  {
    // Both objects are alive at once, so the second Create meets the first one's file under the
    // default name.
    DEFAULT_FEATURE_FILE first, second;
    std::string error;
    ASSERT_TRUE(first.Create("feature one;\n", &error)) << error;
    ASSERT_TRUE(second.Create("feature two;\n", &error)) << error;
    first_path = first.Path();
    second_path = second.Path();
    // The first takes the default name; the second a name of its own beside it.
    EXPECT_EQ(first_path, g_DefaultFeaturePath);
    EXPECT_NE(second_path, first_path);
    EXPECT_EQ(std::filesystem::path(second_path).parent_path(), dir_);
    EXPECT_EQ(Read(first_path), "feature one;\n");
    EXPECT_EQ(Read(second_path), "feature two;\n");
    // The mask 0777 drops the file type bits from st_mode; 0600 leaves reading and writing to the
    // owner alone.
    struct stat st;
    ASSERT_EQ(stat(second_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Remove deletes the file and also clears Path(), which is why first_path was copied
    // beforehand.
    first.Remove();
    EXPECT_FALSE(std::filesystem::exists(first_path));
    EXPECT_EQ(first.Path(), "");
  }
  // Remove was not called on the second object; its file went when the object left the block.
  EXPECT_FALSE(std::filesystem::exists(second_path));
}

TEST_F(FeatureFilesTest, AnExistingFileUnderTheDefaultNameIsLeftUntouched) {
  const std::filesystem::path taken = Make("serivox.fea", "someone else's text\n");
  g_DefaultFeaturePath = taken.string();
  {
    DEFAULT_FEATURE_FILE file;
    std::string error;
    ASSERT_TRUE(file.Create("ours\n", &error)) << error;
    EXPECT_NE(file.Path(), taken.string());
    EXPECT_EQ(Read(file.Path()), "ours\n");
  }
  // Read after the block has ended, so it covers the removal at destruction as well as the
  // creation.
  EXPECT_EQ(Read(taken), "someone else's text\n");
}

TEST_F(FeatureFilesTest, UnwritableOrUnsetFolderFallsBackToTheCacheFolder) {
  // SetUp only names the cache folder in the environment and does not make it, so Create has to
  // make the folders down to "serivox".
  const std::string cache = (dir_ / "cache" / "serivox").string();
  // No default path at all: the cache folder, made for the user alone.
  g_DefaultFeaturePath.clear();
  {
    DEFAULT_FEATURE_FILE file;
    std::string error;
    ASSERT_TRUE(file.Create("cached\n", &error)) << error;
    EXPECT_EQ(std::filesystem::path(file.Path()).parent_path().string(), cache);
    EXPECT_EQ(Read(file.Path()), "cached\n");
    struct stat st;
    ASSERT_EQ(stat(cache.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // A default path in a folder that cannot be written to.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::filesystem::path locked = dir_ / "locked";
  std::filesystem::create_directories(locked);
  // Replaces the mode with 0500: the folder can be listed and entered, but no file can be made in
  // it.
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  g_DefaultFeaturePath = (locked / "serivox.fea").string();
  DEFAULT_FEATURE_FILE file;
  std::string error;
  ASSERT_TRUE(file.Create("cached again\n", &error)) << error;
  EXPECT_EQ(std::filesystem::path(file.Path()).parent_path().string(), cache);
  EXPECT_EQ(Read(file.Path()), "cached again\n");
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(FeatureFilesTest, NoFolderAtAllIsReportedWithTheReason) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::filesystem::path locked = dir_ / "locked";
  std::filesystem::create_directories(locked);
  // With the cache folder also placed under this one, both places that Create can turn to are
  // closed.
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  g_DefaultFeaturePath = (locked / "serivox.fea").string();
  // Replaces the value from SetUp for this test only; TearDown restores the one saved before
  // either change.
  setenv("XDG_CACHE_HOME", (locked / "cache").c_str(), 1);
  DEFAULT_FEATURE_FILE file;
  std::string error;
  EXPECT_FALSE(file.Create("text\n", &error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  // A failed Create leaves the object without a path.
  EXPECT_EQ(file.Path(), "");
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
