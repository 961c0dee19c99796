// The Fonts panel: the family tree and the family close order as plain
// rules, and the panel driven headless under a stand-in main frame that
// keeps a list of fonts as the open-font registry would, answers the panel's
// questions and records what it is asked to do: the tree's texts and order,
// closing a family, Append glyphs, the keys of the tree, and Open and Save
// Project with the question before a workspace from elsewhere runs, the
// workspace's bytes checked again before it runs, and read as data without
// the interpreter; the records of saved workspaces.
#include "editors/fonts_panel.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/python_binding.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_files.h"
#include "editors/workspace_trust.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"

namespace {

namespace fonts_panel_test {

namespace fs = std::filesystem;
namespace uitest = ui::testing;

// Builds a font whose strings may be null, which lets the cases leave out a family, name or file.
// Only a count above 1 attaches an MMSPACE; with the default of 1 mm_space stays as FONT(0) made
// it.
std::unique_ptr<FONT> NamedFont(const char* family, const char* full, const char* name,
                                const char* file, int masters = 1) {
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.family_name, family);
  SetString(&font->info.full_name, full);
  SetString(&font->info.font_name, name);
  SetString(&font->file_name, file);
  if (masters > 1) {
    font->mm_space = std::make_unique<MMSPACE>();
    font->mm_space->master_count = masters;
  }
  return font;
}

// ---------------------------------------------------------------------------
// The plain rules.

TEST(FontsPanelRules, TextsOfRootsAndItems) {
  struct Case {
    const char* family;
    const char* full;
    const char* name;
    const char* file;
    const char* root;
    const char* item;
  };
  // The item prefers the full name, then the font name, then the family, and adds the file's last
  // path part in brackets when there is a file. So the first row gives "Sans Bold [sb.vfb]", and
  // the second, with neither full name nor file, gives plain "Sans-Bold". The third row's path has
  // backslashes, so these must count as separators too.
  const Case cases[] = {
      {"Sans", "Sans Bold", "Sans-Bold", "/fonts/x/sb.vfb", "Sans", "Sans Bold [sb.vfb]"},
      {"Sans", nullptr, "Sans-Bold", nullptr, "Sans", "Sans-Bold"},
      // Without a family the font name titles the root.
      {nullptr, "Mono Book", "MonoBook", "C:\\f\\mb.pfb", "MonoBook", "Mono Book [mb.pfb]"},
      {"Serif", nullptr, nullptr, "serif.ttf", "Serif", "Serif [serif.ttf]"},
      {nullptr, nullptr, nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    const auto font = NamedFont(c.family, c.full, c.name, c.file);
    // The item text labels a failure because a root title does not tell the rows apart: the first
    // two are both "Sans".
    EXPECT_EQ(FontsTreeFamilyText(*font), c.root) << c.item;
    EXPECT_EQ(FontsTreeFontText(*font), c.item);
  }
}

TEST(FontsPanelRules, FamiliesInOpeningOrderThenSortedByText) {
  std::vector<std::unique_ptr<FONT>> fonts;
  fonts.push_back(NamedFont("Sans", "Sans Regular", "Sans", "/a/sr.vfb"));
  fonts.push_back(NamedFont(nullptr, nullptr, "MonoX", nullptr));
  fonts.push_back(nullptr);  // an index without a font is skipped
  fonts.push_back(NamedFont("Sans", "Sans Bold", "Sans-Bold", "/a/sb.vfb"));
  fonts.push_back(NamedFont("sans", "sans Light", "sans-Light", nullptr));

  FONTS_TREE added;
  // The index handed over is the registry's, not a running count, so the gap at 2 does not move
  // the fonts after it: Sans Bold is still listed as 3 and sans Light as 4.
  for (int32_t i = 0; i < int32_t(fonts.size()); ++i)
    if (fonts[size_t(i)]) AddFontToTree(added, i, *fonts[size_t(i)]);
  EXPECT_EQ(AddFontToTree(added, 3, *fonts[3]), -1) << "an index is listed once";
  // Each entry is a family title with its fonts as pairs of registry index and text. Families
  // stand where their first font appeared, so Sans Bold, opened after MonoX, still joins the first
  // root.
  const FONTS_TREE opened = {
      {"Sans", {{0, "Sans Regular [sr.vfb]"}, {3, "Sans Bold [sb.vfb]"}}},
      {"MonoX", {{1, "MonoX"}}},
      {"sans", {{4, "sans Light"}}},  // family titles match exactly
  };
  EXPECT_EQ(added, opened);

  // Sorting reaches only the fonts inside a family: index 3 now comes before 0 because "Sans Bold"
  // sorts before "Sans Regular". The roots keep their opening order, with MonoX still ahead of
  // sans.
  const FONTS_TREE sorted = {
      {"Sans", {{3, "Sans Bold [sb.vfb]"}, {0, "Sans Regular [sr.vfb]"}}},
      {"MonoX", {{1, "MonoX"}}},
      {"sans", {{4, "sans Light"}}},
  };
  // The callback returns null for index 2, so the builder has to skip such an index itself, which
  // the loop above did by hand.
  EXPECT_EQ(BuildFontsTree(int32_t(fonts.size()),
                           [&](int32_t i) -> const FONT* { return fonts[size_t(i)].get(); }),
            sorted);
}

// Every successful close moves the later fonts down by one, so the indexes taken at the start must
// be corrected by the closes done so far. The callback's result decides whether a close counts
// towards that correction.
TEST(FontsPanelRules, FamilyCloseOrder) {
  struct Case {
    std::vector<int32_t> family;
    int32_t current;
    std::set<int> declinedCalls;  // which calls (from 0) the user declines
    std::vector<int32_t> closes;
    int32_t selected;
  };
  // In the first row closing 1 turns the old 2 into 1, and closing that turns the old 4 into 2,
  // hence 1, 1, 2. Two closed fonts lay below the current one, so 3 becomes 1. In the second row
  // the first call is declined, so 2 keeps its index, 4 becomes 3, and the current font ends at 2.
  const Case cases[] = {
      {{1, 2, 4}, 3, {}, {1, 1, 2}, 1},
      // A declined close leaves the later indexes where they were.
      {{1, 2, 4}, 3, {0}, {1, 2, 3}, 2},
      {{1, 2, 4}, 3, {0, 1, 2}, {1, 2, 4}, 3},
      {{2, 3}, 0, {}, {2, 2}, 0},
      {{0, 1}, 1, {}, {0, 0}, 0},  // the current font among them
  };
  for (const Case& c : cases) {
    std::vector<int32_t> closes;
    const int32_t selected = CloseFontFamily(c.family, c.current, [&](int32_t index) {
      // The size is read before the push, so it is the number of this call counted from 0, as
      // declinedCalls expects.
      const bool declined = c.declinedCalls.count(int(closes.size())) != 0;
      closes.push_back(index);
      return !declined;
    });
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(selected, c.selected);
  }
}

// A scratch folder, gone with the object.
struct ScratchFolder {
  // The random suffix keeps test processes that run at the same time out of each other's folder.
  fs::path path =
      fs::temp_directory_path() / ("sx-fonts-panel-" + std::to_string(std::random_device{}()));
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ec;
    // The overload with an error code is used because a destructor must not throw when the folder
    // cannot be removed.
    fs::remove_all(path, ec);
  }
};

constexpr const char* kSha256OfAbc =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(FontsPanelTrust, ARecordHoldsTheSha256OfTheBytesAndMatchesOnlyThem) {
  const ScratchFolder scratch;
  const std::string path = (scratch.path / "w.sxw").string();
  std::ofstream(path, std::ios::binary) << "abc";
  // The digest is compared with a constant written out above, not with a second call of the same
  // function, so a change of algorithm would show.
  EXPECT_EQ(WorkspaceDigest(path), kSha256OfAbc);
  SettingsStore settings(scratch.path / "settings.ini");
  ASSERT_TRUE(RecordSavedWorkspace(settings, path, "abc"));
  std::string recorded;
  ASSERT_TRUE(settings.ReadString(kSavedWorkspacesSection, WorkspaceRecordKey(path), &recorded));
  EXPECT_EQ(recorded, kSha256OfAbc);
  EXPECT_TRUE(
      IsRecordedWorkspaceDigest(settings, (scratch.path / "." / "w.sxw").string(), kSha256OfAbc))
      << "the same file by another spelling of its path";

  struct Case {
    const char* what;
    std::string record;  // empty: the record made by RecordSavedWorkspace
    const char* bytes;   // null: no file
    bool matches;
  };
  // The earlier digest is computed here, while the file still holds "abc". In that row the bytes
  // are therefore the recorded ones and only the kind of digest differs, which alone must be
  // enough to refuse the match.
  const Case cases[] = {
      {"the bytes recorded", "", "abc", true},
      {"bytes changed since", "", "abd", false},
      // Records of the earlier, weaker digest ask again.
      {"a record of the earlier digest", metrics_files::FileDigest(path), "abc", false},
      {"no file", "", nullptr, false},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh record, since the row before may have overwritten it with its
    // own.
    ASSERT_TRUE(RecordSavedWorkspace(settings, path, "abc"));
    if (!c.record.empty()) {
      ASSERT_TRUE(
          settings.WriteString(kSavedWorkspacesSection, WorkspaceRecordKey(path), c.record));
    }
    if (c.bytes != nullptr)
      std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    else
      fs::remove(path);
    EXPECT_EQ(IsRecordedWorkspace(settings, path), c.matches) << c.what;
    // With the file gone, neither its path nor the digest that WorkspaceDigest returns for it may
    // pass as recorded, or a failed read could count as a match.
    if (c.bytes == nullptr) {
      EXPECT_EQ(WorkspaceDigest(path), "");
      EXPECT_FALSE(IsRecordedWorkspaceDigest(settings, path, ""));
    }
    // The file is put back for the next row, which may need it after a row that changed or removed
    // it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "abc";
  }
}

// ---------------------------------------------------------------------------
// The panel under a stand-in main frame.

// The registry as the main frame shows it: the fonts by index and the
// current one. A close takes the font out (unless declined) and tells the
// panel, as the main frame does.
class FontsMainFrame : public ui::Window {
 public:
  // The position in this vector is the font's index in all messages, so erasing one font renumbers
  // those behind it.
  std::vector<std::unique_ptr<FONT>> fonts;
  // -1 stands for no current font, which is also what remains after the last font is closed.
  int32_t current = -1;
  // Not owned. The fixture sets it before the panel's window is created and clears it before the
  // panel goes; while it is null a close notifies nobody.
  CFontsDlg* panel = nullptr;
  // Closes answered "Cancel" (by call number from 0).
  std::set<int> declinedCloses;
  // Answers "closed" and keeps the font, as the main frame does while it
  // allows no close at all.
  bool closesNothing = false;
  // The index of each close request, in order, including those declined or out of range. Its size
  // also numbers the calls for declinedCloses.
  std::vector<int32_t> closes;
  // The panel's bulkClose() as it stood at each close that took a font out, read before the panel
  // is told.
  std::vector<bool> closedDuringBulk;
  std::vector<int32_t> activated;
  std::vector<intptr_t> fontInfos;
  std::vector<std::string> macroFiles;
  // The digest each run was asked to check its bytes against.
  std::vector<std::string> macroDigests;
  // The two parameters of each WMX_UPDATEFONT: the font index, then the second value as sent.
  std::vector<std::pair<int32_t, intptr_t>> updates;
  std::vector<std::pair<uintptr_t, intptr_t>> uiCommands;
  std::vector<uintptr_t> macros;
  // Whether a macro runs (WMX_QUERY 19).
  int macroRunning = 0;
  // The files handed over to be opened, with their flags.
  std::vector<std::pair<std::string, uintptr_t>> openedFiles;
  // Called at each close before the font goes, while its save prompt
  // would show.
  std::function<void()> duringClose;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_QUERY:
        if (wParam == 7) return ui::LRESULT(fonts.size());
        if (wParam == 19) return macroRunning;
        return 0;
      case WMX_GETFONTBYINDEX:
        // The cast to a signed index comes first, so that -1 is rejected as negative. Any index
        // outside the list answers 0, which the panel receives as a null font.
        return int32_t(wParam) >= 0 && size_t(wParam) < fonts.size()
                   ? reinterpret_cast<ui::LRESULT>(fonts[size_t(wParam)].get())
                   : 0;
      case WMX_GETCURRENTFONTINDEX:
        return current;
      case WMX_CLOSEFONT: {
        const int32_t index = int32_t(wParam);
        // This must be read before the push below: at the first request closes is empty, so the
        // call has number 0.
        const bool declined = declinedCloses.count(int(closes.size())) != 0;
        closes.push_back(index);
        // The hook runs after the request was recorded and before the list changes. During the
        // third close it therefore sees closes.size() == 3 with the third font still present.
        if (duringClose) duringClose();
        // 0 tells the panel that the font stayed, 1 that it was closed; the panel relies on this
        // to decide which later indexes have shifted.
        if (declined || index < 0 || size_t(index) >= fonts.size()) return 0;
        if (closesNothing) return 1;
        fonts.erase(fonts.begin() + index);
        // A font closed below the current one moves it down: with 3 current, closing 1 makes it 2.
        // If the current font itself goes, the index stays and names the next font, limited to the
        // last one; with the list empty the limit is -1.
        if (index < current) --current;
        current = std::min<int32_t>(current, int32_t(fonts.size()) - 1);
        // The panel is told only after the list and the current index are up to date, because it
        // asks for both through this same procedure while it handles the close.
        if (panel != nullptr) {
          closedDuringBulk.push_back(panel->bulkClose());
          panel->OnFontClosed(index);
        }
        return 1;
      }
      case WMX_SETFONT:
        activated.push_back(int32_t(wParam));
        return 0;
      case WMX_REQUEST:
        // Request 2002 carries in lParam the font whose information is wanted; the cases below
        // expect an index, or -1 when no font is selected.
        if (wParam == 2002) fontInfos.push_back(intptr_t(lParam));
        return 0;
      case WMX_RUNMACROFILE:
        // Both parameters are pointers to text, copied into strings at once so that the record
        // does not depend on the sender's buffers. A zero wParam means that no digest was passed.
        macroFiles.emplace_back(reinterpret_cast<const char*>(lParam));
        macroDigests.emplace_back(wParam ? reinterpret_cast<const char*>(wParam) : "");
        return 0;
      case WMX_OPENFONTFILE:
        openedFiles.emplace_back(reinterpret_cast<const char*>(lParam), uintptr_t(wParam));
        return 0;
      case WMX_RUNMACRO:
        macros.push_back(uintptr_t(wParam));
        return 0;
      case WMX_UPDATEFONT:
        updates.emplace_back(int32_t(wParam), intptr_t(lParam));
        return 0;
      case WMX_UICOMMAND:
        uiCommands.emplace_back(uintptr_t(wParam), intptr_t(lParam));
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
};

class FontsPanel : public editorstest::HeadlessWindowTest {
 protected:
  // The main window must exist before the panel, which is created as its child and sends it its
  // questions. The settings file lies in the scratch folder, so no record reaches the user's
  // settings.
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // Workspaces run as macros unless a case says otherwise.
    pythonBefore_ = g_PythonAvailable;
    g_PythonAvailable = 1;
    dir_ = fs::temp_directory_path() / ("sx-fonts-panel-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    settings_ = std::make_unique<SettingsStore>(dir_ / "settings.ini");
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{0, 0, 300, 400}, nullptr, 0));
    panel_ = std::make_unique<CFontsDlg>(&main_);
    panel_->mainFrame = &main_;
    panel_->settings = settings_.get();
    main_.panel = panel_.get();
    ASSERT_TRUE(panel_->Create(&main_));
    panel_->MoveWindow(ui::Rect{0, 0, 260, 360});
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    // Clearing the pointer first keeps a late close message from reaching a panel that is being
    // destroyed. The panel then goes before its parent window, and the window checks allow for one
    // that a test has already destroyed.
    main_.panel = nullptr;
    if (panel_ && ui::IsWindow(panel_.get())) panel_->Destroy();
    panel_.reset();
    if (ui::IsWindow(&main_)) main_.Destroy();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    g_PythonAvailable = pythonBefore_;
    HeadlessWindowTest::TearDown();
  }

  // Fonts 0 .. 4: Serif, then Sans Bold, Sans Regular, Mono and Sans Thin
  // (the Sans family at indexes 1, 2 and 4).
  void OpenFiveFonts(int32_t current) {
    main_.fonts.clear();
    main_.fonts.push_back(NamedFont("Serif", "Serif Book", "Serif", "/f/se.vfb"));
    main_.fonts.push_back(NamedFont("Sans", "Sans Bold", "Sans-Bold", "/f/sb.vfb"));
    main_.fonts.push_back(NamedFont("Sans", "Sans Regular", "Sans", "/f/sr.vfb"));
    main_.fonts.push_back(NamedFont("Mono", "Mono", "Mono", nullptr));
    main_.fonts.push_back(NamedFont("Sans", "Sans Thin", "Sans-Thin", nullptr));
    // The list and the current index have to be in place before Refill, which rebuilds the tree
    // from the main frame's answers.
    main_.current = current;
    panel_->Refill();
  }

  // The tree as texts: each root, then its children indented by two blanks.
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> texts;
    ui::TreeView& tree = panel_->fontTree;
    // The tree has two levels, families and fonts, so one loop inside another covers it; a zero
    // item ends each row of siblings.
    for (ui::TreeItem root = tree.GetRootItem(); root != 0; root = tree.GetNextSiblingItem(root)) {
      texts.push_back(tree.GetItemText(root));
      for (ui::TreeItem item = tree.GetChildItem(root); item != 0;
           item = tree.GetNextSiblingItem(item))
        texts.push_back("  " + tree.GetItemText(item));
    }
    return texts;
  }
  // Finds a family root by its exact title; 0 when there is none. Fonts are not searched, so
  // "Mono" gives the family and not the font of the same name under it.
  ui::TreeItem RootTitled(const std::string& title) {
    ui::TreeView& tree = panel_->fontTree;
    for (ui::TreeItem root = tree.GetRootItem(); root != 0; root = tree.GetNextSiblingItem(root))
      if (tree.GetItemText(root) == title) return root;
    return 0;
  }
  // Whether the command is enabled; for a toolbar button, the button after
  // the idle update agrees.
  bool Enabled(uint32_t command) {
    // The panel is asked as the framework would ask it, through a CommandUI that carries only the
    // id. A command for which no state is set counts as disabled.
    ui::CommandUI state;
    state.id = command;
    panel_->OnUpdateCmdMsg(&state);
    const bool enabled = state.enabled.value_or(false);
    // A command without a button has a negative index and is checked through its state alone. For
    // the others the idle message makes the toolbar bring its buttons up to date first.
    if (panel_->toolbar.CommandToIndex(int(command)) >= 0) {
      panel_->Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
      EXPECT_EQ(panel_->toolbar.IsButtonEnabled(int(command)), enabled) << command;
    }
    return enabled;
  }
  // Sends the command whether or not it is enabled, so the tests can also show that the handler
  // itself does nothing for a disabled one. Running until idle lets messages posted by the handler
  // arrive before the results are checked.
  void Command(uint32_t command) {
    panel_->Send(ui::msg::kCommand, ui::WPARAM(command), 0);
    uitest::RunUntilIdle();
  }
  // A workspace file with the given bytes; its path.
  std::string Workspace(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // Opening the stream this way cuts an existing file to nothing, so a second call with the same
    // name replaces the contents. The tests of changed workspaces use that.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  int pythonBefore_ = 0;
  fs::path dir_;
  // Declared before the panel, which holds a plain pointer to it, so that it is destroyed after
  // the panel.
  std::unique_ptr<SettingsStore> settings_;
  FontsMainFrame main_;
  std::unique_ptr<CFontsDlg> panel_;
};

