// What the shell's tests share: services of the main frame that record every
// call and stand in for the heavy ones, a main frame that counts the font
// commands instead of carrying them out, and a fixture that keeps the
// desktop's folders, the settings and the open-font registry of one case
// away from the next (and from the user's).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/main_frame_services.h"
#include "model/font.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "model/textfiles.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"
#include "support/scratch_folder.h"

#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace apptest {

// Every step of the frame's start-up and shut-down as a name (with its
// argument where it has one); nothing heavy is done.
class RecordingServices : public MAIN_FRAME_SERVICES {
 public:
  std::vector<std::string> calls;
  int interpreter = 0;
  int typeManager = 0;
  int tablet = 0;
  int autotracer = 0;
  int fontsAdded = 0;  // what AddFontFile answers
  std::string programFolder = SERIVOX_DATA_DIR;

  void Clear() { calls.clear(); }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls)
      n += c == call;
    return n;
  }

  int BindInterpreter() override { return Note("BindInterpreter"), interpreter; }
  void ClearFontInfoPageFlags() override { Note("ClearFontInfoPageFlags"); }
  void SeedRandomGenerator() override { Note("SeedRandomGenerator"); }
  std::unique_ptr<PROGRAM_OPTIONS> CreateOptions() override {
    Note("CreateOptions");
    return std::make_unique<PROGRAM_OPTIONS>();
  }
  void CreateStorageManager() override { Note("CreateStorageManager"); }
  int BindAutotracer() override { return Note("BindAutotracer"), autotracer; }
  int StartTypeManager() override { return Note("StartTypeManager"), typeManager; }
  int ProbeTablet() override { return Note("ProbeTablet"), tablet; }
  void InitSmoothRasterizer() override { Note("InitSmoothRasterizer"); }
  uint32_t RegisterClipboardFormat(const char* name) override {
    Note(std::string("RegisterClipboardFormat ") + name);
    return 0xC000;
  }
  std::string ProgramFolder() override { return Note("ProgramFolder"), programFolder; }
  int AddFontFile(const std::string& path) override {
    return Note("AddFontFile " + Last(path)), fontsAdded;
  }
  void ScanEncodings() override { Note("ScanEncodings"); }
  void LoadCodepages() override { Note("LoadCodepages"); }
  void LoadUnicodeRanges(const std::string& path) override {
    rangesPath = path;
    Note("LoadUnicodeRanges");
  }
  bool LoadTemplateFile() override { return Note("LoadTemplateFile"), false; }
  void BuildActionRegistry() override { Note("BuildActionRegistry"); }
  void LoadOptions(PROGRAM_OPTIONS& options) override {
    Note("LoadOptions");
    options.Load(AppProfile());
  }
  void LoadPrimitivePlugins(const std::string&) override { Note("LoadPrimitivePlugins"); }
  void BuildPSKeywordIndex() override { Note("BuildPSKeywordIndex"); }
  void CreateNameTables() override { Note("CreateNameTables"); }
  bool FileExists(const std::string& path) override {
    return MAIN_FRAME_SERVICES::FileExists(path);
  }
  void LoadNameTable(const std::string& name) override { Note("LoadNameTable " + name); }
  void LoadAliasTable(const std::string& name) override { Note("LoadAliasTable " + name); }
  void LoadOpenTypeTags(const std::string& path) override {
    Note("LoadOpenTypeTags " + Last(path));
  }
  void CreateDrawResources() override { Note("CreateDrawResources"); }
  int StartInterpreter() override { return Note("StartInterpreter"), 1; }

  void CreateProgress(ui::Window*) override { Note("CreateProgress"); }
  void OpenTabletContext(ui::Window*) override { Note("OpenTabletContext"); }
  void RegistryPeriodic() override { ++periodic; }

  void ReleaseTypeManager() override { Note("ReleaseTypeManager"); }
  void UnloadTablet() override { Note("UnloadTablet"); }
  void DeleteSharedTables() override { Note("DeleteSharedTables"); }
  void FreeCodepages() override { Note("FreeCodepages"); }
  void RemoveFontFile(const std::string& path) override { Note("RemoveFontFile " + Last(path)); }
  void DestroyProgress() override { Note("DestroyProgress"); }
  void StopInterpreter() override { Note("StopInterpreter"); }
  void FreeTransformProgram() override { Note("FreeTransformProgram"); }
  void DeleteStorageManager() override { Note("DeleteStorageManager"); }
  void FreeActionRegistry() override { Note("FreeActionRegistry"); }
  void FreeSmoothRasterizer() override { Note("FreeSmoothRasterizer"); }

  std::string rangesPath;
  int periodic = 0;

 private:
  void Note(const std::string& call) { calls.push_back(call); }
  static std::string Last(const std::string& path) {
    return std::filesystem::path(path).filename().string();
  }
};

