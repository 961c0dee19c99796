// The outside libraries: the autotracer, taken only from the program's
// module folder (never from a path in the settings), with its request as the
// library sees it, byte for byte, and its result drawn into a glyph and
// handed back; and those the user names in the settings: the type manager's
// start, calls and finish; the tablet driver bound on first use and again
// after its unload; and nothing at all without a setting or with a file
// others may change. The libraries are the stand-ins built beside this
// program, copied into a temporary folder of each case.
#include "app/outside_bindings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "app/library_fixtures/fake_libraries.h"
#include "app/main_frame_services.h"
#include "appkit/autotracer.h"
#include "appkit/tablet_binding.h"
#include "appkit/type_manager.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/child_process_testing.h"
#include "platform/module_trust.h"
#include "platform/module_trust_testing.h"
#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

// The setting that once named the autotracer's library; an old settings
// file may still hold it, and it must do nothing.
constexpr const char* kOutsideOldTracerValue = "Autotracer";

class OutsideBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetSettings();
    RemoveOutsideBindings();
    dir_ = fs::temp_directory_path() /
           ("sxoutside-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    dir_ = fs::canonical(dir_);  // the log names a file by its real path
  }
  void TearDown() override {
    RemoveOutsideBindings();
    ForgetSettings();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void ForgetSettings() {
    for (const char* value :
         {kOutsideOldTracerValue, kTypeManagerLibraryValue, kTabletLibraryValue})
      AppProfile().Remove(kLibrariesSection, value);
  }

  // A fresh copy of a stand-in (a file never loaded before), with `mode`.
  std::string Place(const char* fixture, fs::perms mode = fs::perms(0755)) {
    const fs::path path = dir_ / fixture;
    fs::copy_file(fs::path(SERIVOX_LIBRARY_FIXTURES) / fixture, path);
    fs::permissions(path, mode);
    return path.string();
  }

  static void Configure(const char* value, const std::string& path) {
    AppProfile().WriteString(kLibrariesSection, value, path);
  }

  // A stand-in's record of its calls, through its getter (the file answers
  // the load made before, when there was one).
  template <class Getter>
  static auto StateOf(const std::string& path, const char* getter) {
    ui::TRUSTED_MODULE module;
    EXPECT_EQ(ui::LoadConfiguredModule(path, {}, ui::ModuleSymbols::kLocal, &module),
              ui::kModuleOk);
    const auto get = reinterpret_cast<Getter>(ui::ModuleExport(module, getter));
    EXPECT_NE(get, nullptr) << getter;
    return get != nullptr ? get() : nullptr;
  }

  fs::path dir_;
};

long OutsideLogLines(const std::string& log) {
  return std::count(log.begin(), log.end(), '\n');
}

// ---- the autotracer ----

// Set in the copy of this program that the installed-tracer case starts.
constexpr const char* kOutsideTracerChild = "SERIVOX_TEST_INSTALLED_TRACER";