TEST_F(FontsPanel, TreeByFamilyAddedInOpeningOrderAndSortedOnRefill) {
  main_.fonts.push_back(NamedFont("Sans", "Sans Regular", "Sans", "/f/sr.vfb"));
  main_.fonts.push_back(NamedFont(nullptr, nullptr, "Symbols", nullptr));
  main_.fonts.push_back(NamedFont("Sans", "Sans Bold", "Sans-Bold", "/f/sb.vfb"));
  main_.current = 2;
  // Fonts added one at a time are appended to their family unsorted, so Sans Regular stays above
  // Sans Bold until OnFontsChanged rebuilds the tree.
  for (int32_t i = 0; i < 3; ++i)
    panel_->AddFont(i);
  panel_->AddFont(2);  // listed already
  panel_->AddFont(7);  // no such font
  EXPECT_EQ(TreeTexts(),
            (std::vector<std::string>{"Sans", "  Sans Regular [sr.vfb]", "  Sans Bold [sb.vfb]",
                                      "Symbols", "  Symbols"}));
  EXPECT_TRUE(panel_->fontTree.IsExpanded(RootTitled("Sans")));

  panel_->OnFontsChanged(0);
  EXPECT_EQ(TreeTexts(),
            (std::vector<std::string>{"Sans", "  Sans Bold [sb.vfb]", "  Sans Regular [sr.vfb]",
                                      "Symbols", "  Symbols"}));
  EXPECT_EQ(panel_->GetSelectedFont(), 2) << "the current font is selected";

  // A family root is no font.
  panel_->fontTree.SelectItem(RootTitled("Symbols"));
  EXPECT_EQ(panel_->GetSelectedFont(), -1);
  EXPECT_FALSE(Enabled(CFontsDlg::kActivate));
  EXPECT_FALSE(Enabled(CFontsDlg::kFontInfo));
  // Close remains available on a root because there it applies to the whole family, while Activate
  // and Font Info need a single font.
  EXPECT_TRUE(Enabled(CFontsDlg::kClose));
  panel_->SelectFont(1);
  EXPECT_EQ(panel_->GetSelectedFont(), 1);
  EXPECT_TRUE(Enabled(CFontsDlg::kActivate));
  // No system macro for the panel: the menu button is disabled and shows
  // nothing.
  EXPECT_FALSE(Enabled(CFontsDlg::kMacrosMenu));
  // The command is sent although it is disabled; an empty list of macros must not open an empty
  // menu.
  Command(CFontsDlg::kMacrosMenu);
  EXPECT_TRUE(ui::TrackingMenuWindows().empty());
}

