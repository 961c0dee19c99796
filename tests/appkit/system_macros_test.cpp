// The system macro registry: which files under macros/system become macros
// of which event, in what order, how their text and title are read, and the
// queries the windows use to find them.
#include "appkit/system_macros.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/textfiles.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Works in a scratch folder set as the program folder, restoring the old one
// (and an empty global list) after.
class SliceMSystemMacrosTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    savedProgramFolder_ = g_ProgramFolder;
    SetProgramFolder(dir_.c_str());
    macroRoot_ = dir_ / "macros" / "system";
  }
  void TearDown() override {
    g_ProgramFolder = savedProgramFolder_;
    g_SystemMacros.Clear();
    ScratchFolderTest::TearDown();
  }

  // Writes a macro file at a path relative to macros/system.
  fs::path WriteSystemMacroFile(const std::string& relative, const std::string& bytes) const {
    const fs::path path = macroRoot_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string savedProgramFolder_;
  fs::path macroRoot_;
};

struct SliceMMacroSeen {
  int32_t event;
  std::string title;
  std::string module;
  bool operator==(const SliceMMacroSeen&) const = default;
};

void PrintTo(const SliceMMacroSeen& m, std::ostream* out) {
  *out << "{" << m.event << ", " << m.title << ", " << m.module << "}";
}

std::vector<SliceMMacroSeen> SystemMacrosSeen(const SYSTEM_MACRO_LIST& list) {
  std::vector<SliceMMacroSeen> seen;
  for (const auto& macro : list.macros)
    seen.push_back({macro->event, macro->title, macro->module});
  return seen;
}

TEST_F(SliceMSystemMacrosTest, ScanTakesEventsFromFoldersAndRootFileNames) {
  const fs::path hello = WriteSystemMacroFile("Init/hello.py", "#SXM: Hello\nprint(1)\n");
  WriteSystemMacroFile("Init/plain.py", "print(2)\n");
  WriteSystemMacroFile("Init/notes.txt", "not a macro\n");
  WriteSystemMacroFile("Tool/Upper.PY", "x = 1\n");  // the extension in any case
  WriteSystemMacroFile("Open.py", "");
  WriteSystemMacroFile("Open.backup.py", "");  // the name counts up to its first dot
  WriteSystemMacroFile("Opening.py", "");      // no event begins with "Opening"
  WriteSystemMacroFile("._Open.py", "");       // hidden: would otherwise be Init
  WriteSystemMacroFile("scripts/a.py", "");    // no event name
  WriteSystemMacroFile("fonts/list.py", "");   // a prefix of FontsList
  WriteSystemMacroFile(".hidden/a.py", "");    // hidden: "" would otherwise be Init
  // A link to a folder is not a macro folder, even when its name is an event.
  fs::create_directories(dir_ / "elsewhere");
  std::ofstream(dir_ / "elsewhere" / "linked.py") << "";
  fs::create_directory_symlink(dir_ / "elsewhere", macroRoot_ / "Save");

  SYSTEM_MACRO_LIST list;
  list.Scan();
  const std::vector<SliceMMacroSeen> expected = {
      {kMacroEventOpen, "Open.backup", "Open.backup"},
      {kMacroEventOpen, "Open", "Open"},
      {kMacroEventInit, "Hello", "hello"},
      {kMacroEventInit, "plain", "plain"},
      {kMacroEventTool, "Upper", "Upper"},
      {kMacroEventFontsList, "list", "list"},
  };
  EXPECT_EQ(SystemMacrosSeen(list), expected);
  ASSERT_EQ(list.Count(), 6);
  EXPECT_EQ(list.At(2)->text, "#SXM: Hello\nprint(1)\n");
  EXPECT_EQ(list.At(6), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);

  std::string title;
  EXPECT_TRUE(ReadMacroTitle(&title, kMacroNameMax, hello.string()));
  EXPECT_EQ(title, "Hello");
  EXPECT_FALSE(ReadMacroTitle(&title, kMacroNameMax, (macroRoot_ / "missing.py").string()));
  EXPECT_EQ(title, "missing");
}

