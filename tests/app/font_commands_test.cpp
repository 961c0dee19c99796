// Opening, saving, generating and closing fonts as the main frame's commands
// do it: a fake main frame (an MDI frame with a window per font), the real
// registry on fonts in a scratch folder, the real message dialogs answered
// by a script, the file dialogs answered through the platform's hook, and
// writes made to fail by a limit on the size of written files.
#include "app/font_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_registry_frame.h"
#include "appkit/message_dialog.h"
#include "appkit/shared_dialogs.h"
#include "appkit/wmx_messages.h"
#include "formats/vfb.h"
#include "message_script.h"
#include "model/font.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "registry/workspace.h"
#include "settings/settings_store.h"
#include "support/registry_files.h"
#include "support/scratch_folder.h"
#include "support/t1_fixtures.h"

namespace {

namespace fs = std::filesystem;
using apptest::MessageScript;
using fixtures::FileSizeLimit;
using fixtures::FolderNames;
using fixtures::ReadBytes;
using fixtures::WriteBytes;

// Path of an installed system font. The test that uses it copies it into the scratch folder first,
// and that copy throws when the font is not installed.
constexpr const char kNimbus[] = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
// Ends in a newline because the reason is appended directly, so prefix and reason together make
// the whole message text.
constexpr const char kImportFailed[] = "ERROR! Import failed for the following reason:\n";

// ---------------------------------------------------------------------------
// The fake main frame.

class FontChild : public ui::MDIChildWindow {
 public:
  // The font this window stands for, -1 until FakeHost::OpenFontWindow sets it.
  // FakeHost::FindFontWindow searches by this number, so it has to follow the registry when fonts
  // before it are closed.
  int32_t index = -1;
  std::vector<std::pair<intptr_t, intptr_t>> closeNotices;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // wParam is the index of the font being closed. A window of a later font moves down by one, as
    // the fonts in the registry do: with index 1, a notice for 0 leaves 0. A window whose index
    // equals wParam keeps its number.
    if (message == WMX_CLOSEFONT) {
      closeNotices.emplace_back(intptr_t(wParam), intptr_t(lParam));
      if (index > int32_t(wParam)) --index;
      return 0;
    }
    return ui::MDIChildWindow::WindowProc(message, wParam, lParam);
  }
};

class Frame : public ui::MDIFrameWindow {
 public:
  // Captured messages in order of arrival, each as {message, {wParam, lParam}}, a shape that
  // compares directly with a list of FontCommands::Message values.
  std::vector<std::pair<uint32_t, std::pair<intptr_t, intptr_t>>> messages;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // These two messages are recorded and end here. Everything else goes to the base class, which
    // the MDI behaviour the tests rely on needs, such as activating and minimizing child windows.
    if (message == WMX_REQUEST || message == WMX_UPDATEFONT) {
      messages.push_back({message, {intptr_t(wParam), intptr_t(lParam)}});
      return 0;
    }
    return ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
};

// Stands in for the main frame towards FONT_COMMANDS. Most calls leave a short string in one
// shared log, so a test can compare which calls came and in what order across panel, windows and
// macros. FrameWindow and FindFontWindow are plain lookups and leave no entry.
class FakeHost : public FONT_COMMAND_HOST {
 public:
  explicit FakeHost(Frame& frame) : frame_(frame) {}
  ~FakeHost() override {
    // children also holds windows that a close or a test has already destroyed, so each is checked
    // before it is destroyed. The frame must still exist here, which is why TearDown resets the
    // host before it destroys the frame.
    for (auto& child : children)
      if (ui::IsWindow(child.get())) child->Destroy();
  }

  ui::Window* FrameWindow() override { return &frame_; }
  ui::Window* FindFontWindow(int32_t index) override {
    // The objects of destroyed windows stay in children with their old index, so without the
    // IsWindow check a closed window could be returned in place of a live one with the same
    // number.
    for (auto& child : children)
      if (ui::IsWindow(child.get()) && child->index == index) return child.get();
    return nullptr;
  }
  void OpenFontWindow(int32_t index) override {
    // Logged before the window is created, so the entry is there even when CreateChild fails.
    // Windows are kept in the order they were opened: children[0] is the first one opened,
    // whatever its font index is.
    log.push_back("window " + std::to_string(index));
    auto child = std::make_unique<FontChild>();
    child->index = index;
    EXPECT_TRUE(child->CreateChild(&frame_, "font " + std::to_string(index)));
    children.push_back(std::move(child));
  }
  void AddToFontsPanel(int32_t index) override { log.push_back("panel+ " + std::to_string(index)); }
  void SyncFontsPanel() override { log.push_back("sync"); }
  void RemoveFromFontsPanel(int32_t index) override {
    log.push_back("panel- " + std::to_string(index));
  }
  void RunFirstSystemMacro(int event) override {
    log.push_back("macro " + std::to_string(event));
    // The hook runs while the command is still at work, which lets a test see the registry as a
    // macro would see it, for example which font is current at that moment.
    if (onMacro) onMacro(event);
  }
  int32_t FontWindowEncodingSlot(int32_t index) override {
    // The reply is fixed at -1. The log entry is what the tests use: after a save they expect it
    // right behind "macro 3".
    log.push_back("slot " + std::to_string(index));
    return -1;
  }

  // Returns the log and empties it, so the next expectation covers only the calls made since.
  // Tests also call it without using the result, to drop the entries of their preparation.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  std::vector<std::string> log;
  std::vector<std::unique_ptr<FontChild>> children;
  std::function<void(int event)> onMacro;

 private:
  Frame& frame_;
};

// ---------------------------------------------------------------------------

std::unique_ptr<FONT> NamedFont(const char* name) {
  auto font = fixtures::MakeT1Font();
  SetString(&font->info.font_name, name);
  return font;
}

