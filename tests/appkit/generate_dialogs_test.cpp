// The names-table dialog: the title rule of a table file's first line (read
// bounded, never trusted to end), the list it builds from the "mapping"
// folder of a temporary program folder (".nam" in any case, untitled and
// unreadable files left out, the standard table only as entry 0, at most 128
// entries), the table chosen first ("NamesFileName", matched exactly), and
// the Cancel button that reads "Close" while the default box is checked.
#include "appkit/generate_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/textfiles.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "settings/settings_store.h"
#include "support/dialog_host.h"
#include "support/scratch_folder.h"
#include "support/user_data_scope.h"

namespace {

namespace fs = std::filesystem;

TEST(NamesTableTitle, TheHeaderTwoCharactersThenTheTitleWithoutLeadingBlanks) {
  const std::string longTitle(600, 'x');
  struct Case {
    const char* name;
    std::string start;  // the file's first bytes
    std::string title;
  };
  const Case cases[] = {
      {"two blanks", "%%SERIVOX NAMETABLE  Greek names\n0x0391 Alpha\n", "Greek names"},
      {"a colon and CR LF", "%%SERIVOX NAMETABLE: Swapped\r\n0x0061 A\r\n", "Swapped"},
      {"any two characters", "%%SERIVOX NAMETABLExy Title", "Title"},
      {"more blanks and a tab", "%%SERIVOX NAMETABLE -  \t Alpha \n", "Alpha "},
      {"a lone CR ends the line", "%%SERIVOX NAMETABLE: Old\r0x0041 A\r", "Old"},
      {"no line end at all", "%%SERIVOX NAMETABLE: Open", "Open"},
      {"the bare header", "%%SERIVOX NAMETABLE\n% generated\n", ""},
      {"one character after it", "%%SERIVOX NAMETABLE:\n", ""},
      {"two characters after it", "%%SERIVOX NAMETABLE: \n", ""},
      {"only blanks after them", "%%SERIVOX NAMETABLE:    \n", ""},
      {"no header", "0x0041 A\n", ""},
      {"another header", "%%SERIVOX ALIASES: Not a table\n", ""},
      {"the header in other case", "%%serivox nametable: Lower\n", ""},
      {"the header on the second line", "\n%%SERIVOX NAMETABLE: Late\n", ""},
      {"empty", "", ""},
      // The first 511 characters of the line count: 21 of them are the
      // header and its two characters.
      {"a long line is cut", "%%SERIVOX NAMETABLE: " + longTitle + "\n", std::string(490, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CGenerateDlg::TitleOfTableStart(c.start.data(), c.start.size()), c.title);
  }
}

class NamesTableDialog : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    dialog_host::StartPlatform();
    savedProgram_ = g_ProgramFolder;
    fs::create_directories(dir_ / "program" / "mapping");
    SetProgramFolder((dir_ / "program").c_str());
    userData_ = std::make_unique<fixtures::UserDataFolderScope>(dir_ / "user");
    AppProfile().Remove("Options", "NamesFileName");
    ui::WindowClass cls;
    cls.name = "SxNamesTableParent";
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(parent_.Create("SxNamesTableParent", "Main",
                               ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                               ui::Rect{50, 50, 850, 650}, nullptr, 0));
  }
  void TearDown() override {
    AppProfile().Remove("Options", "NamesFileName");
    userData_.reset();
    g_ProgramFolder = savedProgram_;
    ui::testing::ResetPlatform();
    ScratchFolderTest::TearDown();
  }

  void WriteTable(const std::string& file, const std::string& text) {
    std::ofstream(dir_ / "program" / "mapping" / file, std::ios::binary) << text;
  }
  static std::vector<std::string> Titles(CGenerateDlg& dialog) {
    std::vector<std::string> titles;
    for (int i = 0; i < dialog.list->GetCount(); ++i)
      titles.push_back(dialog.list->GetItemText(i));
    return titles;
  }

  ui::Window parent_;

 private:
  std::string savedProgram_;
  std::unique_ptr<fixtures::UserDataFolderScope> userData_;
};