TEST_F(SliceMSystemMacrosTest, RescanReplacesTheListAndNeedsAProgramFolder) {
  WriteSystemMacroFile("Init/a.py", "a\n");
  g_SystemMacros.Scan();
  ASSERT_EQ(g_SystemMacros.Count(), 1);
  g_SystemMacros.comboItems.push_back(std::make_unique<MACRO_COMBO_ITEM>(0, "a"));

  fs::remove_all(dir_ / "macros");
  g_SystemMacros.Scan();  // a missing folder: an empty list, no complaint
  EXPECT_EQ(g_SystemMacros.Count(), 0);
  EXPECT_TRUE(g_SystemMacros.comboItems.empty());

  // With no program folder nothing is read from the current folder.
  WriteSystemMacroFile("Init/a.py", "a\n");
  const fs::path savedCurrent = fs::current_path();
  fs::current_path(dir_);
  g_ProgramFolder.clear();
  g_SystemMacros.Scan();
  fs::current_path(savedCurrent);
  EXPECT_EQ(g_SystemMacros.Count(), 0);
}

TEST_F(SliceMSystemMacrosTest, OrderIsSortedAndQueriesFollowIt) {
  // Written in the reverse of the expected order, so the order cannot come
  // from the file system's own. Events by index: 1, 0, 150, 1, 1, 150, 100,
  // 150 (root files first, then the folders, byte-wise).
  const char* const files[] = {"Done.py",   "Init.py", "font.py",    "Done/a.py",
                               "Done/b.py", "F/a.py",  "Glyph/a.py", "font/a.py"};
  for (size_t i = std::size(files); i-- > 0;)
    WriteSystemMacroFile(files[i], "pass\n");

  SYSTEM_MACRO_LIST list;
  list.Scan();
  std::vector<int32_t> events;
  for (const auto& macro : list.macros)
    events.push_back(macro->event);
  EXPECT_EQ(events, (std::vector<int32_t>{1, 0, 150, 1, 1, 150, 100, 150}));

  EXPECT_EQ(list.CountForEvent(kMacroEventFont), 3);
  EXPECT_EQ(list.CountForEvent(kMacroEventSave), 0);

  const struct {
    int32_t n;
    int32_t index;
  } nth[] = {{0, 2}, {1, 5}, {2, 7}, {3, -1}, {-1, -1}};
  for (const auto& c : nth)
    EXPECT_EQ(list.FindNth(kMacroEventFont, c.n), c.index) << c.n;

  const struct {
    int32_t index;
    int32_t ordinal;
  } ordinals[] = {{7, 2}, {5, 1}, {2, 0}, {1, -1}, {6, 1}, {100, 2}, {-1, -1}};
  for (const auto& c : ordinals)
    EXPECT_EQ(list.OrdinalOf(kMacroEventFont, c.index), c.ordinal) << c.index;

  EXPECT_EQ(list.FindNext(kMacroEventFont, true), 2);
  EXPECT_EQ(list.FindNext(kMacroEventFont, false), 5);
  EXPECT_EQ(list.FindNext(kMacroEventFont, false), 7);
  EXPECT_EQ(list.FindNext(kMacroEventFont, false), -1);
  EXPECT_EQ(list.FindNext(kMacroEventFont, false), -1);
  // Counting starts the search over; the cursor is shared between events.
  list.CountForEvent(kMacroEventDone);
  EXPECT_EQ(list.FindNext(kMacroEventDone, false), 0);
  EXPECT_EQ(list.FindNext(kMacroEventFont, false), 2);
  EXPECT_EQ(list.FindNext(kMacroEventDone, false), 3);
}