std::string NativeBytes(FONT& font) {
  SAVESTREAM out(2);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in a
  // function that returns a string.
  EXPECT_EQ(out.WriteFont(&font, nullptr), 1);
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// The name stored in a native file.
std::string StoredName(const fs::path& path) {
  FONTREGISTRY registry;
  // Zeroed at the start, so if nothing is written into it the result is an empty string and the
  // comparison in the test fails, instead of reading uninitialized memory.
  char name[600] = {};
  registry.ReadFontName(path.c_str(), name, int(sizeof name));
  return name;
}

// Each test gets a fresh frame, host, registry and command object over an empty scratch folder.
// Message boxes are answered from script_, file dialogs from fileAnswers_, and both keep what was
// shown so tests can check it afterwards.
class FontCommands : public fixtures::ScratchFolderTest {
 protected:
  // A small Type 1 font file, written once for the suite.
  static void SetUpTestSuite() {
    fixtures::T1ProgramFolderScope data;
    // The process number in the name keeps test processes running at the same time out of each
    // other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("serivox-fc-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
      FONTREGISTRY registry;
      // The message script is installed only in SetUp, which runs later, so no scripted answers
      // exist at this point.
      registry.interactive = 0;
      const int32_t index = registry.AddFont(fixtures::MakeT1Font(), nullptr);
      const fs::path pfb = folder / "small.pfb";
      ASSERT_EQ(registry.SaveFontAs(index, pfb.c_str(), 0), kSaveDone);
      // The bytes stay in memory, so the folder can be removed below and each test can write them
      // under the names it needs.
      pfb_ = new std::string(ReadBytes(pfb));
    }
    fs::remove_all(folder);
  }
  static void TearDownTestSuite() {
    delete pfb_;
    pfb_ = nullptr;
  }

  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Expected paths are compared as strings. The test that opens a relative name gets its folder
    // from the working directory, which the system reports with symbolic links resolved, so dir_
    // must be in that form too.
    dir_ = fs::canonical(dir_);
    // The reset comes before the clock, the dialog units and the file dialog answerer are set, so
    // that it cannot undo them.
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    ui::testing::SetDialogBaseUnits({6, 13});
    script_.Install();
    ASSERT_TRUE(frame_.CreateFrame("Frame", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                   ui::Rect{50, 50, 850, 650}));
    frame_.SetActive();
    ui::SetMainWindow(&frame_);
    // The previous registry frame and the Backup option are process-wide state. Both are kept here
    // and put back in TearDown, so a test that changes them does not affect the next one.
    before_ = SetRegistryFrame(&registryFrame_);
    backup_ = g_Options->Backup;
    ui::testing::SetFileDialogAnswerer([this](const ui::testing::FileDialogRequest& request) {
      // Each request is recorded even when no answer is queued. With an empty queue the default
      // answer goes back, the same value CancelFile queues, so an unexpected file dialog acts as
      // cancelled and still shows up in requests_.
      requests_.push_back(request);
      ui::testing::FileDialogAnswer answer;
      if (!fileAnswers_.empty()) {
        answer = fileAnswers_.front();
        fileAnswers_.pop_front();
      }
      return answer;
    });
  }
  void TearDown() override {
    // The order follows who uses whom: the commands were built on the host and the registry, and
    // the host refers to the frame and destroys its windows. Each is released before the things it
    // depends on.
    commands_.reset();
    host_.reset();
    registry_.reset();
    g_Options->Backup = backup_;
    SetRegistryFrame(before_);
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&frame_)) frame_.Destroy();
    ui::testing::ResetPlatform();
    // Opening and saving can store the last folder in the profile. Both entries are removed so the
    // next test does not start from a scratch folder that no longer exists.
    for (const char* kind : {"FontOpen", "FontSave"})
      AppProfile().Remove("Directories", kind);
    AppProfile().Flush();
    ScratchFolderTest::TearDown();
  }

  // Fonts added to the registry as if opened from `path`.
  int32_t Add(std::unique_ptr<FONT> font, const fs::path& path) {
    // The path is kept twice, in the font's own file_name and in the registry entry. Tests that
    // change it later set both for the same reason. An empty path sets neither, as for a font that
    // has never been saved.
    if (!path.empty()) SetString(&font->file_name, path.c_str());
    return registry_->AddFont(std::move(font), path.empty() ? nullptr : path.c_str());
  }
  FONT& FontAt(int32_t index) { return *registry_->GetFont(index); }
  // A native file of the font on the disk, and the font opened from it.
  int32_t OpenNative(const char* name, const fs::path& path) {
    auto font = NamedFont(name);
    WriteBytes(path, NativeBytes(*font));
    int32_t index = -1;
    EXPECT_EQ(registry_->OpenFont(path.c_str(), &index), kOpenDone);
    // A newly opened font goes to the end of the registry, so the last index is the one just
    // opened.
    return registry_->Count() - 1;
  }
  // Answers are used first in, first out, one for each dialog. filterIndex picks the file type in
  // the dialog's list, which GenerateFont uses to choose the format to write.
  void AnswerFile(const fs::path& path, int filterIndex = 0) {
    ui::testing::FileDialogAnswer answer;
    answer.code = ui::dlgid::kOk;
    answer.paths = {path.string()};
    answer.filterIndex = filterIndex;
    fileAnswers_.push_back(answer);
  }
  void CancelFile() { fileAnswers_.push_back({}); }
  std::vector<std::pair<uint32_t, std::pair<intptr_t, intptr_t>>> FrameMessages() {
    auto out = frame_.messages;
    frame_.messages.clear();
    return out;
  }
  // Builds one entry in the shape Frame::messages holds, so expected lists can be written inline.
  static std::pair<uint32_t, std::pair<intptr_t, intptr_t>> Message(uint32_t m, intptr_t w,
                                                                    intptr_t l) {
    return {m, {w, l}};
  }

  // Static because it is made once in SetUpTestSuite and shared by the tests, which only read it.
  static std::string* pfb_;
  ui::Application app_;
  Frame frame_;
  APP_REGISTRY_FRAME registryFrame_;
  REGISTRY_FRAME* before_ = nullptr;
  int32_t backup_ = 1;
  // Members are initialized in the order they are declared, so this order must stay: the host
  // takes frame_, and the commands take *host_ and *registry_, which have to exist by then.
  std::unique_ptr<FONTREGISTRY> registry_ = std::make_unique<FONTREGISTRY>();
  std::unique_ptr<FakeHost> host_ = std::make_unique<FakeHost>(frame_);
  std::unique_ptr<FONT_COMMANDS> commands_ = std::make_unique<FONT_COMMANDS>(*host_, *registry_);
  std::deque<ui::testing::FileDialogAnswer> fileAnswers_;
  // Not cleared between steps of a test, so requests_[0] is the first file dialog since SetUp.
  std::vector<ui::testing::FileDialogRequest> requests_;
  MessageScript script_;
};