TEST_F(FontsPanel, EnterActivatesCtrlFOpensFontInfoAndClosingOneFontReselects) {
  OpenFiveFonts(3);
  panel_->SelectFont(2);
  panel_->fontTree.SetFocus();
  uitest::KeyPress(ui::vk::kReturn);
  uitest::RunUntilIdle();
  EXPECT_EQ(main_.activated, std::vector<int32_t>{2}) << "once for one Enter";
  // Control is held down around the F, since the shortcut depends on the key state at the moment F
  // arrives.
  uitest::KeyDown(ui::vk::kControl);
  uitest::KeyPress('F');
  uitest::KeyUp(ui::vk::kControl);
  uitest::RunUntilIdle();
  EXPECT_EQ(main_.fontInfos, std::vector<intptr_t>{2});
  // The tree claims all keys; otherwise the dialog's own keyboard handling could take Enter before
  // the tree sees it.
  EXPECT_EQ(panel_->fontTree.Send(ui::msg::kGetDlgCode), ui::dlgc::kWantAllKeys);
  // A double click on a font's row.
  panel_->SelectFont(0);
  ui::Rect row;
  ASSERT_TRUE(panel_->fontTree.GetItemRect(panel_->fontTree.GetSelectedItem(), &row, true));
  // A point just inside the row's left edge and halfway down, so that it hits the item's text and
  // not a neighbouring row.
  const ui::Point onRow{row.left + 2, (row.top + row.bottom) / 2};
  // Two clicks at the same point make the double click. The list grows by one entry only, so the
  // first click selects without activating.
  uitest::Click(&panel_->fontTree, onRow);
  uitest::Click(&panel_->fontTree, onRow);
  uitest::RunUntilIdle();
  EXPECT_EQ(main_.activated, (std::vector<int32_t>{2, 0}));
  panel_->fontTree.SelectItem(RootTitled("Mono"));
  Command(CFontsDlg::kFontInfo);
  EXPECT_EQ(main_.fontInfos.back(), -1) << "no font selected: the current font's";

  // Closing one font: the current font (3) is index 2 afterwards, as the
  // registry reports it.
  panel_->SelectFont(1);
  Command(CFontsDlg::kClose);
  // Sans Bold at index 1 lay below the current font, so Mono moves from 3 to 2 and the selection
  // has to follow it there.
  EXPECT_EQ(main_.closes, std::vector<int32_t>{1});
  EXPECT_EQ(panel_->GetSelectedFont(), 2);
  EXPECT_EQ(panel_->fontTree.GetItemText(panel_->fontTree.GetSelectedItem()), "Mono");
}

