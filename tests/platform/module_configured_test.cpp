// Libraries the user names by path: what loads (through links, once per
// file), what is refused without any of its code running, the one line on
// standard error for each, and exports that must be the library's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "platform/module_trust.h"
#include "platform/module_trust_testing.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 1> kConfiguredEntry = {"PRIM_BuildTable"};

fs::path ConfiguredFixture(const char* name) {
  return fs::path(SERIVOX_MODULE_FIXTURES) / name;
}

std::string ConfiguredMarkerText() {
  std::ifstream in(SERIVOX_MODULE_MARKER);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each case in a temporary folder of its own: the folder is not judged, only
// the file, so the system's temporary folder serves.
class ModuleConfiguredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sxconf-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    dir_ = fs::canonical(dir_);  // the log names a file by its real path
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A fresh copy (a file of its own, never loaded before) with `mode`.
  fs::path Copy(const char* fixture, const std::string& name, fs::perms mode = fs::perms(0755)) {
    const fs::path path = dir_ / name;
    fs::copy_file(ConfiguredFixture(fixture), path);
    fs::permissions(path, mode);
    return path;
  }

  // The load with its log.
  int Load(const std::string& path, ui::TRUSTED_MODULE* module, std::string* log,
           std::span<const char* const> exports = kConfiguredEntry) {
    ::testing::internal::CaptureStderr();
    const int code = ui::LoadConfiguredModule(path, exports, ui::ModuleSymbols::kLocal, module);
    *log = ::testing::internal::GetCapturedStderr();
    return code;
  }

  fs::path dir_;
};

long ConfiguredLogLines(const std::string& log) {
  return std::count(log.begin(), log.end(), '\n');
}

// Every kind of file that must not load: the code, nothing of the module
// filled, and one line naming the path; no initialiser ran.
TEST_F(ModuleConfiguredTest, RefusesEachUntrustedFileWithOneLine) {
  struct Refusal {
    const char* what;
    std::function<std::string()> make;  // the path to configure
    int want;
  };
  const Refusal refusals[] = {
      {"relative path", [] { return std::string("good.so"); }, ui::kModuleBadName},
      {"no such file", [this] { return (dir_ / "missing.so").string(); }, ui::kModuleOpenFailed},
      {"group-writable",
       [this] { return Copy("entry_points.so", "group.so", fs::perms(0775)).string(); },
       ui::kModuleWritable},
      {"writable by others",
       [this] { return Copy("entry_points.so", "others.so", fs::perms(0757)).string(); },
       ui::kModuleWritable},
      {"link to a group-writable file",
       [this] {
         const fs::path target = Copy("entry_points.so", "target.so", fs::perms(0775));
         fs::create_symlink(target, dir_ / "link.so");
         return (dir_ / "link.so").string();
       },
       ui::kModuleWritable},
      {"a folder",
       [this] {
         fs::create_directory(dir_ / "folder.so");
         return (dir_ / "folder.so").string();
       },
       ui::kModuleNotRegular},
      {"not ELF",
       [this] {
         std::ofstream(dir_ / "text.so") << "not a library\n";
         fs::permissions(dir_ / "text.so", fs::perms(0644));
         return (dir_ / "text.so").string();
       },
       ui::kModuleNotElf},
      // Its initialiser would write the marker.
      {"lacks the export", [this] { return Copy("silent.so", "silent.so").string(); },
       ui::kModuleMissingExport},
  };
  const size_t marked_before = ConfiguredMarkerText().size();
  const size_t loaded_before = ui::testing::LoadedModuleFileCount();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    const std::string path = r.make();
    ui::TRUSTED_MODULE module;
    std::string log;
    EXPECT_EQ(Load(path, &module, &log), r.want);
    EXPECT_EQ(module.handle, nullptr);
    EXPECT_TRUE(module.exports.empty());
    EXPECT_EQ(ConfiguredLogLines(log), 1) << log;
    EXPECT_EQ(log.rfind("serivox: library " + path, 0), 0u) << log;
    EXPECT_NE(log.find("not loaded"), std::string::npos) << log;
  }
  EXPECT_EQ(ui::testing::LoadedModuleFileCount(), loaded_before);
  EXPECT_EQ(ConfiguredMarkerText().substr(marked_before).find("silent"), std::string::npos);
}

