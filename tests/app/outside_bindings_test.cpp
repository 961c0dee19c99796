// The outside libraries the user names in the settings: the autotracer's
// request as the library sees it, byte for byte, and its result drawn into a
// glyph; the type manager's start, calls and finish; the tablet driver bound
// on first use and again after its unload; and nothing at all without a
// setting or with a file others may change. The libraries are the stand-ins
// built beside this program, copied into a temporary folder of each case.
#include "app/outside_bindings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "app/library_fixtures/fake_libraries.h"
#include "app/main_frame_services.h"
#include "appkit/autotracer.h"
#include "appkit/tablet_binding.h"
#include "appkit/type_manager.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/module_trust.h"
#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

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
         {kAutotracerLibraryValue, kTypeManagerLibraryValue, kTabletLibraryValue})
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

TEST_F(OutsideBindingsTest, TheTracerReceivesTheRequestByteForByte) {
  const std::string path = Place("fake_tracer.so");
  Configure(kAutotracerLibraryValue, path);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(BindAutotracer(), 1);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "serivox: library " + path + " loaded\n");
  ASSERT_NE(g_Autotracer, nullptr);
  FAKE_TRACER_STATE* state = StateOf<FakeTracerStateGetter>(path, "FakeTracerState");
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
  }
  EXPECT_EQ(state->calls, 3);
}

// No tracer is bound without a setting (and nothing is said), nor from a
// file others may change or a path that is not absolute (with one line);
// a binding made before is dropped.
TEST_F(OutsideBindingsTest, NoTracerWithoutASettingOrFromAnUntrustedFile) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MAIN_FRAME_SERVICES().BindAutotracer(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_Autotracer, nullptr);

  Configure(kAutotracerLibraryValue, Place("fake_tracer.so"));
  ASSERT_EQ(BindAutotracer(), 1);
  const fs::path writable = dir_ / "writable";
  fs::create_directory(writable);
  fs::copy_file(fs::path(SERIVOX_LIBRARY_FIXTURES) / "fake_tracer.so", writable / "t.so");
  fs::permissions(writable / "t.so", fs::perms(0775));
  for (const std::string& path : {(writable / "t.so").string(), std::string("fake_tracer.so")}) {
    SCOPED_TRACE(path);
    Configure(kAutotracerLibraryValue, path);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(BindAutotracer(), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_Autotracer, nullptr);
    EXPECT_EQ(OutsideLogLines(log), 1) << log;
    EXPECT_NE(log.find(path + " not loaded"), std::string::npos) << log;
  }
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
