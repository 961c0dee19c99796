// The trusted load of run-time libraries: what is loaded from a folder, what
// is refused without any of its code running, and the one log line per
// refused file. The libraries are the fixtures built beside this program.
#include "platform/module_trust.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/module_trust_testing.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kEntryPoints = {"PRIM_BuildTable", "PRIM_GetPrimitive",
                                                     "PRIM_AbiVersion"};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

fs::path Fixture(const char* name) {
  return fs::path(SERIVOX_MODULE_FIXTURES) / name;
}

std::string MarkerText() {
  std::ifstream in(SERIVOX_MODULE_MARKER);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each case works in a folder of its own in the build tree (the system's
// temporary folder is writable by everyone, so nothing would load there).
class ModuleTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path root = SERIVOX_MODULE_CASES;
    fs::create_directories(root);
    if (!ui::testing::ModuleFolderTrusted(root.string()))
      GTEST_SKIP() << root << " lies in a folder other users may change";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = root / (std::string(test->name()) + "-" + std::to_string(getpid()) + "-" +
                   std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms(0755));
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  void Copy(const char* fixture, const std::string& name) {
    fs::copy_file(Fixture(fixture), dir_ / name);
  }

  // Loads the folder with SERIVOX_PLUGIN_LOG set; the names loaded, and the
  // lines written on standard error in *log.
  std::vector<std::string> Load(int* code = nullptr, std::string* log = nullptr) {
    setenv("SERIVOX_PLUGIN_LOG", "1", 1);
    ::testing::internal::CaptureStderr();
    std::vector<ui::TRUSTED_MODULE> modules;
    const int result = ui::testing::LoadTrustedModulesFrom(dir_.string(), kEntryPoints, &modules);
    const std::string text = ::testing::internal::GetCapturedStderr();
    unsetenv("SERIVOX_PLUGIN_LOG");
    if (code) *code = result;
    if (log) *log = text;
    std::vector<std::string> names;
    for (const ui::TRUSTED_MODULE& m : modules) {
      EXPECT_NE(m.handle, nullptr);
      EXPECT_EQ(m.exports.size(), kEntryPoints.size());
      for (void* address : m.exports)
        EXPECT_NE(address, nullptr) << m.name;
      names.push_back(m.name);
    }
    return names;
  }

  fs::path dir_;
};

TEST_F(ModuleTrustTest, LoadsLibrariesWithTheEntryPointsInNameOrder) {
  for (const char* name : {"b_second.so", "a_first.so", "Z9.so"})
    Copy("entry_points.so", name);
  int code = -1;
  EXPECT_EQ(Load(&code), (std::vector<std::string>{"Z9.so", "a_first.so", "b_second.so"}));
  EXPECT_EQ(code, ui::kModuleOk);
}

// Every kind of file the load must leave out, all in one folder beside one
// good library: each is refused (its code never runs), each refusal is one
// line naming the file, and the good library still loads.
TEST_F(ModuleTrustTest, RefusesEachUntrustedFileWithOneLogLine) {
  Copy("entry_points.so", "good.so");
  const std::vector<uint8_t> good = ReadBytes(Fixture("entry_points.so"));
  ASSERT_GT(good.size(), sizeof(Elf64_Ehdr));

  struct Refusal {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  auto patched = [&good](size_t offset, std::vector<uint8_t> value) {
    return [&good, offset, value](const fs::path& path) {
      std::vector<uint8_t> bytes = good;
      std::copy(value.begin(), value.end(), bytes.begin() + long(offset));
      WriteBytes(path, bytes);
    };
  };
  const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside.so");
  fs::copy_file(Fixture("entry_points.so"), outside);
  const Refusal refusals[] = {
      // No entry points; its initialiser would write the marker.
      {"silent.so", [](const fs::path& p) { fs::copy_file(Fixture("silent.so"), p); }},
      // Only PRIM_BuildTable: not loaded either.
      {"only_build.so", [](const fs::path& p) { fs::copy_file(Fixture("only_build.so"), p); }},
      {"world_writable.so",
       [](const fs::path& p) {
         fs::copy_file(Fixture("entry_points.so"), p);
         fs::permissions(p, fs::perms(0666));
       }},
      {"link.so", [&outside](const fs::path& p) { fs::create_symlink(outside, p); }},
      // The same file as good.so under a second name.
      {"zz_hard_link.so", [this](const fs::path& p) { fs::create_hard_link(dir_ / "good.so", p); }},
      {"elf32.so", patched(EI_CLASS, {ELFCLASS32})},
      {"big_endian.so", patched(EI_DATA, {ELFDATA2MSB})},
      {"foreign.so", patched(offsetof(Elf64_Ehdr, e_machine), {EM_ARM, 0})},
      {"executable.so", patched(offsetof(Elf64_Ehdr, e_type), {ET_EXEC, 0})},
      {"truncated.so",
       [&good](const fs::path& p) {
         WriteBytes(p, std::vector<uint8_t>(good.begin(), good.begin() + 100));
       }},
      {"x.so",
       [](const fs::path& p) {
         std::mt19937 random(80);
         std::vector<uint8_t> bytes(4096);
         for (uint8_t& b : bytes) b = uint8_t(random());
         WriteBytes(p, bytes);
       }},
      {"folder.so", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Refusal& r : refusals)
    r.make(dir_ / r.name);
  // Names outside [A-Za-z0-9_]+.so are not even looked at: no log line.
  for (const char* name : {"bad-name.so", "libgood.so.1", ".so", "good.SO"})
    Copy("entry_points.so", name);

  // Only what this load adds to the marker counts (the file is shared).
  const size_t marked_before = MarkerText().size();
  int code = -1;
  std::string log;
  EXPECT_EQ(Load(&code, &log), std::vector<std::string>{"good.so"});
  EXPECT_EQ(code, ui::kModuleOk);
  for (const Refusal& r : refusals)
    EXPECT_NE(log.find("/" + std::string(r.name) + " not loaded: "), std::string::npos)
        << r.name << "\n"
        << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), long(std::size(refusals))) << log;
  const std::string marker = MarkerText().substr(marked_before);
  EXPECT_EQ(marker.find("silent"), std::string::npos);
  EXPECT_EQ(marker.find("only_build"), std::string::npos);
  fs::remove(outside);
}

// A library with every entry point runs no code of its own from anywhere
// outside the convention: a name not of the plug-in form, a file others
// may write, a folder below the plug-ins' own. Its initialiser, which
// writes the marker, never runs.
TEST_F(ModuleTrustTest, ALibraryOutsideTheConventionRunsNoCode) {
  for (const char* name : {"entry.dll", "libentry.so.1", "entry-points.so", "entry.SO", "entry"})
    Copy("entry_points.so", name);
  Copy("entry_points.so", "open.so");
  fs::permissions(dir_ / "open.so", fs::perms(0666));
  fs::create_directory(dir_ / "sub");
  fs::copy_file(Fixture("entry_points.so"), dir_ / "sub" / "deep.so");
  const size_t marked_before = MarkerText().size();
  int code = -1;
  EXPECT_TRUE(Load(&code).empty());
  EXPECT_EQ(code, ui::kModuleOk);
  EXPECT_EQ(MarkerText().substr(marked_before), "");
}

TEST_F(ModuleTrustTest, WithoutTheLogSettingRefusalsAreSilent) {
  Copy("silent.so", "silent.so");
  ::testing::internal::CaptureStderr();
  std::vector<ui::TRUSTED_MODULE> modules;
  EXPECT_EQ(ui::testing::LoadTrustedModulesFrom(dir_.string(), kEntryPoints, &modules),
            ui::kModuleOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(modules.empty());
}

// A folder others may change loads nothing at all, with one warning whether
// or not the log is asked for; a missing folder is simply empty.
TEST_F(ModuleTrustTest, AFolderOthersMayChangeLoadsNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another group needs root";
  struct Case {
    const char* what;
    fs::perms mode;
    gid_t group;
  };
  const gid_t other = getegid() + 4242;
  const Case cases[] = {
      {"writable by everyone", fs::perms(0777), getegid()},
      {"writable by another group", fs::perms(0775), other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path inner = dir_ / "inner";
    fs::create_directory(inner);
    fs::copy_file(Fixture("entry_points.so"), inner / "good.so");
    // The untrusted folder may be any one on the way, here the one above.
    ASSERT_EQ(chown(dir_.c_str(), uid_t(-1), c.group), 0);
    fs::permissions(dir_, c.mode);
    ::testing::internal::CaptureStderr();
    std::vector<ui::TRUSTED_MODULE> modules;
    EXPECT_EQ(ui::testing::LoadTrustedModulesFrom(inner.string(), kEntryPoints, &modules),
              ui::kModuleFolderUntrusted);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(modules.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The same folder made safe again loads.
    ASSERT_EQ(chown(dir_.c_str(), uid_t(-1), getegid()), 0);
    fs::permissions(dir_, fs::perms(0755));
    fs::permissions(inner, fs::perms(0755));
    EXPECT_EQ(ui::testing::LoadTrustedModulesFrom(inner.string(), kEntryPoints, &modules),
              ui::kModuleOk);
    EXPECT_EQ(modules.size(), 1u);
    fs::remove_all(inner);
  }
  const fs::path missing = dir_ / "missing";
  std::vector<ui::TRUSTED_MODULE> modules;
  EXPECT_EQ(ui::testing::LoadTrustedModulesFrom(missing.string(), kEntryPoints, &modules),
            ui::kModuleOk);
  EXPECT_TRUE(modules.empty());
}

TEST(ModuleFolderTest, TheProgramsFolderComesFromItsOwnPath) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(fs::path(ui::ProgramModuleFolder("primitives")),
            self.parent_path().parent_path() / "lib/serivox4/primitives");
  // A kind that would leave lib/serivox4/ is refused before anything is read.
  std::vector<ui::TRUSTED_MODULE> modules;
  for (const char* kind : {"", "..", "a/b", "../../tmp"})
    EXPECT_EQ(ui::LoadTrustedModules(kind, kEntryPoints, &modules), ui::kModuleBadName) << kind;
}

// The ELF reader on headers made in the test: each fault is named.
TEST(ModuleImageTest, NamesTheFaultOfEachHeader) {
  const std::vector<uint8_t> good = ReadBytes(Fixture("entry_points.so"));
  ASSERT_EQ(ui::CheckModuleBytes(good, kEntryPoints), ui::kModuleOk);
  const std::array<const char*, 1> other = {"module_fixture_other"};
  EXPECT_EQ(ui::CheckModuleBytes(ReadBytes(Fixture("silent.so")), other), ui::kModuleOk);
  EXPECT_EQ(ui::CheckModuleBytes(ReadBytes(Fixture("silent.so")), kEntryPoints),
            ui::kModuleMissingExport);
  EXPECT_EQ(ui::CheckModuleBytes(ReadBytes(Fixture("only_build.so")), kEntryPoints),
            ui::kModuleMissingExport);

  struct Case {
    const char* what;
    size_t offset;
    std::vector<uint8_t> value;
    int want;
  };
  const Case cases[] = {
      {"not ELF", 1, {'X'}, ui::kModuleNotElf},
      {"32-bit", EI_CLASS, {ELFCLASS32}, ui::kModuleWrongClass},
      {"big-endian", EI_DATA, {ELFDATA2MSB}, ui::kModuleWrongByteOrder},
      {"executable", offsetof(Elf64_Ehdr, e_type), {ET_EXEC, 0}, ui::kModuleNotShared},
      {"foreign machine", offsetof(Elf64_Ehdr, e_machine), {EM_ARM, 0}, ui::kModuleWrongMachine},
      {"section table past the end", offsetof(Elf64_Ehdr, e_shoff),
       {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ui::kModuleDamaged},
      {"no sections", offsetof(Elf64_Ehdr, e_shnum), {0, 0}, ui::kModuleDamaged},
      {"odd section entry size", offsetof(Elf64_Ehdr, e_shentsize), {63, 0}, ui::kModuleDamaged},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    std::copy(c.value.begin(), c.value.end(), bytes.begin() + long(c.offset));
    EXPECT_EQ(ui::CheckModuleBytes(bytes, kEntryPoints), c.want) << c.what;
  }
  for (size_t cut : {size_t(0), size_t(10), size_t(63), size_t(64), good.size() / 2})
    EXPECT_NE(ui::CheckModuleBytes(std::span(good.data(), cut), kEntryPoints), ui::kModuleOk)
        << cut;
}

}  // namespace