TEST_F(ModuleConfiguredTest, AFileOfAnotherOwnerIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const fs::path path = Copy("entry_points.so", "foreign.so");
  ASSERT_EQ(chown(path.c_str(), geteuid() + 4242, gid_t(-1)), 0);
  ui::TRUSTED_MODULE module;
  std::string log;
  EXPECT_EQ(Load(path.string(), &module, &log), ui::kModuleBadOwner);
  EXPECT_EQ(ConfiguredLogLines(log), 1) << log;
}

// A good file loads once; the same file again, by its path, a hard link or
// a link, answers the first load, each with its one line.
TEST_F(ModuleConfiguredTest, LoadsAFileOnceAndAnswersLaterLoadsWithIt) {
  const fs::path real = Copy("entry_points.so", "driver.so");
  fs::create_symlink(real, dir_ / "link.so");
  const size_t loaded_before = ui::testing::LoadedModuleFileCount();

  // First through the link: the file behind it is what loads, and the line
  // names both.
  ui::TRUSTED_MODULE first;
  std::string log;
  ASSERT_EQ(Load((dir_ / "link.so").string(), &first, &log), ui::kModuleOk) << log;
  EXPECT_NE(first.handle, nullptr);
  ASSERT_EQ(first.exports.size(), 1u);
  EXPECT_NE(first.exports[0], nullptr);
  EXPECT_EQ(first.path, (dir_ / "link.so").string());
  EXPECT_EQ(log, "serivox: library " + (dir_ / "link.so").string() + " (file " + real.string() +
                     ") loaded\n");
  EXPECT_EQ(ui::testing::LoadedModuleFileCount(), loaded_before + 1);

  fs::create_hard_link(real, dir_ / "hard.so");
  for (const fs::path& again : {real, dir_ / "hard.so", dir_ / "link.so"}) {
    SCOPED_TRACE(again.string());
    ui::TRUSTED_MODULE later;
    ASSERT_EQ(Load(again.string(), &later, &log), ui::kModuleOk) << log;
    EXPECT_EQ(later.handle, first.handle);
    EXPECT_EQ(later.exports, first.exports);
    EXPECT_EQ(ConfiguredLogLines(log), 1) << log;
    EXPECT_NE(log.find("in use"), std::string::npos) << log;
  }
  EXPECT_EQ(ui::testing::LoadedModuleFileCount(), loaded_before + 1);

  // The earlier load asked for names it has not: refused, the load kept.
  const std::array<const char*, 1> absent = {"NotThere"};
  ui::TRUSTED_MODULE refused;
  EXPECT_EQ(Load(real.string(), &refused, &log, absent), ui::kModuleMissingExport);
  EXPECT_EQ(refused.handle, nullptr);
  EXPECT_EQ(ConfiguredLogLines(log), 1) << log;

  // A file the setting may change later is judged again on each load.
  fs::permissions(real, fs::perms(0775));
  EXPECT_EQ(Load(real.string(), &refused, &log), ui::kModuleWritable);
}

// An export is the library's own: a name its dependencies define (the C
// library's malloc) is not.
TEST_F(ModuleConfiguredTest, ExportsAreTheLibrarysOwn) {
  ui::TRUSTED_MODULE module;
  std::string log;
  ASSERT_EQ(Load(Copy("entry_points.so", "own.so").string(), &module, &log, {}), ui::kModuleOk)
      << log;
  EXPECT_NE(ui::ModuleExport(module, "PRIM_GetPrimitive"), nullptr);
  EXPECT_NE(ui::ModuleExport(module, "module_fixture_other"), nullptr);
  EXPECT_EQ(ui::ModuleExport(module, "malloc"), nullptr);
  EXPECT_EQ(ui::ModuleExport(module, "NotThere"), nullptr);
  EXPECT_EQ(ui::ModuleExport(ui::TRUSTED_MODULE{}, "PRIM_GetPrimitive"), nullptr);
}

}  // namespace
