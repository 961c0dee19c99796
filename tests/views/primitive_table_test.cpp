// The program's shape list from shape plug-ins: the libraries' tables taken
// in name order, and each way a library can fail to contribute (a stale
// interface, a count out of range, a null shape, an exception) leaving the
// others alone. The libraries are fixtures built beside this program.
#include "views/primitive_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/module_trust_testing.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

Names NamesOf(const std::vector<PRIMITIVE_ENTRY>& entries) {
  Names names;
  for (const PRIMITIVE_ENTRY& e : entries)
    names.push_back(e.name);
  return names;
}

// Each case copies its libraries into a folder of its own in the build tree:
// a copy is a new file, which the loader has not seen yet.
class PrimitiveTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = SERIVOX_PRIMITIVE_CASES;
    fs::create_directories(root_);
    if (!ui::testing::ModuleFolderTrusted(root_.string()))
      GTEST_SKIP() << root_ << " lies in a folder other users may change";
  }
  void TearDown() override {
    std::error_code ec;
    for (const fs::path& dir : made_)
      fs::remove_all(dir, ec);
  }

  // A folder holding fixture libraries under the names given.
  fs::path Folder(const std::vector<std::pair<const char*, const char*>>& files) {
    const fs::path dir = root_ / (std::to_string(getpid()) + "-" + std::to_string(made_.size()) +
                                  "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755));
    for (const auto& [fixture, name] : files)
      fs::copy_file(fs::path(SERIVOX_PRIMITIVE_FIXTURES) / fixture, dir / name);
    made_.push_back(dir);
    return dir;
  }

  fs::path root_;
  std::vector<fs::path> made_;
};

TEST_F(PrimitiveTableTest, TakesEachLibrarysShapesOrSkipsTheLibrary) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    Names want;
    long logLines;  // one per library left out
  };
  const Case cases[] = {
      {"two libraries, 3 + 2 shapes, in name order",
       {{"two_shapes.so", "b_two.so"}, {"three_shapes.so", "a_three.so"}},
       {"Three 0", "Three 1", "Three 2", "Two 0", "Two 1"},
       0},
      {"counts 0, -1 and 257 add nothing",
       {{"zero_shapes.so", "a.so"}, {"minus_one.so", "b.so"}, {"too_many.so", "c.so"},
        {"two_shapes.so", "d.so"}},
       {"Two 0", "Two 1"},
       3},
      {"a null shape is skipped", {{"null_middle.so", "gap.so"}}, {"Gap 0", "Gap 2"}, 0},
      // Its PRIM_BuildTable would abort the process.
      {"a stale interface version is never called",
       {{"stale.so", "a.so"}, {"two_shapes.so", "b.so"}},
       {"Two 0", "Two 1"},
       1},
      {"an exception disables the library, not the program",
       {{"throws.so", "a.so"}, {"two_shapes.so", "b.so"}},
       {"Two 0", "Two 1"},
       1},
      {"a name without its NUL is cut to the buffer",
       {{"long_name.so", "long.so"}},
       {std::string(kPrimNameBufferSize - 1, 'x')},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = Folder(c.files);
    setenv("SERIVOX_PLUGIN_LOG", "1", 1);
    ::testing::internal::CaptureStderr();
    std::vector<PRIMITIVE_ENTRY> entries;
    const int code = primitives_testing::LoadPrimitivesFrom(dir.string(), &entries);
    const std::string log = ::testing::internal::GetCapturedStderr();
    unsetenv("SERIVOX_PLUGIN_LOG");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(NamesOf(entries), c.want);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.logLines) << log;
    for (const PRIMITIVE_ENTRY& e : entries)
      EXPECT_NE(e.shape, nullptr);
  }
}

TEST_F(PrimitiveTableTest, AShapeThatThrowsLaterDisablesItsLibrary) {
  const fs::path dir = Folder({{"three_shapes.so", "a.so"}, {"two_shapes.so", "b.so"}});
  std::vector<PRIMITIVE_ENTRY> entries;
  ASSERT_EQ(primitives_testing::LoadPrimitivesFrom(dir.string(), &entries), 0);
  ASSERT_EQ(entries.size(), 5u);
  const std::vector<PRIMITIVE_ENTRY> saved = std::exchange(g_Primitives, entries);
  int calls = 0;
  EXPECT_TRUE(CallPrimitive(entries[3].shape, [&calls](PRIM_BASE*) { ++calls; }));
  EXPECT_FALSE(CallPrimitive(entries[1].shape, [](PRIM_BASE*) { throw 1; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(NamesOf(g_Primitives), (Names{"Two 0", "Two 1"}));
  g_Primitives = saved;
}

// The real plug-ins of the build tree, as the program finds them.
TEST(RealPrimitivesTest, ListTheirShapes) {
#ifndef SERIVOX_PRIMITIVES_DIR
  GTEST_SKIP() << "the shape plug-ins are not part of this tree";
#else
  if (!ui::testing::ModuleFolderTrusted(SERIVOX_PRIMITIVES_DIR))
    GTEST_SKIP() << "the build tree lies in a folder other users may change";
  std::vector<PRIMITIVE_ENTRY> entries;
  ASSERT_EQ(primitives_testing::LoadPrimitivesFrom(SERIVOX_PRIMITIVES_DIR, &entries), 0);
  EXPECT_EQ(NamesOf(entries),
            (Names{"Rectangle", "Ellipse", "Free Rectangle", "Star", "Polygon"}));
#endif
}

}  // namespace