TEST_F(FontsPanel, ClosingAFamilyClosesInShiftedOrderAndSelectsTheFormerCurrent) {
  OpenFiveFonts(3);
  panel_->fontTree.SelectItem(RootTitled("Sans"));
  Command(CFontsDlg::kClose);
  // The Sans fonts start at 1, 2 and 4. After Sans Bold goes, Sans Regular is at 1; after that
  // goes, Sans Thin is at 2.
  EXPECT_EQ(main_.closes, (std::vector<int32_t>{1, 1, 2}));
  // The flag is set during each close, so the panel can tell a family close from a single one, and
  // it must be clear again afterwards or later closes would be treated as part of a family.
  EXPECT_EQ(main_.closedDuringBulk, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(panel_->bulkClose());
  EXPECT_EQ(TreeTexts(),
            (std::vector<std::string>{"Serif", "  Serif Book [se.vfb]", "Mono", "  Mono"}));
  // Mono was current at 3 and two fonts below it were closed, so it is now 1. Sans Thin lay above
  // it and does not count.
  EXPECT_EQ(panel_->GetSelectedFont(), 1);
  EXPECT_EQ(panel_->fontTree.GetItemText(panel_->fontTree.GetSelectedItem()), "Mono");
}

TEST_F(FontsPanel, ClosingAFamilyWithADeclinedSaveClosesTheRightFonts) {
  OpenFiveFonts(3);
  main_.declinedCloses = {1};  // Sans Regular (index 2, then 1) stays
  panel_->fontTree.SelectItem(RootTitled("Sans"));
  Command(CFontsDlg::kClose);
  // Sans Thin, index 4 at first, is index 3 after Sans Bold went.
  EXPECT_EQ(main_.closes, (std::vector<int32_t>{1, 1, 3}));
  // Serif, Sans Regular and Mono are left at 0, 1 and 2. Only Sans Bold went from below Mono, so
  // the selection is the font now at 2.
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"Serif", "  Serif Book [se.vfb]", "Sans",
                                                   "  Sans Regular [sr.vfb]", "Mono", "  Mono"}));
  EXPECT_EQ(panel_->fontTree.GetItemText(panel_->fontTree.GetSelectedItem()), "Mono");
}