TEST_F(NamesTableDialog, ListsTitledTablesOfAnyCaseAndChoosesTheCurrentOneByItsExactName) {
  // The generated standard table has a bare header; a title in its file
  // would not list it a second time either.
  WriteTable("STANDARD.NAM", "%%SERIVOX NAMETABLE: Standard again\n0x0041 A\n");
  WriteTable("greek.nam", "%%SERIVOX NAMETABLE  Greek names\n0x0391 Alpha\n");
  WriteTable("Mixed.Nam", "%%SERIVOX NAMETABLE: Mixed\n");
  WriteTable("UPPER.NAM", "%%SERIVOX NAMETABLE: Upper\r\n");
  WriteTable("no-header.nam", "0x0041 A\n");
  WriteTable("no-title.nam", "%%SERIVOX NAMETABLE: \n");
  WriteTable("titled.txt", "%%SERIVOX NAMETABLE: Not a table file\n");
  // A file whose read fails (even for root): the process's own memory at
  // offset 0.
  fs::create_symlink("/proc/self/mem", dir_ / "program" / "mapping" / "memory.nam");
  // One that cannot be opened, where permissions hold.
  WriteTable("locked.nam", "%%SERIVOX NAMETABLE: Locked\n");
  fs::permissions(dir_ / "program" / "mapping" / "locked.nam", fs::perms::none);
  const bool lockedReadable = ::geteuid() == 0;
  // A table of the user's own beside the program's.
  fs::create_directories(dir_ / "user" / "mapping");
  std::ofstream(dir_ / "user" / "mapping" / "mine.nam") << "%%SERIVOX NAMETABLE: Mine\n";

  std::vector<std::string> titles = {"Standard Table", "Mixed", "Upper", "Greek names"};
  std::vector<std::string> files = {"STANDARD.NAM", "Mixed.Nam", "UPPER.NAM", "greek.nam"};
  if (lockedReadable) {
    titles.push_back("Locked");
    files.push_back("locked.nam");
  }
  titles.push_back("Mine");
  files.push_back("mine.nam");

  struct Case {
    const char* setting;  // "NamesFileName"; null: unset
    std::string chosen;
  };
  const Case cases[] = {
      {nullptr, "STANDARD.NAM"},     {"greek.nam", "greek.nam"}, {"GREEK.NAM", "STANDARD.NAM"},
      {"upper.nam", "STANDARD.NAM"}, {"mine.nam", "mine.nam"},   {"no-header.nam", "STANDARD.NAM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    if (c.setting)
      AppProfile().WriteString("Options", "NamesFileName", c.setting);
    else
      AppProfile().Remove("Options", "NamesFileName");
    CGenerateDlg dialog(&parent_);
    dialog.caption = "Generate Names";
    dialog.explanation = "Choose a table";
    ASSERT_TRUE(dialog.Create(&parent_));
    ASSERT_NE(dialog.list, nullptr);
    EXPECT_EQ(Titles(dialog), titles);
    EXPECT_EQ(dialog.fileNames, files);
    const int chosen = dialog.list->GetCurSel();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(dialog.fileNames[size_t(chosen)], c.chosen);
    EXPECT_EQ(dialog.GetText(), "Generate Names");
    EXPECT_EQ(dialog.GetDlgItemText(1482), "Choose a table");
    dialog.Destroy();
  }
}

TEST_F(NamesTableDialog, TheListStopsAt128Entries) {
  for (int i = 0; i < 130; ++i)
    WriteTable("t" + std::to_string(1000 + i) + ".nam",
               "%%SERIVOX NAMETABLE: Table " + std::to_string(i) + "\n");
  // Past the end of the list: the standard table stays chosen.
  AppProfile().WriteString("Options", "NamesFileName", "t1128.nam");
  CGenerateDlg dialog(&parent_);
  ASSERT_TRUE(dialog.Create(&parent_));
  EXPECT_EQ(dialog.list->GetCount(), 128);
  ASSERT_EQ(dialog.fileNames.size(), 128u);
  EXPECT_EQ(dialog.fileNames[1], "t1000.nam");
  EXPECT_EQ(dialog.fileNames.back(), "t1126.nam");
  EXPECT_EQ(dialog.list->GetItemText(127), "Table 126");
  EXPECT_EQ(dialog.list->GetCurSel(), 0);
  EXPECT_EQ(dialog.ChosenFile(), "STANDARD.NAM");
  dialog.Destroy();
}

TEST_F(NamesTableDialog, TheDefaultBoxTurnsCancelIntoCloseAndBothButtonsReadTheChoice) {
  WriteTable("other.nam", "%%SERIVOX NAMETABLE: Other\n");
  struct Case {
    int clicks;  // on the default box
    int button;
    std::vector<std::string> captions;  // Cancel's caption at the start and after each click
    int useAsDefault;
  };
  const Case cases[] = {
      {1, 2, {"Cancel", "Close"}, 1},
      {2, 2, {"Cancel", "Close", "Cancel"}, 0},
      {1, 1, {"Cancel", "Close"}, 1},
      {0, 1, {"Cancel"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clicks) + " clicks, button " + std::to_string(c.button));
    CGenerateDlg dialog(&parent_);
    std::vector<std::string> captions;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      captions.push_back(dialog.GetDlgItemText(2));
      dialog.list->SetCurSel(1);
    });
    // Each click is taken from the queue before the next step reads.
    for (int i = 0; i < c.clicks; ++i) {
      steps.push_back([&] { ui::testing::Click(dialog.GetDlgItem(1728), {4, 4}); });
      steps.push_back([&] { captions.push_back(dialog.GetDlgItemText(2)); });
    }
    steps.push_back([&] {
      ui::Window* button = dialog.GetDlgItem(c.button);
      ui::testing::Click(button, {4, 4});
    });
    dialog_host::Script script(steps);
    EXPECT_EQ(dialog.DoModal(), c.button);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(dialog.useAsDefault, c.useAsDefault);
    EXPECT_EQ(dialog.chosen, 1);
    EXPECT_EQ(dialog.ChosenFile(), "other.nam");
  }
}

}  // namespace