// A main frame whose font commands are counted, not carried out. Closing a
// font takes it out of the registry unless `cancelCloseAt` names the call
// (1 the first) that answers Cancel. The events whose first system macro the
// frame asks for are noted (and the macro runs as in the program).
class CountingFrame : public FMAIN {
 public:
  struct Open {
    std::string path;
    int flags;
    bool frameVisible;
  };
  std::vector<Open> opened;
  int fileOpens = 0;
  std::vector<int32_t> saved, savedAs, generated;
  std::vector<std::pair<int32_t, bool>> closed;
  int cancelCloseAt = 0;
  bool failCreate = false;
  int openAnswer = 1;  // what OpenFontFile answers
  std::vector<int> firstMacroEvents;

  int OpenFontFile(const std::string& path, int flags) override {
    opened.push_back({path, flags, IsVisible()});
    return openAnswer;
  }
  void FileOpen() override { ++fileOpens; }
  bool SaveFont(int32_t index) override { return saved.push_back(index), false; }
  bool SaveFontAs(int32_t index) override { return savedAs.push_back(index), false; }
  bool GenerateFont(int32_t index) override { return generated.push_back(index), false; }
  void RunFirstSystemMacro(int event) override {
    firstMacroEvents.push_back(event);
    FMAIN::RunFirstSystemMacro(event);
  }
  int CloseFont(int32_t index, bool destroyWindow) override {
    closed.push_back({index, destroyWindow});
    if (int(closed.size()) == cancelCloseAt) return 0;
    if (index >= 0 && index < g_FontRegistry.Count()) g_FontRegistry.RemoveFont(index);
    return 1;
  }

 protected:
  int OnCreate() override { return failCreate ? -1 : FMAIN::OnCreate(); }
};

// An empty font of `glyphs` glyphs added to the program's registry; its index.
inline int32_t AddEmptyFont(const char* name, int glyphs = 0) {
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.full_name, name);
  // Empty slots count as glyphs.
  if (glyphs > 0) font->glyphs[glyphs - 1] = nullptr;
  return g_FontRegistry.AddFont(std::move(font), nullptr);
}

// A case of its own: the desktop's folders in a scratch folder, the settings
// sections the shell writes emptied before and after, the platform reset and
// the registry emptied after.
class AppCase : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "SERIVOX_DATA_DIR"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
    // The user's copies of the program's files (name tables among them) are
    // the case's own too, whoever runs the tests.
    setenv("SERIVOX_DATA_DIR", (dir_ / "share" / "serivox").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ui::testing::ResetPlatform();
    ForgetSettings();
    programFolder_ = g_ProgramFolder;
  }
  void TearDown() override {
    ui::testing::ResetPlatform();
    while (g_FontRegistry.Count() > 0)
      g_FontRegistry.RemoveFont(g_FontRegistry.Count() - 1);
    g_FontRegistry.current = -1;
    ForgetSettings();
    g_ProgramFolder = programFolder_;
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    ScratchFolderTest::TearDown();
  }
  static void ForgetSettings() {
    SettingsStore& store = AppProfile();
    for (const char* section :
         {"General", "Options", "Settings", "Recent File List", "Directories"})
      store.RemoveSectionTree(section);
    store.Flush();
  }
  // The settings file as another program would read it now.
  static SettingsStore SettingsFile() { return SettingsStore(AppProfile().Path()); }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::string programFolder_;
};

}  // namespace apptest