TEST_F(FontsPanel, AppendGlyphsNeedsAnotherFontWithTheSameMasters) {
  struct Case {
    int selectedMasters, currentMasters;
    bool selectCurrent;
    bool enabled;
  };
  // Masters must be equal in number, not merely both above one, as the 2 and 4 row shows. The last
  // row has equal masters but selects the current font, which cannot be appended to itself.
  const Case cases[] = {
      {1, 1, false, true},
      {2, 2, false, true},
      {2, 4, false, false},
      {1, 1, true, false},
  };
  for (const Case& c : cases) {
    main_.fonts.clear();
    main_.fonts.push_back(NamedFont("A", "A", "A", nullptr, c.selectedMasters));
    main_.fonts.push_back(NamedFont("B", "B", "B", nullptr, c.currentMasters));
    auto* glyph = new GLYPH(c.selectedMasters);
    // The selected font at 0 gets one glyph and the current font at 1 none, so the glyph count of
    // font 1 shows directly whether the append took place.
    main_.fonts[0]->glyphs.Append(&glyph, 1);
    main_.current = 1;
    main_.updates.clear();
    panel_->Refill();
    panel_->SelectFont(c.selectCurrent ? 1 : 0);
    EXPECT_EQ(Enabled(CFontsDlg::kAppendGlyphs), c.enabled)
        << c.selectedMasters << " " << c.currentMasters;
    // Sent for the disabled rows too: there the glyph count, the modified mark and the updates
    // must all stay untouched.
    Command(CFontsDlg::kAppendGlyphs);
    EXPECT_EQ(main_.fonts[1]->GlyphCount(), c.enabled ? 1 : 0);
    EXPECT_EQ(main_.fonts[1]->modified, c.enabled ? 1 : 0) << "closing it offers to save it";
    EXPECT_EQ(main_.fonts[0]->modified, 0);
    using Updates = std::vector<std::pair<int32_t, intptr_t>>;
    // An append reports one update, for font 1 as the one that received the glyphs; the source
    // font is neither reported nor marked as modified.
    const Updates expected = c.enabled ? Updates{{1, 2}} : Updates{};
    EXPECT_EQ(main_.updates, expected);
  }
}