// A tracer named in the settings is never loaded, not even a trusted file
// exporting everything a tracer needs: nothing is bound and nothing is said.
// (This program's own module folder holds no tracer.)
TEST_F(OutsideBindingsTest, ATracerNamedInTheSettingsIsNeverLoaded) {
  Configure(kOutsideOldTracerValue, Place("fake_tracer.so"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BindAutotracer(), 0);
  EXPECT_EQ(MAIN_FRAME_SERVICES().BindAutotracer(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_Autotracer, nullptr);
}

// What the copy checks with trace.so in its module folder: the tracer is
// bound, Trace gets the request byte for byte and Release hands the result
// back; the binding is dropped and made again.
void CheckInstalledTracer(const std::string& library,
                          FAKE_TRACER_STATE* (*state_of)(const std::string&)) {
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(BindAutotracer(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(g_Autotracer, nullptr);
  FAKE_TRACER_STATE* state = state_of(library);
  ASSERT_NE(state, nullptr);

  struct Case {
    int32_t curves;
    uint32_t sent;
  };
  for (const Case c : {Case{1, 3}, Case{0, 1}, Case{5, 3}}) {
    SCOPED_TRACE(c.curves);
    PROGRAM_OPTIONS options;
    options.TracerTolerance = 0x01020304;
    options.TracerCurveFit = 2.5;
    options.TracerStraightenAngle = -7;
    options.TracerCurves = c.curves;
    options.TracerExtremePoints = 9;
    SXIC_BITMAP bitmap{};
    TRACEREQUEST request = MakeTraceRequest(options, &bitmap);

    uint8_t want[48] = {};
    auto put = [&want](size_t at, uint64_t value, size_t bytes) {
      for (size_t i = 0; i < bytes; ++i)
        want[at + i] = uint8_t(value >> (8 * i));
    };
    put(0, 0x01020304, 4);
    put(4, std::bit_cast<uint32_t>(2.5f), 4);
    put(8, uint32_t(-7), 4);
    put(12, c.sent, 4);
    put(16, 9, 4);
    put(20, std::bit_cast<uint32_t>(1.0f), 4);
    // 24 reserved and 28 padding: 0; 32 the result: null on the call.
    put(40, uint64_t(reinterpret_cast<uintptr_t>(&bitmap)), 8);

    ASSERT_EQ(g_Autotracer->Trace(&request), 0);
    std::string wrong;
    for (size_t i = 0; i < sizeof want; ++i)
      if (state->request[i] != want[i])
        wrong += " " + std::to_string(i) + ":" + std::to_string(state->request[i]) +
                 "!=" + std::to_string(want[i]);
    EXPECT_EQ(wrong, "") << "offsets where the bytes differ";

    // The library's answer, in its own layout, becomes a contour.
    ASSERT_NE(request.result, nullptr);
    GLYPH glyph;
    EXPECT_EQ(AppendTracedContour(glyph, *static_cast<const TRACE_RESULT*>(request.result),
                                  TRACE_BOX{100, 0, 110, 10}, 11, 11),
              3);
    ASSERT_EQ(glyph.NodeCount(), 3);
    EXPECT_EQ(glyph.GetNode(2)->header, nCURVE);
    EXPECT_EQ(glyph.GetNode(2)->Point(1, 0, 1).x, 112);
    const int releases = state->releases;
    g_Autotracer->Release(request.result);
    EXPECT_EQ(state->releases, releases + 1);
    EXPECT_EQ(state->released, request.result);
  }
  EXPECT_EQ(state->calls, 3);

  RemoveOutsideBindings();
  EXPECT_EQ(g_Autotracer, nullptr);
  EXPECT_EQ(BindAutotracer(), 1);
  EXPECT_NE(g_Autotracer, nullptr);
}

// The program finds its modules beside its executable's real path, so the
// case lays out a program of its own (this test program linked in as bin/,
// the stand-in as lib/serivox4/tracer/trace.so) and runs that copy on this
// very case, with a path in the settings naming another library.
TEST_F(OutsideBindingsTest, AnInstalledTracerIsBoundAndGetsTheRequestByteForByte) {
  if (std::getenv(kOutsideTracerChild) != nullptr) {
    Configure(kOutsideOldTracerValue, Place("fake_tablet.so"));
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path library =
        program.parent_path().parent_path() / "lib/serivox4" / kTracerModuleKind /
        kTracerModuleName;
    CheckInstalledTracer(library.string(), [](const std::string& path) {
      return StateOf<FakeTracerStateGetter>(path, "FakeTracerState");
    });
    return;
  }
  // Beside this program, not in the temporary folder: every folder above
  // the module folder must be closed to other users.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path root =
      self.parent_path() /
      ("installed-tracer-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
  struct RemoveLayout {
    fs::path root;
    ~RemoveLayout() {
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  } remove{root};
  const fs::path modules = root / "lib/serivox4" / kTracerModuleKind;
  fs::create_directories(root / "bin");
  fs::create_directories(modules);
  if (!ui::testing::ModuleFolderTrusted(modules.string()))
    GTEST_SKIP() << "the build tree lies in a folder others may write: " << modules;
  const fs::path program = root / "bin" / self.filename();
  std::error_code linked;
  fs::create_hard_link(self, program, linked);
  if (linked) fs::copy_file(self, program);
  fs::copy_file(fs::path(SERIVOX_LIBRARY_FIXTURES) / "fake_tracer.so",
                modules / kTracerModuleName);
  fs::permissions(modules / kTracerModuleName, fs::perms(0755));

  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  ui::testing::ChildProcess child;
  child.Start({"env", std::string(kOutsideTracerChild) + "=1", program.string(),
               "--gtest_filter=" + std::string(test->test_suite_name()) + "." + test->name()});
  const ui::testing::ChildResult result = child.Wait();
  const std::string output(result.output.begin(), result.output.end());
  EXPECT_EQ(result.exitCode, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// ---- the type manager ----

TEST_F(OutsideBindingsTest, WithoutATypeManagerEveryCallAnswersAbsent) {
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    if (installed) InstallTypeManagerBinding();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(TypeManagerAvailable(), 0);
    EXPECT_EQ(TypeManagerStartup(), 0);
    EXPECT_EQ(TypeManagerAddFont(4, "F", 256, "/a.pfm", "/a.pfb"), kTypeManagerNotStarted);
    EXPECT_EQ(TypeManagerRemoveFont(4, "F", 0), kTypeManagerNotStarted);
    EXPECT_EQ(TypeManagerFinish(), kTypeManagerNotStarted);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_EQ(MAIN_FRAME_SERVICES().StartTypeManager(), 0);
}

// Start (twice: bound once), the calls passed through with their arguments,
// the release that only a set flag makes a finish, and a start again.
TEST_F(OutsideBindingsTest, TheTypeManagerStartsOncePassesCallsThroughAndFinishes) {
  const std::string path = Place("fake_type_manager.so");
  Configure(kTypeManagerLibraryValue, path);
  InstallTypeManagerBinding();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(TypeManagerAvailable(), 1);
  EXPECT_EQ(TypeManagerStartup(), 1);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(OutsideLogLines(log), 1) << log;
  FAKE_TYPE_MANAGER_STATE* state =
      StateOf<FakeTypeManagerStateGetter>(path, "FakeTypeManagerState");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->checks, 1);

  EXPECT_EQ(TypeManagerAddFont(4, "SxPreview", 256, "/t/preview.pfm", "/t/preview.pfb"), 0);
  EXPECT_EQ(state->adds, 1);
  EXPECT_STREQ(state->name, "SxPreview");
  EXPECT_EQ(state->flags, 256u);
  EXPECT_STREQ(state->metricsPath, "/t/preview.pfm");
  EXPECT_STREQ(state->fontPath, "/t/preview.pfb");
  EXPECT_EQ(TypeManagerRemoveFont(4, "SxGone", 0), 0);
  EXPECT_EQ(state->removes, 1);
  EXPECT_STREQ(state->name, "SxGone");
  EXPECT_EQ(state->flags, 0u);

  PROGRAM_OPTIONS options;
  PROGRAM_OPTIONS* const before = g_Options;
  g_Options = &options;
  TypeManagerRelease();  // the flag is not set: still started
  EXPECT_EQ(state->finishes, 0);
  EXPECT_EQ(TypeManagerRemoveFont(4, "SxGone", 0), 0);
  options.AtmPresent = 1;
  TypeManagerRelease();
  g_Options = before;
  EXPECT_EQ(state->finishes, 1);
  EXPECT_EQ(TypeManagerAddFont(4, "SxPreview", 256, "/p", "/f"), kTypeManagerNotStarted);
  EXPECT_EQ(TypeManagerFinish(), kTypeManagerNotStarted);
  EXPECT_EQ(state->finishes, 1);

  EXPECT_EQ(TypeManagerStartup(), 1);
  EXPECT_EQ(state->checks, 2);
  EXPECT_EQ(TypeManagerFinish(), kFakeTypeManagerFinishAnswer);
}

TEST_F(OutsideBindingsTest, AMissingTypeManagerEntryAnswersMissing) {
  const std::string path = Place("fake_type_manager_no_add.so");
  Configure(kTypeManagerLibraryValue, path);
  InstallTypeManagerBinding();
  ASSERT_EQ(TypeManagerStartup(), 1);
  EXPECT_EQ(TypeManagerAddFont(4, "F", 256, "/a.pfm", "/a.pfb"), kTypeManagerMissingEntry);
  EXPECT_EQ(TypeManagerRemoveFont(4, "F", 0), 0);
  EXPECT_EQ(TypeManagerFinish(), kFakeTypeManagerFinishAnswer);
}

// A library whose check answers 0, or one without the check entry (another
// library's file), does not start, and keeps nothing bound.
TEST_F(OutsideBindingsTest, ATypeManagerThatDoesNotAnswerIsLetGo) {
  const std::string path = Place("fake_type_manager.so");
  FAKE_TYPE_MANAGER_STATE* state =
      StateOf<FakeTypeManagerStateGetter>(path, "FakeTypeManagerState");
  ASSERT_NE(state, nullptr);
  state->answer = 0;
  InstallTypeManagerBinding();
  for (const std::string& library : {path, Place("fake_tablet.so")}) {
    SCOPED_TRACE(library);
    Configure(kTypeManagerLibraryValue, library);
    EXPECT_EQ(TypeManagerStartup(), 0);
    EXPECT_EQ(TypeManagerAddFont(4, "F", 256, "/a.pfm", "/a.pfb"), kTypeManagerNotStarted);
    EXPECT_EQ(TypeManagerFinish(), kTypeManagerNotStarted);
  }
  EXPECT_EQ(state->checks, 1);
  EXPECT_EQ(state->finishes, 1);  // the failed start's own finish
}

// ---- the tablet driver ----

TEST_F(OutsideBindingsTest, WithoutATabletDriverEveryCallAnswersZero) {
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    if (installed) InstallTabletBinding();
    uint32_t packet[5] = {};
    EXPECT_EQ(WintabInfo(0, 0, nullptr), 0u);
    EXPECT_EQ(WintabOpen(nullptr, nullptr, 1), 0);
    EXPECT_EQ(WintabPacket(kFakeTabletContext, 1, packet), 0);
    WintabUnload();
  }
}

// One load for the three functions; the unload lets every function go (a
// call without the setting then finds nothing), and a later call binds
// again to the same load.
TEST_F(OutsideBindingsTest, TheTabletBindsOnFirstUseAndAgainAfterItsUnload) {
  const std::string path = Place("fake_tablet.so");
  Configure(kTabletLibraryValue, path);
  InstallTabletBinding();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WintabInfo(0, 0, nullptr), kFakeTabletInfo);
  EXPECT_EQ(WintabOpen(nullptr, nullptr, 1), kFakeTabletContext);
  uint32_t packet[5] = {};
  EXPECT_EQ(WintabPacket(kFakeTabletContext, 7, packet), 1);
  EXPECT_EQ(WintabInfo(1, 0, nullptr), kFakeTabletInfo);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(packet[4], kFakeTabletPressure);
  EXPECT_EQ(OutsideLogLines(log), 1) << log;

  WintabUnload();
  AppProfile().Remove(kLibrariesSection, kTabletLibraryValue);
  EXPECT_EQ(WintabInfo(0, 0, nullptr), 0u);
  EXPECT_EQ(WintabOpen(nullptr, nullptr, 1), 0);

  Configure(kTabletLibraryValue, path);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WintabInfo(0, 0, nullptr), kFakeTabletInfo);
  log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("in use"), std::string::npos) << log;
  FAKE_TABLET_STATE* state = StateOf<FakeTabletStateGetter>(path, "FakeTabletState");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->infos, 3);
  EXPECT_EQ(state->opens, 1);
  EXPECT_EQ(state->packets, 1);
}

}  // namespace