TEST_F(SliceMSystemMacrosTest, TextAndTitleAreReadAsPrepared) {
  const std::string longTitle(300, 'a');
  const std::string nearlyFull(253, 'b');
  const struct {
    std::string bytes;
    std::string text;
    std::string title;  // "m" when the file name gives it
  } cases[] = {
      {"print(1)\n\n  \n \t\n", "print(1)\n", "m"},
      {"a\r\nb\r\n\r\n", "a\nb\n", "m"},
      {"x", "x\n", "m"},
      {"", "\n", "m"},
      {std::string("a\n\x01\x7f\n\0 ", 7), "a\n\x01\x7f\n", "m"},  // only codes 0..32 drop
      {"x = '\xC3\xA9'  ", "x = '\xC3\xA9'\n", "m"},
      {"#SXM: Kern pairs\r\nrun()\r\n", "#SXM: Kern pairs\nrun()\n", "Kern pairs"},
      {"#SXM: \n", "#SXM:\n", ""},
      {"#SXM:Tight\n", "#SXM:Tight\n", "m"},
      {"#sxm: lower\n", "#sxm: lower\n", "m"},
      {"\n#SXM: second line\n", "\n#SXM: second line\n", "m"},
      {"#SXM: " + longTitle, "#SXM: " + longTitle + "\n", longTitle.substr(0, kMacroNameMax)},
      // A cut never splits a character.
      {"#SXM: " + nearlyFull + "\xC3\xA9", "#SXM: " + nearlyFull + "\xC3\xA9\n", nearlyFull},
  };
  for (const auto& c : cases) {
    const fs::path path = WriteSystemMacroFile("Init/m.py", c.bytes);
    SYSTEM_MACRO macro;
    ASSERT_TRUE(macro.Load(path.string(), kMacroEventSelection));
    EXPECT_EQ(macro.event, kMacroEventSelection);
    EXPECT_EQ(macro.text, c.text) << c.bytes;
    EXPECT_EQ(macro.title, c.title) << c.bytes;
    EXPECT_EQ(macro.module, "m");
    std::string title;
    EXPECT_EQ(ReadMacroTitle(&title, kMacroNameMax, path.string()), c.title != "m") << c.bytes;
    EXPECT_EQ(title, c.title) << c.bytes;
  }
}

TEST_F(SliceMSystemMacrosTest, UnreadableFileIsLeftOut) {
  WriteSystemMacroFile("Init/a.py", "first\n");
  const fs::path locked = WriteSystemMacroFile("Init/b.py", "second\n");
  WriteSystemMacroFile("Init/c.py", "third\n");
  fs::permissions(locked, fs::perms::none);
  if (access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";

  SYSTEM_MACRO_LIST list;
  list.Scan();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0)->text, "first\n");
  EXPECT_EQ(list.At(1)->text, "third\n");
  EXPECT_EQ(list.FindNth(kMacroEventInit, 0), 0);

  SYSTEM_MACRO macro;
  EXPECT_FALSE(macro.Load(locked.string(), kMacroEventOpen));
  EXPECT_EQ(macro.event, kMacroEventInit);
  EXPECT_TRUE(macro.text.empty());
}

TEST(SliceMSystemMacroNames, EventFromName) {
  const struct {
    const char* name;
    int32_t event;
  } cases[] = {
      {"Sel", 500},        {"T", 550},     {"", 0},        {"Glyphs", -1},
      {nullptr, -1},       {"init", 0},    {"TOOL", 2000}, {"Open.backup", 2},
      {"Opening", -1},     {"F", 150},     {"Fonts", 600}, {"fontslist.py", 600},
      {"Preview.x", 2100}, {".hidden", 0}, {"Tx", -1},     {"Component", 350},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SYSTEM_MACRO_LIST::EventFromName(c.name), c.event) << (c.name ? c.name : "null");
}

TEST(SliceMSystemMacroNames, IsPythonIdentifier) {
  const struct {
    const char* name;
    bool identifier;
  } cases[] = {
      {"hello", true},        {"_x1", true},   {"Open_2", true},
      {"a;b", false},         {"1abc", false}, {"", false},
      {"a-b", false},         {"a b", false},  {"\xC3\xA9", false},
      {"Open.backup", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPythonIdentifier(c.name), c.identifier) << c.name;
}

}  // namespace