TEST_F(FontsPanel, SavedProjectOpensWithoutAskingAndAForeignOneAsksFirst) {
  OpenFiveFonts(0);
  const std::string saved = (dir_ / "mine.sxw").string();
  std::vector<uitest::FileDialogRequest> requests;
  std::string answerPath = saved;
  int dialogCode = ui::dlgid::kOk;
  // The answerers capture the variables by reference, so each row below changes the path, button
  // and answer without installing new ones.
  uitest::SetFileDialogAnswerer([&](const uitest::FileDialogRequest& request) {
    requests.push_back(request);
    return uitest::FileDialogAnswer{dialogCode, {answerPath}, 0};
  });
  std::vector<std::string> questions;
  int answer = ui::dlgid::kNo;
  uitest::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    questions.push_back(text);
    return answer;
  });

  // Save Project writes the workspace and records its bytes.
  EXPECT_TRUE(Enabled(CFontsDlg::kSaveProject));
  Command(CFontsDlg::kSaveProject);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].open);
  EXPECT_EQ(requests[0].defaultExtension, "sxw");
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_TRUE(IsRecordedWorkspace(*settings_, saved));
  // A second store reads the settings file afresh, which shows that the record was written out and
  // is not just held in memory by the first.
  EXPECT_TRUE(IsRecordedWorkspace(SettingsStore(dir_ / "settings.ini"), saved))
      << "the record reaches the settings file";

  struct Case {
    const char* what;
    std::string path;
    int dialogCode;
    int answer;
    bool asks, opens;
  };
  const std::string foreign = Workspace("theirs.sxw", "import os\n");
  // Only the file without a record leads to a question. The row for the saved file answers No on
  // purpose: it opens all the same, so the answer cannot have been asked for.
  const Case cases[] = {
      {"cancelled", saved, ui::dlgid::kCancel, ui::dlgid::kNo, false, false},
      {"foreign, No", foreign, ui::dlgid::kOk, ui::dlgid::kNo, true, false},
      {"saved here", saved, ui::dlgid::kOk, ui::dlgid::kNo, false, true},
      {"foreign, Yes", foreign, ui::dlgid::kOk, ui::dlgid::kYes, true, true},
  };
  for (const Case& c : cases) {
    // An open that succeeds closes all five fonts, so each row starts with a new set.
    OpenFiveFonts(0);
    main_.closes.clear();
    main_.macroFiles.clear();
    questions.clear();
    requests.clear();
    answerPath = c.path;
    dialogCode = c.dialogCode;
    answer = c.answer;
    Command(CFontsDlg::kOpenProject);
    ASSERT_EQ(requests.size(), 1u) << c.what;
    EXPECT_TRUE(requests[0].open);
    EXPECT_EQ(requests[0].flags & ui::ofn::kFileMustExist, ui::ofn::kFileMustExist);
    ASSERT_EQ(questions.size(), c.asks ? 1u : 0u) << c.what;
    if (c.asks) {
      EXPECT_NE(questions[0].find(c.path), std::string::npos) << c.what;
    }
    // Either all five fonts are closed or none: the file dialog and the question come before the
    // first close, so backing out of either costs the user no open font.
    EXPECT_EQ(main_.closes.size(), c.opens ? 5u : 0u) << c.what;
    EXPECT_EQ(main_.fonts.size(), c.opens ? 0u : 5u) << c.what;
    const std::vector<std::string> run =
        c.opens ? std::vector<std::string>{c.path} : std::vector<std::string>{};
    EXPECT_EQ(main_.macroFiles, run) << c.what;
  }

  // The saved workspace changed since: it asks again.
  Workspace("mine.sxw", "import os\n");
  OpenFiveFonts(0);
  questions.clear();
  answerPath = saved;
  dialogCode = ui::dlgid::kOk;
  answer = ui::dlgid::kNo;
  Command(CFontsDlg::kOpenProject);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(main_.fonts.size(), 5u);
}