std::string* FontCommands::pfb_ = nullptr;

// ---------------------------------------------------------------------------
// Opening.

TEST(FontOpenMessages, EveryResultShowsTheRegistrysReasonInsideTheImportMessage) {
  struct Case {
    int result;
    const char* reason;  // empty: nothing is shown
  };
  // Codes -20 and -1 have no text of their own and share the unclear reason. For -64 and -65 the
  // whole message is empty, without even the import prefix, which stands for showing nothing.
  const Case cases[] = {
      {-10, "Font file does not exist or is corrupted or is not accessible."},
      {-11,
       "Serivox Font File is corrupted and cannot be opened. Use backup copy of the font file."},
      {-12,
       "Type 1 font file is corrupted and cannot be opened in Serivox. It may be not a valid Type "
       "1 font file."},
      {-13,
       "CID font file is corrupted and cannot be opened in Serivox. It may be not a valid CID font "
       "file."},
      {-14,
       "TrueType font file is corrupted and cannot be opened in Serivox. It may be not a valid "
       "TrueType font file."},
      {-15,
       "This Multiple Master font contains intermediate masters that are not supported by this "
       "release of Serivox."},
      {-16, "Serivox cannot open CID-keyed fonts"},
      {-32, "Serivox cannot open files of this type."},
      {-20, "The reason is not clear."},
      {-1, "The reason is not clear."},
      {-64, ""},
      {-65, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // *c.reason tests the first character, so an empty reason expects an empty string and not the
    // prefix alone.
    const std::string expected = *c.reason ? std::string(kImportFailed) + c.reason : "";
    EXPECT_EQ(FONT_COMMANDS::OpenFailureMessage(c.result), expected);
  }
}

TEST_F(FontCommands, AFailedOpenShowsItsReasonWithOneOkAndOpensNothing) {
  WriteBytes(dir_ / "damaged.vfb", "not a font at all");
  WriteBytes(dir_ / "damaged.pfb", "%!PS-AdobeFont-1.0: nothing\n");
  // The content is arbitrary here and in notes.xyz, yet the two get different reasons: font.cid is
  // refused as CID-keyed and not as corrupted, and notes.xyz as unclear.
  WriteBytes(dir_ / "font.cid", "whatever");
  WriteBytes(dir_ / "notes.xyz", "whatever");
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.vfb", "Font file does not exist or is corrupted or is not accessible."},
      {"damaged.vfb",
       "Serivox Font File is corrupted and cannot be opened. Use backup copy of the font file."},
      {"damaged.pfb",
       "Type 1 font file is corrupted and cannot be opened in Serivox. It may be not a valid Type "
       "1 font file."},
      {"font.cid", "Serivox cannot open CID-keyed fonts"},
      {"notes.xyz", "The reason is not clear."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so shown[0] is the message of this case and a size of 1 means exactly
    // one message.
    script_.shown.clear();
    EXPECT_EQ(commands_->OpenFontFile((dir_ / c.name).string(), 3), 0);
    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].text, std::string(kImportFailed) + c.reason);
    EXPECT_EQ(script_.shown[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(registry_->Count(), 0);
    EXPECT_TRUE(host_->Take().empty());
  }
  // The opens above passed 3, the value with which a successful open does add a recent entry, so
  // an empty list shows that a failure leaves the list alone.
  EXPECT_EQ(app_.recentFiles().Count(), 0);
}

TEST_F(FontCommands, AQuotedPathOpensLikeTheBareOneAndAnOpenFontComesToTheFront) {
  // A copy of a real font, named in quotes as a desktop or a second start
  // may hand it over.
  const std::string nimbus = (dir_ / "NimbusSans-Regular.pfb").string();
  // Saving later writes a .vfb beside the opened file, so the test works on a copy and never
  // writes into the system's font folder.
  fs::copy_file(kNimbus, nimbus);
  ASSERT_EQ(commands_->OpenFontFile("\"" + nimbus + "\"", 3), 1);
  ASSERT_EQ(registry_->Count(), 1);
  EXPECT_EQ(registry_->entries[0].fileName, nimbus);
  EXPECT_EQ(registry_->current, 0);
  // The order for a newly opened font: fonts panel, window, then macro 2. The second argument
  // controls the extras: with 3 the macro runs and the recent list grows, with 0 neither happens.
  EXPECT_EQ(host_->Take(), (std::vector<std::string>{"panel+ 0", "window 0", "macro 2"}));
  ASSERT_EQ(app_.recentFiles().Count(), 1);
  EXPECT_EQ(app_.recentFiles()[0], nimbus);
  EXPECT_TRUE(script_.shown.empty());

  // A second font, without the recent list or the macro.
  auto second = NamedFont("Second");
  WriteBytes(dir_ / "second.vfb", NativeBytes(*second));
  ASSERT_EQ(commands_->OpenFontFile((dir_ / "second.vfb").string(), 0), 1);
  EXPECT_EQ(host_->Take(), (std::vector<std::string>{"panel+ 1", "window 1"}));
  EXPECT_EQ(app_.recentFiles().Count(), 1);
  ASSERT_EQ(host_->children.size(), 2u);
  FontChild& first = *host_->children[0];
  // Minimized and behind the second window, so the checks after reopening prove both that the
  // window was restored and that it was activated.
  first.Show(ui::sw::kMinimize);
  ASSERT_TRUE(first.IsMinimized());
  ASSERT_EQ(frame_.MDIGetActive(), host_->children[1].get());

  // The first font again, bare: its window comes back and to the front; no
  // second copy, no new window, no macro.
  EXPECT_EQ(commands_->OpenFontFile(nimbus, 3), 1);
  EXPECT_EQ(registry_->Count(), 2);
  EXPECT_TRUE(host_->Take().empty());
  EXPECT_FALSE(first.IsMinimized());
  EXPECT_EQ(frame_.MDIGetActive(), &first);
  EXPECT_EQ(app_.recentFiles().Count(), 1);

  // An open font whose window was closed gets a window again.
  host_->children[1]->Destroy();
  EXPECT_EQ(commands_->OpenFontFile((dir_ / "second.vfb").string(), 0), 1);
  EXPECT_EQ(host_->Take(), (std::vector<std::string>{"window 1"}));
  EXPECT_EQ(registry_->Count(), 2);
  EXPECT_EQ(registry_->current, 1);
  EXPECT_TRUE(script_.shown.empty());

  // Saved: the native file beside the copy, which opens with every glyph.
  host_->Take();
  EXPECT_TRUE(commands_->SaveFont(0));
  const fs::path native = dir_ / "NimbusSans-Regular.vfb";
  EXPECT_EQ(std::string(FontAt(0).file_name.Get()), native.string());
  // A second registry reads the file from the disk, so the glyph count compared below comes from
  // what was written and not from the font in memory.
  FONTREGISTRY again;
  again.interactive = 0;
  ASSERT_EQ(again.OpenFont(native.c_str(), nullptr), kOpenDone);
  EXPECT_EQ(again.GetFont(0)->GlyphCount(), FontAt(0).GlyphCount());
  // Guards the comparison above: two nearly empty fonts would also have equal counts.
  EXPECT_GT(FontAt(0).GlyphCount(), 200);
  EXPECT_TRUE(script_.shown.empty());
}

TEST_F(FontCommands, AWorkspaceOpensItsFontsEachWithAWindowInTheFontsPanel) {
  OpenNative("Kept", dir_ / "kept.vfb");
  host_->OpenFontWindow(0);
  host_->Take();
  std::string script;
  for (const char* name : {"one.vfb", "two.vfb", "kept.vfb"}) {
    // This also rewrites kept.vfb, which is already open as font 0. The workspace names it last,
    // and the counts below show that it is matched by its path and not opened a second time.
    WriteBytes(dir_ / name, NativeBytes(*NamedFont(name)));
    std::string line;
    ASSERT_TRUE(WorkspaceOpenLine((dir_ / name).string(), &line));
    script += line + "\n";
  }
  WriteBytes(dir_ / "work.sxw", script);
  EXPECT_EQ(commands_->OpenFontFile((dir_ / "work.sxw").string(), 3), 1);
  // One font open before plus two new ones. The third line of the workspace adds nothing, and
  // current stays on two.vfb, the last font that was really opened.
  ASSERT_EQ(registry_->Count(), 3);
  EXPECT_EQ(registry_->entries[1].fileName, (dir_ / "one.vfb").string());
  EXPECT_EQ(registry_->entries[2].fileName, (dir_ / "two.vfb").string());
  EXPECT_EQ(registry_->current, 2);
  // No "macro 2" although 3 was passed, and no entry for kept.vfb, which already has its window.
  // The recent list gets the workspace itself and not the fonts it names.
  EXPECT_EQ(host_->Take(),
            (std::vector<std::string>{"panel+ 1", "window 1", "panel+ 2", "window 2"}));
  ASSERT_EQ(app_.recentFiles().Count(), 1);
  EXPECT_EQ(app_.recentFiles()[0], (dir_ / "work.sxw").string());
  EXPECT_TRUE(script_.shown.empty());
}

TEST_F(FontCommands, PathsArePassedWholeOnlyAWrappingPairOfQuotesGoes) {
  const std::string bytes = NativeBytes(*NamedFont("Quoted"));
  for (const char* name : {"a b\"c.vfb", "\"lead.vfb", "wrapped.vfb"})
    WriteBytes(dir_ / name, bytes);
  const fs::path saved = fs::current_path();
  // The relative name in the second case resolves against the working directory. The loop uses
  // only EXPECT, which does not leave the function, so the old directory is restored before the
  // scratch folder is removed.
  fs::current_path(dir_);
  struct Case {
    std::string given;
    std::string opened;  // in the scratch folder
  };
  // Quotes are removed only when they stand at both ends. The first name has one in the middle and
  // the second only at its start, so both stay as given; the third begins and ends with one and
  // loses both.
  const Case cases[] = {
      {(dir_ / "a b\"c.vfb").string(), "a b\"c.vfb"},
      // A relative name that starts with a quote, as a second start hands it
      // over from its own folder.
      {"\"lead.vfb", "\"lead.vfb"},
      {"\"" + (dir_ / "wrapped.vfb").string() + "\"", "wrapped.vfb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(commands_->OpenFontFile(c.given, 0), 1);
    // The entry holds the full path even for the relative name.
    EXPECT_EQ(registry_->entries.back().fileName, (dir_ / c.opened).string());
  }
  fs::current_path(saved);
  EXPECT_EQ(registry_->Count(), 3);
  EXPECT_TRUE(script_.shown.empty());
}

TEST_F(FontCommands, FileOpenOpensEveryChosenFileInOrderWithTheMacro) {
  WriteBytes(dir_ / "a.vfb", NativeBytes(*NamedFont("First")));
  WriteBytes(dir_ / "b.pfb", *pfb_);
  AppProfile().WriteString("Directories", "FontOpen", dir_.string() + "/");
  ui::testing::FileDialogAnswer answer;
  answer.code = ui::dlgid::kOk;
  answer.paths = {(dir_ / "a.vfb").string(), (dir_ / "b.pfb").string()};
  fileAnswers_.push_back(answer);
  commands_->FileOpen();

  ASSERT_EQ(requests_.size(), 1u);
  const ui::testing::FileDialogRequest& r = requests_[0];
  EXPECT_TRUE(r.open);
  for (uint32_t flag : {ui::ofn::kAllowMultiSelect, ui::ofn::kFileMustExist, ui::ofn::kHideReadOnly,
                        ui::ofn::kEnableTemplate})
    EXPECT_NE(r.flags & flag, 0u) << flag;
  EXPECT_EQ(r.initialFolder, dir_.string() + "/");
  EXPECT_EQ(r.defaultExtension, "vfb");
  ASSERT_EQ(r.filters.size(), 6u);
  EXPECT_EQ(r.filters[0].text, "All Font Files");
  EXPECT_EQ(r.filters[0].patterns.size(), 7u);

  ASSERT_EQ(registry_->Count(), 2);
  EXPECT_EQ(registry_->entries[0].fileName, (dir_ / "a.vfb").string());
  EXPECT_EQ(registry_->entries[1].fileName, (dir_ / "b.pfb").string());
  // The files are handled one by one: the first font is in the panel, has its window and has run
  // its macro before the second is opened.
  EXPECT_EQ(host_->Take(), (std::vector<std::string>{"panel+ 0", "window 0", "macro 2", "panel+ 1",
                                                     "window 1", "macro 2"}));
  ASSERT_EQ(app_.recentFiles().Count(), 2);
  // The newest entry comes first, so the file opened last is at 0.
  EXPECT_EQ(app_.recentFiles()[0], (dir_ / "b.pfb").string());

  // Cancel opens nothing and does not remember the folder.
  AppProfile().Remove("Directories", "FontOpen");
  CancelFile();
  commands_->FileOpen();
  EXPECT_EQ(registry_->Count(), 2);
  EXPECT_EQ(AppProfile().GetString("Directories", "FontOpen", "<none>"), "<none>");
}

// ---------------------------------------------------------------------------
// Saving.

TEST_F(FontCommands, SaveWritesTheNativeFileBesideAType1FontAskingOnlyWhenOneExists) {
  WriteBytes(dir_ / "A.pfb", *pfb_);
  WriteBytes(dir_ / "B.pfb", *pfb_);
  WriteBytes(dir_ / "B.vfb", "someone else's");
  ASSERT_EQ(commands_->OpenFontFile((dir_ / "A.pfb").string(), 0), 1);
  ASSERT_EQ(commands_->OpenFontFile((dir_ / "B.pfb").string(), 0), 1);
  // Set by hand, so that the later checks can tell a save that cleared the flag from one that
  // never happened.
  FontAt(0).modified = 1;
  FontAt(1).modified = 1;
  host_->Take();

  // No A.vfb: written without a question.
  EXPECT_TRUE(commands_->SaveFont(0));
  EXPECT_TRUE(script_.shown.empty());
  EXPECT_EQ(StoredName(dir_ / "A.vfb"), "SerivoxTest");
  // The Type 1 file is only the source. Saving leaves it unchanged, and from then on the font and
  // its registry entry point to the .vfb.
  EXPECT_EQ(ReadBytes(dir_ / "A.pfb"), *pfb_);
  EXPECT_EQ(std::string(FontAt(0).file_name.Get()), (dir_ / "A.vfb").string());
  EXPECT_EQ(registry_->entries[0].fileName, (dir_ / "A.vfb").string());
  EXPECT_EQ(FontAt(0).modified, 0);
  EXPECT_EQ(host_->Take(), (std::vector<std::string>{"macro 3", "slot 0"}));

  // B.vfb is someone else's file: asked, and No keeps everything.
  script_.answers = {2};
  EXPECT_FALSE(commands_->SaveFont(1));
  ASSERT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(script_.shown[0].text,
            "The font file B.vfb already exist. If you don't want to replace it, use Save As "
            "command.");
  EXPECT_EQ(script_.shown[0].second, "Do you want to replace it?");
  EXPECT_EQ(script_.shown[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_EQ(ReadBytes(dir_ / "B.vfb"), "someone else's");
  EXPECT_EQ(FontAt(1).modified, 1);
  EXPECT_EQ(std::string(FontAt(1).file_name.Get()), (dir_ / "B.pfb").string());

  // Yes replaces it.
  script_.answers = {1};
  EXPECT_TRUE(commands_->SaveFont(1));
  EXPECT_EQ(StoredName(dir_ / "B.vfb"), "SerivoxTest");
  EXPECT_EQ(FontAt(1).modified, 0);
  // The exact set of names also shows that no temporary file remains and that the replaced B.vfb
  // did not become a backup.
  EXPECT_EQ(FolderNames(dir_), (std::set<std::string>{"A.pfb", "A.vfb", "B.pfb", "B.vfb"}));
}

TEST_F(FontCommands, TheBackupIsMadeFromThePreviousFileOnlyOnceTheNewOneIsWritten) {
  g_Options->Backup = 1;
  const fs::path own = dir_ / "own.vfb";
  const int32_t index = OpenNative("Before", own);
  const std::string previous = ReadBytes(own);
  // A recognizable older backup, so the test can tell whether own.bak was left alone, replaced or
  // lost at each step.
  WriteBytes(dir_ / "own.bak", "an older backup");
  SetString(&FontAt(index).info.font_name, "After");
  FontAt(index).modified = 1;

  // A write that fails touches neither file.
  {
    // The native file is longer than 64 bytes, so writing it breaks off partway. The scope ends
    // the limit before the second save, which has to succeed.
    FileSizeLimit limit(64);
    EXPECT_FALSE(commands_->SaveFont(index));
  }
  EXPECT_EQ(ReadBytes(own), previous);
  EXPECT_EQ(ReadBytes(dir_ / "own.bak"), "an older backup");
  // Nothing half-written is left in the folder after the failure.
  EXPECT_EQ(FolderNames(dir_), (std::set<std::string>{"own.bak", "own.vfb"}));
  EXPECT_EQ(FontAt(index).modified, 1);
  ASSERT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(script_.shown[0].text,
            "The font could not be written to " + own.string() + "; the file is left as it was.");
  EXPECT_EQ(script_.shown[0].second, "Save operation aborted.");

  // Written: the previous file is the backup now, in place of the older one.
  EXPECT_TRUE(commands_->SaveFont(index));
  EXPECT_EQ(StoredName(own), "After");
  EXPECT_EQ(ReadBytes(dir_ / "own.bak"), previous);
  EXPECT_EQ(FolderNames(dir_), (std::set<std::string>{"own.bak", "own.vfb"}));
  EXPECT_EQ(FontAt(index).modified, 0);

  // Without "Backup" the backup stays as it is.
  g_Options->Backup = 0;
  SetString(&FontAt(index).info.font_name, "Later");
  // modified is still 0 from the save before, and changing the name through SetString does not set
  // it. SaveFont writes all the same; it does not skip an unchanged font.
  EXPECT_TRUE(commands_->SaveFont(index));
  EXPECT_EQ(StoredName(own), "Later");
  EXPECT_EQ(ReadBytes(dir_ / "own.bak"), previous);
  // Still the one message from the failed write, so both successful saves were silent.
  EXPECT_EQ(script_.shown.size(), 1u);
}

TEST_F(FontCommands, FontsOfTheGlyphLimitAreRefusedAndOneGlyphFewerIsSaved) {
  auto big = NamedFont("Big");
  // Starts at the current glyph count, so exactly as many glyphs are added as are needed to reach
  // 4999, and each new name is different.
  for (int32_t i = big->GlyphCount(); i < 4999; ++i)
    fixtures::AddT1Glyph(*big, ("g" + std::to_string(i)).c_str(), 500);
  ASSERT_EQ(big->GlyphCount(), 4999);
  const fs::path path = dir_ / "big.vfb";
  const int32_t index = Add(std::move(big), path);
  FontAt(index).modified = 1;
  EXPECT_TRUE(commands_->SaveFont(index));
  EXPECT_EQ(StoredName(path), "Big");
  EXPECT_TRUE(script_.shown.empty());

  // One more glyph makes 5000, the first count that is refused, while 4999 was saved just before.
  // The flag is set again because that save cleared it.
  fixtures::AddT1Glyph(FontAt(index), "g4999", 500);
  ASSERT_EQ(FontAt(index).GlyphCount(), 5000);
  FontAt(index).modified = 1;
  const std::string saved = ReadBytes(path);
  struct Case {
    const char* command;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"Save", [&] { return commands_->SaveFont(index); }},
      {"Save As", [&] { return commands_->SaveFontAs(index); }},
      {"Generate", [&] { return commands_->GenerateFont(index); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    script_.shown.clear();
    EXPECT_FALSE(c.run());
    ASSERT_EQ(script_.shown.size(), 1u);
    EXPECT_EQ(script_.shown[0].text,
              "Serivox cannot save or export a font containing more than 5000 glyphs.");
    EXPECT_EQ(script_.shown[0].second, "Remove some glyphs and try to save the font again.");
    EXPECT_EQ(script_.shown[0].buttons, std::vector<std::string>{"OK"});
    // The count is checked before Save As or Generate ask for a file, so the user does not choose
    // a name in vain.
    EXPECT_TRUE(requests_.empty()) << "no file dialog";
  }
  EXPECT_EQ(ReadBytes(path), saved);
  EXPECT_EQ(FontAt(index).modified, 1);
}

TEST_F(FontCommands, SaveAsAddsTheRecentEntryAndUpdatesOnlyWhenItWrote) {
  const fs::path own = dir_ / "font.vfb";
  const int32_t index = OpenNative("Font", own);
  FontAt(index).modified = 1;
  const fs::path copy = dir_ / "copy.vfb";

  // Cancelled: the focus goes back, nothing else.
  CancelFile();
  EXPECT_FALSE(commands_->SaveFontAs(index));
  // decltype names the vector type of the frame's log, so the expected list can be written as a
  // braced value. The request with 2006 comes after every outcome, also after a failed write.
  EXPECT_EQ(FrameMessages(), (decltype(frame_.messages){Message(WMX_REQUEST, 2006, 0)}));
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_FALSE(requests_[0].open);
  EXPECT_NE(requests_[0].flags & ui::ofn::kOverwritePrompt, 0u);
  // The dialog is offered the name without its extension.
  EXPECT_EQ(requests_[0].fileName, "font");
  ASSERT_EQ(requests_[0].filters.size(), 1u);
  EXPECT_EQ(requests_[0].filters[0].text, "Serivox (*.vfb)");
  EXPECT_TRUE(host_->Take().empty());

  // A write that fails.
  AnswerFile(copy);
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(commands_->SaveFontAs(index));
  }
  EXPECT_EQ(FrameMessages(), (decltype(frame_.messages){Message(WMX_REQUEST, 2006, 0)}));
  EXPECT_EQ(app_.recentFiles().Count(), 0);
  EXPECT_EQ(FolderNames(dir_), std::set<std::string>{"font.vfb"});
  EXPECT_EQ(std::string(FontAt(index).file_name.Get()), own.string());
  EXPECT_EQ(FontAt(index).modified, 1);
  ASSERT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(script_.shown[0].second, "Save operation aborted.");

  // Written, for the current font.
  host_->Take();
  AnswerFile(copy);
  // -1 stands for the registry's current font, here the only one open.
  EXPECT_TRUE(commands_->SaveFontAs(-1));
  // The update message comes only after a successful write, and before the focus request.
  EXPECT_EQ(FrameMessages(), (decltype(frame_.messages){Message(WMX_UPDATEFONT, index, 0),
                                                        Message(WMX_REQUEST, 2006, 0)}));
  ASSERT_EQ(app_.recentFiles().Count(), 1);
  EXPECT_EQ(app_.recentFiles()[0], copy.string());
  EXPECT_EQ(StoredName(copy), "Font");
  EXPECT_EQ(std::string(FontAt(index).file_name.Get()), copy.string());
  EXPECT_EQ(FontAt(index).modified, 0);
  EXPECT_EQ(host_->Take(), (std::vector<std::string>{"macro 3", "slot 0"}));
  EXPECT_EQ(AppProfile().GetString("Directories", "FontSave", ""), dir_.string() + "/");
}

TEST_F(FontCommands, GenerateWritesTheChosenTypeAndUpdatesOnlyWhenItWrote) {
  fixtures::T1ProgramFolderScope data;
  const int32_t index = OpenNative("Font", dir_ / "font.vfb");
  // With no current font at the start, the test can see that the generated font is made current
  // while the macro runs and that -1 is put back afterwards.
  registry_->current = -1;
  // -2 is neither "no font" nor a valid index, so it would show that the macro never ran.
  int32_t currentInMacro = -2;
  host_->onMacro = [&](int) { currentInMacro = registry_->current; };

  // The folder is missing: the writer fails.
  AnswerFile(dir_ / "missing" / "font.pfb", 3);
  EXPECT_FALSE(commands_->GenerateFont(index));
  EXPECT_EQ(FrameMessages(), (decltype(frame_.messages){Message(WMX_REQUEST, 2006, 0)}));
  ASSERT_EQ(script_.shown.size(), 1u);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].title, "Generate Font");
  EXPECT_EQ(requests_[0].filters.size(), 8u);
  EXPECT_EQ(requests_[0].fileName, "font");

  AnswerFile(dir_ / "font.pfb", 3);
  EXPECT_TRUE(commands_->GenerateFont(index));
  EXPECT_EQ(FrameMessages(), (decltype(frame_.messages){Message(WMX_UPDATEFONT, index, 0),
                                                        Message(WMX_REQUEST, 2006, 0)}));
  // A PFB file starts each segment with the byte 0x80, so this tells a binary Type 1 file from a
  // PFA, which is plain text.
  EXPECT_EQ(ReadBytes(dir_ / "font.pfb").substr(0, 1), "\x80");
  EXPECT_EQ(currentInMacro, index);
  EXPECT_EQ(registry_->current, -1);
  // Unlike Save As, generating adds nothing to the recent list, since the font's own file stays
  // the same.
  EXPECT_EQ(app_.recentFiles().Count(), 0);

  // The two Multiple Master types write every master of a Multiple Master
  // font; the plain Type 1 types its current instance.
  const int32_t mm = Add(fixtures::MakeT1MMFont(), dir_ / "mm.vfb");
  struct Case {
    const char* file;
    int filter;
    bool allMasters;
  };
  const Case cases[] = {
      {"mm-instance.pfb", 3, false},
      {"mm-masters.pfb", 5, true},
      {"mm-instance.pfa", 6, false},
      {"mm-masters.pfa", 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AnswerFile(dir_ / c.file, c.filter);
    EXPECT_TRUE(commands_->GenerateFont(mm));
    // The name belongs to the FontInfo of a Multiple Master font, in the part of a Type 1 file
    // that is not encrypted, so a plain text search finds it in both PFB and PFA files.
    const bool blended =
        ReadBytes(dir_ / c.file).find("/BlendDesignPositions") != std::string::npos;
    EXPECT_EQ(blended, c.allMasters);
  }
}

// ---------------------------------------------------------------------------
// Closing.

TEST_F(FontCommands, ClosingAChangedFontThatIsNotCurrentSavesThatFont) {
  const fs::path first = dir_ / "first.vfb";
  const fs::path second = dir_ / "second.vfb";
  OpenNative("First", first);
  OpenNative("Second", second);
  host_->OpenFontWindow(0);
  host_->OpenFontWindow(1);
  host_->Take();
  // The font to be closed is 0, so a save that took the current font instead would write
  // second.vfb; the comparison with secondBytes would reveal that.
  registry_->current = 1;
  SetString(&FontAt(0).info.font_name, "First changed");
  FontAt(0).modified = 1;
  const std::string secondBytes = ReadBytes(second);
  int32_t currentInMacro = -2;
  host_->onMacro = [&](int) { currentInMacro = registry_->current; };
  FontChild* window0 = host_->children[0].get();
  FontChild* window1 = host_->children[1].get();

  // The prompt's own dialog, whose "yes" ends it with 6.
  std::string prompt;
  // The title is taken only when the dialog is a CFontClose, so prompt stays empty if the question
  // came from another kind of dialog.
  script_.beforeAnswer = [&prompt](ui::Dialog& dialog) {
    if (dynamic_cast<CFontClose*>(&dialog) != nullptr) prompt = dialog.GetText();
  };
  script_.answers = {6};
  EXPECT_EQ(commands_->CloseFont(0, true), 1);
  ASSERT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(prompt, "Attention!");
  EXPECT_EQ(script_.shown[0].text,
            "You have unsaved changes in the font you are closing:\nFirst changed");
  EXPECT_EQ(script_.shown[0].second, "Do you want to save this font before closing?");
  EXPECT_EQ(script_.shown[0].buttons,
            (std::vector<std::string>{"&Yes, save the font", "&No", "Cancel"}));
  // While the save's macro runs, the font being closed is the current one, although font 1 was
  // current when the close began.
  EXPECT_EQ(currentInMacro, 0);
  EXPECT_EQ(StoredName(first), "First changed");
  EXPECT_EQ(ReadBytes(second), secondBytes);
  ASSERT_EQ(registry_->Count(), 1);
  EXPECT_EQ(registry_->entries[0].fileName, second.string());
  // The second font is still the current one: it was 1, and removing font 0 moved it down to 0.
  EXPECT_EQ(registry_->current, 0);
  // The save finishes, including its macro, before the font leaves the panel; a save that fails
  // can therefore still stop the close.
  EXPECT_EQ(host_->Take(), (std::vector<std::string>{"macro 3", "slot 0", "panel- 0", "sync"}));
  // Every window heard of it; the font's own window went, the other one
  // follows its font down.
  EXPECT_FALSE(ui::IsWindow(window0));
  ASSERT_TRUE(ui::IsWindow(window1));
  EXPECT_EQ(window1->closeNotices, (std::vector<std::pair<intptr_t, intptr_t>>{{0, 0}}));
  EXPECT_EQ(window1->index, 0);

  // Unchanged: closed without a question; the window stays when not asked
  // to go.
  EXPECT_EQ(commands_->CloseFont(0, false), 1);
  EXPECT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(registry_->Count(), 0);
  EXPECT_TRUE(ui::IsWindow(window1));
  // No font has index 0 any more, and that counts as success, not as a refusal.
  EXPECT_EQ(commands_->CloseFont(0, true), 1) << "nothing to do";
}

TEST_F(FontCommands, CancelAtTheSecondOfThreePromptsStopsClosingThem) {
  for (const char* name : {"One", "Two", "Three"}) {
    OpenNative(name, dir_ / (std::string(name) + ".vfb"));
    FontAt(registry_->Count() - 1).modified = 1;
  }
  // The first has lost its name: the prompt says so.
  SetString(&FontAt(0).info.font_name, nullptr);
  const std::set<std::string> files = FolderNames(dir_);
  const std::string twoBytes = ReadBytes(dir_ / "Two.vfb");
  script_.answers = {1, 2};  // No, then Cancel
  int closed = 0;
  // Always closes index 0, because the remaining fonts move down. The first pass removes One, so
  // Two is font 0 in the second; Cancel returns something other than 1 and the loop ends with
  // closed at 1, before Three is asked about.
  while (registry_->Count() > 0 && commands_->CloseFont(0, true) == 1)
    ++closed;
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(script_.shown.size(), 2u);
  EXPECT_EQ(script_.shown[0].text,
            "You have unsaved changes in the font you are closing:\nunnamed font");
  EXPECT_EQ(script_.shown[1].text, "You have unsaved changes in the font you are closing:\nTwo");
  ASSERT_EQ(registry_->Count(), 2);
  EXPECT_EQ(std::string(FontAt(0).info.font_name.Get()), "Two");
  EXPECT_EQ(std::string(FontAt(1).info.font_name.Get()), "Three");
  EXPECT_EQ(FontAt(0).modified, 1);
  EXPECT_EQ(FontAt(1).modified, 1);
  EXPECT_EQ(FolderNames(dir_), files);
  EXPECT_EQ(ReadBytes(dir_ / "Two.vfb"), twoBytes);
  // While shutting down the frame closes nothing more.
  commands_->closingAllowed = false;
  // The result is 1 although both fonts remain, so 1 means that the caller may go on, not that a
  // font was removed.
  EXPECT_EQ(commands_->CloseFont(0, true), 1);
  EXPECT_EQ(registry_->Count(), 2);
}

TEST_F(FontCommands, ASaveAskedForInTheClosePromptThatDoesNotHappenKeepsTheFontOpen) {
  struct Case {
    const char* name;
    std::function<void(int32_t index)> prepare;  // the font's own file is index.vfb
    // Dialog codes in the order the dialogs appear. 6 accepts the save in the close prompt, and a
    // following 2 answers the message or question that the save itself raises.
    std::deque<int> answers;
    bool failWrites;
  };
  const Case cases[] = {
      {"the write fails", [](int32_t) {}, {6}, true},
      {"5 000 glyphs",
       [&](int32_t index) {
         FONT& font = FontAt(index);
         for (int32_t i = font.GlyphCount(); i < 5000; ++i)
           fixtures::AddT1Glyph(font, ("g" + std::to_string(i)).c_str(), 500);
       },
       {6, 2},
       false},
      {"a read-only target",
       [&](int32_t index) {
         fs::permissions(dir_ / (std::to_string(index) + ".vfb"), fs::perms::owner_read);
       },
       {6, 2},
       false},
      {"No to replacing another file",
       [&](int32_t index) {
         const fs::path pfb = dir_ / (std::to_string(index) + ".pfb");
         // With the path changed to .pfb, the native file beside it is this font's own .vfb, which
         // already exists. For font 3, 3.pfb leads to 3.vfb, so the save asks whether to replace
         // it, and the 2 refuses.
         SetString(&FontAt(index).file_name, pfb.c_str());
         registry_->entries[size_t(index)].fileName = pfb.string();
       },
       {6, 2},
       false},
      {"Save As cancelled",
       [&](int32_t index) {
         // A font without a file name is saved through Save As, so the queued cancel answers the
         // file dialog that opens from within the close.
         SetString(&FontAt(index).file_name, nullptr);
         registry_->entries[size_t(index)].fileName.clear();
         CancelFile();
       },
       {6},
       false},
      {"Save As fails",
       [&](int32_t index) {
         SetString(&FontAt(index).file_name, nullptr);
         registry_->entries[size_t(index)].fileName.clear();
         AnswerFile(dir_ / "new.vfb");
       },
       {6},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must leave its font open, so the registry grows by one each time and the count is
    // the next font's index: the first case uses 0.vfb, the sixth 5.vfb.
    const int32_t index = registry_->Count();
    const fs::path own = dir_ / (std::to_string(index) + ".vfb");
    OpenNative(c.name, own);
    host_->OpenFontWindow(index);
    FontChild* window = host_->children.back().get();
    FontAt(index).modified = 1;
    c.prepare(index);
    // Taken after prepare, so changes made there do not count as changes made by the close.
    const std::set<std::string> files = FolderNames(dir_);
    const std::string bytes = ReadBytes(own);
    script_.shown.clear();
    script_.answers = c.answers;
    int result = -1;
    {
      // Only some cases limit the file size, hence the pointer. The scope ends the limit before
      // the checks and before the next case writes its own font file.
      std::unique_ptr<FileSizeLimit> limit;
      if (c.failWrites) limit = std::make_unique<FileSizeLimit>(64);
      result = commands_->CloseFont(index, true);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(registry_->Count(), index + 1);
    EXPECT_EQ(FontAt(index).modified, 1);
    EXPECT_EQ(ReadBytes(own), bytes);
    EXPECT_EQ(FolderNames(dir_), files);
    EXPECT_TRUE(ui::IsWindow(window));
    EXPECT_TRUE(window->closeNotices.empty());
    EXPECT_GE(script_.shown.size(), 1u);
    // An answer left over would mean that a dialog the case counts on never appeared, and the font
    // stayed open for some other reason.
    EXPECT_TRUE(script_.answers.empty()) << "every answer was asked for";
    // Undoes the read-only case. For the other cases the owner's rights already include these.
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  }
}

}  // namespace