TEST_F(FontsPanel, OpenProjectStopsAtADeclinedCloseAndHandsOverALongPathWhole) {
  // A path far over 511 characters.
  fs::path deep = dir_;
  // Four folder names of 200 characters give a path of over 800, while each name stays below the
  // limit of 255 bytes usual on Linux file systems.
  for (int i = 0; i < 4; ++i)
    deep /= std::string(200, char('a' + i));
  fs::create_directories(deep);
  const std::string path = (deep / "project.sxw").string();
  ASSERT_GT(path.size(), 800u);
  std::ofstream(path) << "# workspace\n";
  uitest::SetFileDialogAnswerer([&](const uitest::FileDialogRequest&) {
    return uitest::FileDialogAnswer{ui::dlgid::kOk, {path}, 0};
  });
  uitest::SetMessageBoxAnswerer(
      [](const std::string&, const std::string&, uint32_t) { return int(ui::dlgid::kYes); });

  // The second close is declined: the open ends with four fonts left.
  OpenFiveFonts(2);
  main_.declinedCloses = {1};
  Command(CFontsDlg::kOpenProject);
  // Each close asks for index 0, since the fonts behind move up. The first takes Serif out, the
  // second, call number 1, is declined, and no third request may follow.
  EXPECT_EQ(main_.closes, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(main_.fonts.size(), 4u);
  EXPECT_TRUE(main_.macroFiles.empty());
  EXPECT_EQ(TreeTexts(),
            (std::vector<std::string>{"Sans", "  Sans Bold [sb.vfb]", "  Sans Regular [sr.vfb]",
                                      "  Sans Thin", "Mono", "  Mono"}))
      << "the tree shows the fonts left";

  // A close answered as done that leaves the font ends the open too.
  main_.declinedCloses.clear();
  main_.closes.clear();
  main_.closesNothing = true;
  Command(CFontsDlg::kOpenProject);
  // One request and no more: the font at 0 is still there although the close was reported as done,
  // so a loop that went on until the list was empty would never end.
  EXPECT_EQ(main_.closes, std::vector<int32_t>{0});
  EXPECT_EQ(main_.fonts.size(), 4u);
  EXPECT_TRUE(main_.macroFiles.empty());

  main_.closesNothing = false;
  main_.closes.clear();
  Command(CFontsDlg::kOpenProject);
  EXPECT_EQ(main_.closes.size(), 4u);
  // The full path must arrive unchanged; a copy through a buffer of fixed size would cut it short
  // and name another file.
  EXPECT_EQ(main_.macroFiles, std::vector<std::string>{path});
}

TEST_F(FontsPanel, OpenProjectRunsNothingWhenTheFileChangedWhileTheFontsClosed) {
  const std::string path = Workspace("project.sxw", "# workspace\n");
  uitest::SetFileDialogAnswerer([&](const uitest::FileDialogRequest&) {
    return uitest::FileDialogAnswer{ui::dlgid::kOk, {path}, 0};
  });
  std::vector<std::string> texts;
  uitest::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    texts.push_back(text);
    return int(ui::dlgid::kYes);
  });
  struct Case {
    const char* what;
    bool recorded;  // else a workspace from elsewhere, opened after a Yes
    bool changes;   // while the third font closes
  };
  const Case cases[] = {
      {"recorded, unchanged", true, false},
      {"recorded, changed", true, true},
      {"confirmed, unchanged", false, false},
      {"confirmed, changed", false, true},
  };
  for (const Case& c : cases) {
    Workspace("project.sxw", "# workspace\n");
    // The record of the round before is removed, so that the confirmed rows really start with an
    // unknown workspace and are asked about.
    settings_->Remove(kSavedWorkspacesSection, WorkspaceRecordKey(path));
    if (c.recorded) {
      ASSERT_TRUE(RecordSavedWorkspace(*settings_, path, "# workspace\n"));
    }
    OpenFiveFonts(0);
    main_.closes.clear();
    main_.macroFiles.clear();
    main_.macroDigests.clear();
    texts.clear();
    // The file is rewritten in the middle of the closes, after it was recognised or confirmed and
    // before it would run. That leaves only a second check of the bytes, made after the closes, to
    // notice the change.
    main_.duringClose = [&] {
      if (c.changes && main_.closes.size() == 3) Workspace("project.sxw", "import os\n");
    };
    Command(CFontsDlg::kOpenProject);
    // The hook refers to this round's case, so it is removed before the round ends.
    main_.duringClose = nullptr;
    // The fonts are closed even when the run is refused, because the change is found only once the
    // closes are over.
    EXPECT_EQ(main_.fonts.size(), 0u) << c.what;
    const std::vector<std::string> run =
        c.changes ? std::vector<std::string>{} : std::vector<std::string>{path};
    EXPECT_EQ(main_.macroFiles, run) << c.what;
    // The runner is handed the digest of the bytes trusted, to check what it reads.
    if (!c.changes) {
      EXPECT_EQ(main_.macroDigests, std::vector<std::string>{WorkspaceDigest(path)}) << c.what;
    }
    // The question for a workspace from elsewhere, then the refusal.
    ASSERT_EQ(texts.size(), size_t(!c.recorded) + size_t(c.changes)) << c.what;
    if (c.changes) {
      EXPECT_NE(texts.back().find(path), std::string::npos) << c.what;
      EXPECT_NE(texts.back().find("changed"), std::string::npos) << c.what;
    }
  }
}

TEST_F(FontsPanel, OpenProjectWaitsForARunningMacroAndWithoutTheInterpreterReadsTheData) {
  const std::string path = Workspace("theirs.sxw", "import os\n");
  std::vector<uitest::FileDialogRequest> requests;
  uitest::SetFileDialogAnswerer([&](const uitest::FileDialogRequest& request) {
    requests.push_back(request);
    return uitest::FileDialogAnswer{ui::dlgid::kOk, {path}, 0};
  });
  std::vector<std::string> texts;
  uitest::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    texts.push_back(text);
    return int(ui::dlgid::kYes);
  });
  struct Case {
    const char* what;
    int python, macroRunning;
    size_t fileDialogs;
    const char* message;  // a part of the one text shown, null for none
    size_t closes;
    bool readAsData, runs;
  };
  // A running macro stops the command before the file dialog appears. Without the interpreter the
  // same foreign file raises no question, since it is opened through WMX_OPENFONTFILE as data;
  // with the interpreter it goes to WMX_RUNMACROFILE after a Yes.
  const Case cases[] = {
      {"a macro runs", 1, 1, 0, "macro is running", 0, false, false},
      {"no interpreter: nothing runs, nothing asked", 0, 0, 1, nullptr, 5, true, false},
      {"the interpreter: asked, then run", 1, 0, 1, "runs it as a macro", 5, false, true},
  };
  for (const Case& c : cases) {
    g_PythonAvailable = c.python;
    main_.macroRunning = c.macroRunning;
    OpenFiveFonts(0);
    requests.clear();
    texts.clear();
    main_.closes.clear();
    main_.openedFiles.clear();
    main_.macroFiles.clear();
    Command(CFontsDlg::kOpenProject);
    EXPECT_EQ(requests.size(), c.fileDialogs) << c.what;
    ASSERT_EQ(texts.size(), c.message != nullptr ? 1u : 0u) << c.what;
    if (c.message != nullptr) {
      EXPECT_NE(texts[0].find(c.message), std::string::npos) << c.what;
    }
    EXPECT_EQ(main_.closes.size(), c.closes) << c.what;
    // Either no font was closed and five remain, or all five were closed and none does.
    EXPECT_EQ(main_.fonts.size(), 5u - c.closes) << c.what;
    using Opened = std::vector<std::pair<std::string, uintptr_t>>;
    // The file is handed over once, with flags of 0.
    const Opened opened = c.readAsData ? Opened{{path, 0}} : Opened{};
    EXPECT_EQ(main_.openedFiles, opened) << c.what;
    const std::vector<std::string> run =
        c.runs ? std::vector<std::string>{path} : std::vector<std::string>{};
    EXPECT_EQ(main_.macroFiles, run) << c.what;
  }
}

// Takes writing away from a folder for this process: its write bits and,
// for the superuser, whom they do not stop, the file system's immutable
// attribute where it may be set. Undone when the lock goes.
class FolderWriteLock {
 public:
  explicit FolderWriteLock(fs::path path) : path_(std::move(path)) {
    fs::permissions(path_, fs::perms(0555));
    // Permission bits do not bind the superuser, so tests run as root, as is common in containers,
    // need the attribute as well.
    if (::geteuid() == 0) SetImmutable(true);
  }
  ~FolderWriteLock() {
    // The attribute has to go first, since an immutable folder refuses a change of its mode. Write
    // permission is then given back so that the fixture can remove the folder.
    if (immutable_) SetImmutable(false);
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  // A copy would undo the lock a second time, or while the other object still counts on it.
  FolderWriteLock(const FolderWriteLock&) = delete;
  FolderWriteLock& operator=(const FolderWriteLock&) = delete;

  // Tries to create a file instead of trusting the calls made in the constructor, because the file
  // system may not support the attribute or the process may not be allowed to set it. A probe that
  // could be created is removed again, and the lock is reported as not holding.
  bool Holds() const {
    const fs::path probe = path_ / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  void SetImmutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int flags = 0;
    // The present flags are read first and only the immutable bit is changed, so the folder's
    // other attributes survive. If either call fails, immutable_ keeps its value and the
    // destructor does not try to undo what was never set.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
    }
    ::close(fd);
  }

  fs::path path_;
  // True only after this object has set the attribute successfully.
  bool immutable_ = false;
};

TEST_F(FontsPanel, AFailedSaveProjectIsReportedAndNotRecorded) {
  OpenFiveFonts(0);
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  const std::string path = (locked / "project.sxw").string();
  uitest::SetFileDialogAnswerer([&](const uitest::FileDialogRequest&) {
    return uitest::FileDialogAnswer{ui::dlgid::kOk, {path}, 0};
  });
  std::vector<std::string> texts;
  uitest::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    texts.push_back(text);
    return int(ui::dlgid::kOk);
  });
  // Taken after the folder exists and released at the end of the test body, before TearDown
  // deletes the folder tree.
  const FolderWriteLock lock(locked);
  if (!lock.Holds()) GTEST_SKIP() << "this file system lets the folder be written";
  Command(CFontsDlg::kSaveProject);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(path), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("could not be saved"), std::string::npos) << texts[0];
  EXPECT_FALSE(fs::exists(path));
  std::string recorded;
  // The settings file lies outside the locked folder and could still be written, so a missing
  // record means that the panel made none after the failed save.
  EXPECT_FALSE(settings_->ReadString(kSavedWorkspacesSection, WorkspaceRecordKey(path), &recorded));
}

TEST_F(FontsPanel, MacrosMenuListsThePanelsMacrosAndRunsTheChosenOne) {
  std::vector<std::unique_ptr<SYSTEM_MACRO>> saved;
  // The global list is put aside and left empty, so the positions of the macros added below are
  // known: Sort 0, Tool 1, Report 2.
  saved.swap(g_SystemMacros.macros);
  for (const auto& [event, title] :
       std::vector<std::pair<int32_t, const char*>>{{kMacroEventFontsList, "Sort"},
                                                    {kMacroEventTool, "Tool"},
                                                    {kMacroEventFontsList, "Report"}}) {
    auto macro = std::make_unique<SYSTEM_MACRO>();
    macro->event = event;
    macro->title = title;
    g_SystemMacros.macros.push_back(std::move(macro));
  }
  // Records each popup menu with its owner and position, so the menu can be inspected without a
  // user choosing from it.
  editorstest::RecordingPopups popups;
  OpenFiveFonts(0);

  EXPECT_TRUE(Enabled(CFontsDlg::kMacrosMenu));
  Command(CFontsDlg::kMacrosMenu);
  ASSERT_EQ(popups.tracked.size(), 1u);
  ui::Menu* menu = popups.tracked[0].menu;
  EXPECT_EQ(popups.tracked[0].owner, panel_.get());
  // Tool belongs to another event and is left out, so the menu's entries are Sort and Report.
  // Their ids count up from 11600 by place in the menu, not by place in the global list.
  ASSERT_EQ(menu->GetItemCount(), 2);
  EXPECT_EQ(menu->GetItemId(0), 11600u);
  EXPECT_EQ(menu->GetItemId(1), 11601u);
  EXPECT_EQ(menu->GetString(1, ui::mf::kByPosition), "Report");
  // Below the button, at its left edge.
  ui::Rect button;
  ASSERT_TRUE(
      panel_->toolbar.GetItemRect(panel_->toolbar.CommandToIndex(CFontsDlg::kMacrosMenu), &button));
  // The button's rectangle is in the toolbar's own coordinates, while a popup is placed in screen
  // coordinates.
  const ui::Point corner = panel_->toolbar.ClientToScreen(ui::Point{button.left, button.bottom});
  EXPECT_EQ(popups.tracked[0].x, corner.x);
  EXPECT_EQ(popups.tracked[0].y, corner.y);
  ui::ToolBarButton shown;
  ASSERT_TRUE(
      panel_->toolbar.GetButton(panel_->toolbar.CommandToIndex(CFontsDlg::kMacrosMenu), &shown));
  EXPECT_NE(shown.style & ui::btns::kDropDown, 0);

  Command(11601);
  // Id 11601 is the second entry, Report, and what is sent is its index in the global list, 2.
  // Sending the menu position 1 would run Tool.
  EXPECT_EQ(main_.macros, std::vector<uintptr_t>{2});
  // The id is 5 past the first, but the menu has two entries, so it must be ignored and not used
  // to index the list.
  Command(11605);  // no such macro
  EXPECT_EQ(main_.macros.size(), 1u);
  saved.swap(g_SystemMacros.macros);
}

TEST_F(FontsPanel, HidingTheBarTellsTheMainFrame) {
  CFontsFrame bar;
  bar.mainFrame = &main_;
  // CanHide does more than answer: it permits the hiding and at the same time sends the main frame
  // WMX_UICOMMAND with 20 and 0. It needs only the mainFrame pointer here, as the bar's window is
  // never created.
  EXPECT_TRUE(bar.CanHide());
  EXPECT_EQ(main_.uiCommands, (std::vector<std::pair<uintptr_t, intptr_t>>{{20, 0}}));
}

}  // namespace fonts_panel_test

}  // namespace
