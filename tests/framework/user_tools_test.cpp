// User tools: the tool list and its ids, the toolbar buttons of a removed
// tool, the tool record, the icon, running a tool, and the stored list
// "Tools" with what loading makes of a damaged one.
#include "framework/kiv_user_tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_registry.h"
#include "model/frame_link.h"
#include "resources/resources.h"
#include "support/scratch_folder.h"
#include "support/started_program.h"

namespace {

constexpr uint32_t kPlaceholder = 33345;
// Literal ids in the tests below, such as 5002 or the bytes of a stored 5003, count from this
// start and have to change with it.
constexpr uint32_t kFirst = 5000;
constexpr uint32_t kLast = 5007;

using Args = std::vector<std::string>;

// Gives the ids in menu order, so a single comparison checks which tools exist and how they are
// arranged.
std::vector<uint32_t> Ids(const CKIVUserToolsManager& manager) {
  std::vector<uint32_t> ids;
  for (const auto& tool : manager.Tools())
    ids.push_back(tool->commandId);
  return ids;
}

TEST(UserToolsManagerTest, IdsComeFromTheRangeLowestFreeFirst) {
  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  EXPECT_EQ(g_pUserToolsManager, &manager);
  for (uint32_t i = 0; i < 8; ++i) {
    CKIVUserTool* tool = manager.AddTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->commandId, kFirst + i);
  }
  EXPECT_EQ(manager.AddTool(), nullptr);  // a ninth

  // Removing the third tool opens a gap at 5002 in a full range, and the next tool has to fill
  // exactly that gap.
  CKIVUserTool* third = manager.FindTool(5002);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->commandId, 5002u);
  EXPECT_TRUE(manager.DeleteTool(third));
  EXPECT_EQ(manager.FindTool(5002), nullptr);
  // The pointer no longer belongs to the manager here, so DeleteTool may only look for it in its
  // list and must not read through it.
  EXPECT_FALSE(manager.DeleteTool(third));
  // The id and the place are independent: the new tool reuses 5002 but stands behind 5007, so the
  // order of the list is not the order of the ids.
  CKIVUserTool* again = manager.AddTool();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->commandId, 5002u);
  // The new tool goes to the end of the menu order.
  EXPECT_EQ(manager.Tools().back().get(), again);

  // One id below and one above the range, so both limits are checked at their edge.
  EXPECT_EQ(manager.FindTool(kFirst - 1), nullptr);
  EXPECT_EQ(manager.FindTool(kLast + 1), nullptr);
  EXPECT_FALSE(manager.InvokeTool(kLast + 1));
  EXPECT_EQ(manager.PlaceholderCommand(), kPlaceholder);
  EXPECT_EQ(manager.FileFilter(), res::LoadText(16023));
  // Checks the end of the resource text: the entry for all files comes with its pattern and the
  // double bar that closes such a filter.
  EXPECT_NE(manager.FileFilter().find("All Files (*.*)|*.*||"), std::string::npos);
}

TEST(UserToolsManagerTest, GlobalPointerFollowsTheInstance) {
  {
    // The inner block ends the manager's life, after which the pointer must be null and not left
    // dangling.
    auto manager =
        std::make_unique<CKIVUserToolsManager>(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
    EXPECT_EQ(g_pUserToolsManager, manager.get());
  }
  EXPECT_EQ(g_pUserToolsManager, nullptr);
}

TEST(UserToolsManagerTest, ToolsMoveOnePlaceWithinTheList) {
  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  CKIVUserTool* a = manager.AddTool();
  CKIVUserTool* b = manager.AddTool();
  CKIVUserTool* c = manager.AddTool();
  // A tool the manager never made. Moving it must be refused and must not disturb the list.
  CKIVUserTool stranger;

  EXPECT_FALSE(manager.MoveToolEarlier(a));
  EXPECT_FALSE(manager.MoveToolLater(c));
  EXPECT_FALSE(manager.MoveToolEarlier(&stranger));
  EXPECT_FALSE(manager.MoveToolLater(&stranger));
  EXPECT_FALSE(manager.MoveToolLater(nullptr));
  EXPECT_EQ(Ids(manager), (std::vector<uint32_t>{5000, 5001, 5002}));

  // Traced by id: 5002 passes 5001, giving 5000, 5002, 5001. Then 5000 passes 5002, giving 5002,
  // 5000, 5001. That leaves b, which is 5001, at the end, so it cannot move later.
  EXPECT_TRUE(manager.MoveToolEarlier(c));
  EXPECT_EQ(Ids(manager), (std::vector<uint32_t>{5000, 5002, 5001}));
  EXPECT_TRUE(manager.MoveToolLater(a));
  EXPECT_EQ(Ids(manager), (std::vector<uint32_t>{5002, 5000, 5001}));
  EXPECT_FALSE(manager.MoveToolLater(b));
}

// A toolbar (or menu bar) of the framework holding buttons by command.
class FakeBar : public KIVToolbarState {
 public:
  explicit FakeBar(std::vector<uint32_t> buttons) : buttons(std::move(buttons)) {}
  // The fake has no window and the other stubs just report success or nothing to do. Only the
  // removal of buttons does real work.
  ui::Window* BarWindow() override { return nullptr; }
  bool IsLocked() const override { return false; }
  bool LoadState(const std::string&) override { return true; }
  bool SaveState(const std::string&) override { return true; }
  bool ResourceHasChanged() const override { return false; }
  void RefreshButtonImages() override {}
  bool RemoveCommandButtons(uint32_t command) override {
    // The question is logged before the search, so a bar without such a button still shows that it
    // was asked.
    asked.push_back(command);
    // Removes every button of the command, not just the first, and reports whether there was one.
    return std::erase(buttons, command) != 0;
  }
  std::vector<uint32_t> buttons;
  std::vector<uint32_t> asked;
};

class FakeBars : public KIVBarServices {
 public:
  std::vector<KIVToolbarState*> Toolbars() override { return bars; }
  std::vector<KIVToolbarState*> bars;
};

// Installs fake bars for one test and puts the services back after.
class UserToolsBarsTest : public ::testing::Test {
 protected:
  // Setting the services returns the ones in place before, which TearDown hands back so that later
  // tests do not reach into a destroyed fixture.
  void SetUp() override { saved_ = SetKIVBarServices(&bars_); }
  void TearDown() override { SetKIVBarServices(saved_); }
  FakeBars bars_;
  KIVBarServices* saved_ = nullptr;
};

TEST_F(UserToolsBarsTest, RemovingAToolRemovesItsButtonsFromEveryBar) {
  // The command 5001 appears twice with another entry between, so removing only one of them, or
  // the entry between, would be noticed.
  FakeBar toolbar({33000, 5001, 0, 5001, 5000});
  FakeBar menuBar({5001, 57600});
  FakeBar other({33001});
  bars_.bars = {&toolbar, &menuBar, &other};

  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  // This first tool only takes 5000, so that the second gets 5001, the command on the bars.
  manager.AddTool();
  CKIVUserTool* second = manager.AddTool();
  CKIVUserTool stranger;
  // Same id as a real tool but another object. Deletion goes by the object, so it is refused, and
  // no bar may lose a button over it.
  stranger.commandId = 5001;
  EXPECT_FALSE(manager.DeleteTool(&stranger));
  EXPECT_TRUE(toolbar.asked.empty());

  ASSERT_TRUE(manager.DeleteTool(second));
  EXPECT_EQ(toolbar.buttons, (std::vector<uint32_t>{33000, 0, 5000}));
  EXPECT_EQ(menuBar.buttons, (std::vector<uint32_t>{57600}));
  EXPECT_EQ(other.buttons, (std::vector<uint32_t>{33001}));
  for (FakeBar* bar : {&toolbar, &menuBar, &other})
    EXPECT_EQ(bar->asked, (std::vector<uint32_t>{5001}));
}

// Counts the icon fetches of ChangeCommand.
class CountingTool : public CKIVUserTool {
 public:
  // The base still does the work, so the tool behaves as usual while the calls are counted.
  int32_t FetchIcon() override {
    ++fetches;
    return CKIVUserTool::FetchIcon();
  }
  void ReleaseIcon() override {
    ++releases;
    CKIVUserTool::ReleaseIcon();
  }
  int fetches = 0;
  int releases = 0;
};

// Programs go into one folder and the tools' starting folder is another, so a test can tell
// whether something was found on the search path or below the tool's own folder.
class UserToolTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    // The base goes first because the folders are made below its scratch folder.
    ScratchFolderTest::SetUp();
    bin_ = dir_ / "bin";
    work_ = dir_ / "work";
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(work_);
  }
  std::filesystem::path bin_;
  std::filesystem::path work_;
};

TEST_F(UserToolTest, SearchDecidesFoundAndEveryToolShowsTheDefaultIcon) {
  ASSERT_TRUE(fixtures::WriteExecutable(bin_ / "mytool", "#!/bin/sh\n"));
  // The search path is narrowed to this one folder for the test, so programs installed on the
  // machine cannot change the outcome.
  fixtures::ScopedSearchPath path(bin_.string());
  struct Case {
    std::string command;
    bool found;
  };
  // A bare name is searched for on the path, while a name with a folder is looked up where it
  // points.
  const Case cases[] = {
      {"mytool", true},
      {(bin_ / "mytool").string(), true},
      {"MyTool", false},                                  // names compare with case
      {(dir_ / "no folder" / "mytool").string(), false},  // a folder that does not exist
      {"missing", false},
  };
  for (const Case& c : cases) {
    CKIVUserTool tool;
    tool.ChangeCommand(c.command);
    EXPECT_EQ(tool.Command(), c.command);
    EXPECT_EQ(tool.CommandFound(), c.found) << c.command;
    // The icon is the same for found and missing programs, so it says nothing about whether the
    // tool can run.
    EXPECT_EQ(tool.Icon(), kUserToolDefaultIcon) << c.command;
  }
}

TEST_F(UserToolTest, TheSameCommandAgainKeepsTheIcon) {
  ASSERT_TRUE(fixtures::WriteExecutable(bin_ / "mytool", "#!/bin/sh\n"));
  fixtures::ScopedSearchPath path(bin_.string());
  CountingTool tool;
  tool.ChangeCommand("mytool");
  EXPECT_EQ(tool.fetches, 1);
  tool.ChangeCommand("mytool");
  EXPECT_EQ(tool.fetches, 1);
  // The first change already released the icon a new tool starts with, hence one release for one
  // fetch. Setting the same command again adds neither.
  EXPECT_EQ(tool.releases, 1);
  EXPECT_TRUE(tool.CommandFound());
  // Another case is another command: the icon is fetched again.
  tool.ChangeCommand("MYTOOL");
  EXPECT_EQ(tool.fetches, 2);
  EXPECT_EQ(tool.releases, 2);
  EXPECT_FALSE(tool.CommandFound());
  EXPECT_EQ(tool.Icon(), kUserToolDefaultIcon);
}

TEST_F(UserToolTest, FoundIsLookedUpWhenAskedNotWhenTheCommandIsSet) {
  fixtures::ScopedSearchPath path(bin_.string());
  // The tool gets its command while no such program exists. A lookup at that moment would have
  // kept the answer "not found" and failed the first check below.
  CKIVUserTool tool;
  tool.ChangeCommand("later");
  EXPECT_EQ(tool.Icon(), kUserToolDefaultIcon);
  // The program appears after the command was set and before anyone asks.
  ASSERT_TRUE(fixtures::WriteExecutable(bin_ / "later", "#!/bin/sh\n"));
  EXPECT_TRUE(tool.CommandFound());
  // The answer is kept until the command changes.
  std::filesystem::remove(bin_ / "later");
  EXPECT_TRUE(tool.CommandFound());
  // The trailing space makes this another command, which discards the kept answer. The new lookup
  // finds nothing.
  tool.ChangeCommand("later ");
  EXPECT_FALSE(tool.CommandFound());
}

TEST_F(UserToolTest, ARelativePathIsBelowTheToolsFolder) {
  const auto fifo = dir_ / "report";
  std::filesystem::create_directories(work_ / "sub");
  ASSERT_TRUE(fixtures::WriteRecorderScript(work_ / "sub" / "record", fifo));
  fixtures::ScopedSearchPath path(bin_.string());
  // If the test ran inside the work folder, a relative path would resolve there anyway and the
  // test would prove nothing.
  ASSERT_NE(std::filesystem::current_path(), work_);

  for (const std::string command : {"sub/record", "./sub/record"}) {
    CKIVUserTool tool;
    tool.ChangeCommand(command);
    tool.arguments = "x";
    // The folder is set after the command, which works because the program is looked up only when
    // someone asks.
    tool.initialFolder = work_.string();
    EXPECT_TRUE(tool.CommandFound()) << command;
    ASSERT_TRUE(tool.Run()) << command;
    // The script reports its folder with links resolved, so the expected path is resolved too; the
    // temporary folder may lie behind a link. The arguments follow the folder in the record.
    const Args want = {std::filesystem::canonical(work_).string(), "x"};
    EXPECT_EQ(fixtures::ReadRecord(fifo), want) << command;
    // Another folder holds no such program.
    tool.initialFolder = dir_.string();
    EXPECT_FALSE(tool.CommandFound()) << command;
    EXPECT_FALSE(tool.Run()) << command;
  }
}

TEST(UserToolIconTest, EveryToolShowsTheDefaultIconFromTheStart) {
  CKIVUserTool fresh;
  EXPECT_EQ(fresh.Icon(), kUserToolDefaultIcon);
  // The command is empty already, so this call changes nothing and must leave the icon in place.
  fresh.ChangeCommand("");
  EXPECT_EQ(fresh.Icon(), kUserToolDefaultIcon);
  fresh.ChangeCommand("something");
  fresh.ChangeCommand("");
  EXPECT_EQ(fresh.Icon(), kUserToolDefaultIcon);

  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  EXPECT_EQ(manager.AddTool()->Icon(), kUserToolDefaultIcon);

  // A stored tool without a command.
  CKIVUserTool blank;
  blank.label = "Blank";
  // An archive made without bytes is written to, one made over bytes is read from, and Serialize
  // goes by that. The tests build both kinds in this way.
  ui::Archive out;
  blank.Serialize(out);
  ui::Archive in(out.Bytes());
  CKIVUserTool back;
  back.Serialize(in);
  ASSERT_FALSE(in.Failed());
  EXPECT_EQ(back.label, "Blank");
  EXPECT_EQ(back.Icon(), kUserToolDefaultIcon);
}

TEST(UserToolRecordTest, BodyIsFourStringsAndTheIdAndReadsBack) {
  CKIVUserTool tool;
  tool.label = "&Edit";
  tool.ChangeCommand("ed");
  tool.arguments = "-p";
  tool.initialFolder = "";
  tool.commandId = 5003;
  ui::Archive out;
  tool.Serialize(out);
  // Each string is a length byte followed by its characters, so the empty folder is a single 0.
  // The id closes the body as four bytes, lowest first: 0x138B is 5003. Changing this layout would
  // make lists that are already stored unreadable.
  const std::vector<uint8_t> want = {5,    '&',  'E', 'd', 'i', 't',  //
                                     2,    'e',  'd',                 //
                                     2,    '-',  'p',                 //
                                     0,                               //
                                     0x8B, 0x13, 0,   0};
  EXPECT_EQ(out.Bytes(), want);

  ui::Archive in(out.Bytes());
  CountingTool back;
  back.Serialize(in);
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(back.label, "&Edit");
  EXPECT_EQ(back.Command(), "ed");
  EXPECT_EQ(back.fetches, 1);  // the command came through ChangeCommand
  EXPECT_EQ(back.Icon(), kUserToolDefaultIcon);
  EXPECT_EQ(back.arguments, "-p");
  EXPECT_EQ(back.initialFolder, "");
  EXPECT_EQ(back.commandId, 5003u);

  // A body cut short fails and leaves the tool as it was.
  const std::vector<uint8_t> cut(want.begin(), want.end() - 1);
  // Only the last byte of the id is missing, so all four strings could still be read. They must
  // not show up in the tool, which means Serialize has to read the whole body before it assigns
  // anything.
  ui::Archive short_(cut);
  CKIVUserTool untouched;
  untouched.commandId = 5006;
  untouched.Serialize(short_);
  EXPECT_TRUE(short_.Failed());
  EXPECT_EQ(untouched.commandId, 5006u);
  EXPECT_EQ(untouched.Command(), "");
  EXPECT_EQ(untouched.label, "");
}

TEST(UserToolIconTest, SmallIconIsDrawnCentredAndNeverAtANegativeOffset) {
  res::PICTURE picture;
  ASSERT_TRUE(res::LoadIconPicture(kUserToolDefaultIcon, res::IconSize::kSmall, &picture));
  // The positions worked out below count on an icon 16 pixels wide.
  ASSERT_EQ(picture.width, 16);
  res::PICTURE large;
  ASSERT_TRUE(res::LoadIconPicture(kUserToolDefaultIcon, res::IconSize::kLarge, &large));
  ASSERT_EQ(large.width, 32);

  CKIVUserTool tool;
  tool.ChangeCommand("anything");
  struct Case {
    gfx::Rect rect;
    int32_t x, y;  // where the icon's top left lands
  };
  // In a 40 by 24 rect the margins are (40 - 16) / 2 = 12 and (24 - 16) / 2 = 4. A 16 by 16 rect
  // leaves none. In a 9 by 4 rect both would be negative, so they are held at 0 and the icon
  // starts at the rect's corner 3, 5, reaching past its far edges.
  const Case cases[] = {
      {{0, 0, 40, 24}, 12, 4},
      {{10, 20, 26, 36}, 10, 20},
      {{3, 5, 12, 9}, 3, 5},  // smaller than the icon
  };
  const uint32_t paper = 0x00FF00;
  for (const Case& c : cases) {
    auto bitmap = gfx::Bitmap::Create(48, 48, 32);
    ASSERT_NE(bitmap, nullptr);
    gfx::DrawContext dc;
    dc.SelectBitmap(bitmap.get());
    const auto brush = gfx::Brush::Solid(paper);
    // The whole bitmap starts in one known colour, so pixels the icon leaves alone can be
    // recognised.
    dc.FillRect({0, 0, 48, 48}, brush.get());
    tool.PaintIcon(dc, c.rect);
    int mismatches = 0;
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 48; ++x) {
        // The position inside the icon. Outside 0 to 15, and where the icon is transparent, the
        // paper has to show through.
        const int32_t px = x - c.x, py = y - c.y;
        uint32_t want = paper;
        if (px >= 0 && px < 16 && py >= 0 && py < 16) {
          const size_t i = size_t(py) * 16 + size_t(px);
          if (picture.opaque[i]) want = picture.colors[i];
        }
        // The top byte of a 32 bit pixel is not part of the colour and is masked off.
        if ((bitmap->GetPixel(x, y) & 0xFFFFFF) != want) ++mismatches;
      }
    }
    // One count for each rect keeps a wrong offset from printing a failure for every pixel.
    EXPECT_EQ(mismatches, 0) << "rect at " << c.rect.left << "," << c.rect.top;
  }

  // A tool without an icon draws nothing.
  tool.ReleaseIcon();
  // The release above left the tool without an icon, and painting in that state must be harmless.
  auto bitmap = gfx::Bitmap::Create(16, 16, 32);
  gfx::DrawContext dc;
  dc.SelectBitmap(bitmap.get());
  const auto brush = gfx::Brush::Solid(paper);
  dc.FillRect({0, 0, 16, 16}, brush.get());
  tool.PaintIcon(dc, {0, 0, 16, 16});
  EXPECT_EQ(bitmap->GetPixel(0, 1) & 0xFFFFFF, paper);
}

TEST_F(UserToolTest, RunStartsTheProgramInItsFolderWithArgumentsUnexpanded) {
  const auto fifo = dir_ / "report";
  ASSERT_TRUE(fixtures::WriteRecorderScript(bin_ / "record", fifo));
  fixtures::ScopedSearchPath path(bin_.string());

  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  // Takes 5000 and never gets a command, so that it can serve further down as the tool with
  // nothing to run.
  manager.AddTool();
  CKIVUserTool* tool = manager.AddTool();
  tool->label = "Record";
  tool->ChangeCommand("record");
  // The quotes hold "c d" together as one argument and are themselves removed. The last part
  // arrives as the literal text $(x);y, because no shell gets to see the line.
  tool->arguments = R"(a b "c d" $(x);y)";
  tool->initialFolder = work_.string();
  ASSERT_TRUE(manager.InvokeTool(5001));
  const Args want = {std::filesystem::canonical(work_).string(), "a", "b", "c d", "$(x);y"};
  EXPECT_EQ(fixtures::ReadRecord(fifo), want);
  EXPECT_FALSE(std::filesystem::exists(work_ / "x"));

  // Nothing to run: an empty command, a program that is not there, a tool
  // that does not exist.
  EXPECT_FALSE(manager.InvokeTool(5000));
  tool->ChangeCommand("missing-program");
  EXPECT_FALSE(manager.InvokeTool(5001));
  // A full path into a folder that does not exist has to fail like an unknown name, and Run is
  // called directly here, without the manager.
  tool->ChangeCommand((dir_ / "gone" / "record").string());
  EXPECT_FALSE(tool->Run());
  // The id lies inside the range but no tool has it, unlike an id past the end.
  EXPECT_FALSE(manager.InvokeTool(5005));
}

TEST_F(UserToolTest, DocumentsGoToTheDesktopOpener) {
  const auto fifo = dir_ / "report";
  // The recorder script takes the name of the desktop opener, and the search path holds only its
  // folder, so running a document leaves a record and opens nothing on the desktop.
  ASSERT_TRUE(fixtures::WriteRecorderScript(bin_ / "xdg-open", fifo));
  { std::ofstream(work_ / "notes.txt") << "text"; }
  fixtures::ScopedSearchPath path(bin_.string());

  CKIVUserTool tool;
  tool.ChangeCommand("notes.txt");
  tool.arguments = "ignored for documents";
  tool.initialFolder = work_.string();
  // A document is no program, so CommandFound is false and yet Run succeeds. A caller must not
  // take a false answer to mean that the tool cannot run.
  EXPECT_FALSE(tool.CommandFound());
  ASSERT_TRUE(tool.Run());
  // The opener starts in the tool's folder and gets the document's name alone; the tool's
  // arguments are dropped.
  const Args want = {std::filesystem::canonical(work_).string(), "notes.txt"};
  EXPECT_EQ(fixtures::ReadRecord(fifo), want);

  // A document that is not there starts nothing.
  tool.ChangeCommand("other.txt");
  EXPECT_FALSE(tool.Run());
}

// Through the settings tree: each case keeps its own key, removes it, and
// receives the output panel's text.
std::vector<std::string>& Output() {
  // The receiver is a plain function and cannot capture a fixture, so the lines are kept here and
  // the fixture clears them before and after each test.
  static std::vector<std::string> lines;
  return lines;
}
intptr_t ReceiveOutput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The text arrives as a pointer in lParam and is copied into a string at once. Other messages
  // are accepted and ignored.
  if (message == WMX_OUTPUTTEXT && wParam == 0)
    Output().push_back(reinterpret_cast<const char*>(lParam));
  return 1;
}

class UserToolsStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key carries the name of the running test, so tests do not see each other's stored lists.
    path_ = MakeKIVRegistryPath(std::string("UserToolsTest-") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    saved_ = SetFrameReceiver(ReceiveOutput);
    Output().clear();
  }
  void TearDown() override {
    // The previous receiver comes back before the key is deleted, so nothing the cleanup reports
    // lands in this fixture's lines.
    SetFrameReceiver(saved_);
    Output().clear();
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    key.DeleteKey(path_, false);
    batch.Commit();
  }
  // Writes raw bytes past SaveState, which is how the tests plant lists that no manager would
  // save.
  void StoreValue(const std::vector<uint8_t>& bytes) {
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(path_));
    ASSERT_TRUE(key.Write("Tools", std::span<const uint8_t>(bytes)));
    ASSERT_TRUE(batch.Commit());
  }
  // A stored list of tools with the given ids, labelled by position.
  static std::vector<uint8_t> ListWithIds(const std::vector<uint32_t>& ids) {
    // The first vector owns the tools and the second only points at them for the archive, so the
    // owners have to stay until the list is written.
    std::vector<std::unique_ptr<CKIVUserTool>> tools;
    std::vector<ui::ArchiveObject*> list;
    for (size_t i = 0; i < ids.size(); ++i) {
      tools.push_back(std::make_unique<CKIVUserTool>());
      // The label records the place in the list, so after a load it shows which of two records
      // with the same id was kept.
      tools.back()->label = "tool " + std::to_string(i);
      tools.back()->commandId = ids[i];
      list.push_back(tools.back().get());
    }
    ui::Archive archive;
    archive.WriteObjectList(list);
    return archive.Bytes();
  }
  static std::vector<std::string> Labels(const CKIVUserToolsManager& manager) {
    std::vector<std::string> labels;
    for (const auto& tool : manager.Tools())
      labels.push_back(tool->label);
    return labels;
  }

  std::string path_;
  FRAME_RECEIVER saved_ = nullptr;
};

TEST_F(UserToolsStateTest, SavedToolsComeBackInOrder) {
  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  for (int i = 0; i < 3; ++i) {
    CKIVUserTool* tool = manager.AddTool();
    tool->label = "Tool " + std::to_string(i);
    tool->ChangeCommand("cmd" + std::to_string(i));
    tool->arguments = "\"%s\" -x";
    tool->initialFolder = "/tmp/f" + std::to_string(i);
  }
  // The ids 5000, 5001, 5002 become 5000, 5002 and after the move 5002, 5000. The saved order now
  // differs from the order of the ids, so a load that sorted them would fail.
  manager.DeleteTool(manager.FindTool(5001));
  manager.MoveToolEarlier(manager.FindTool(5002));
  ASSERT_TRUE(manager.SaveState(path_));

  CKIVUserToolsManager loaded(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  // This tool has the id 5000, as one of the stored ones has. Loading must replace it; if it
  // stayed, the stored one would count as a repeat.
  loaded.AddTool();
  ASSERT_TRUE(loaded.LoadState(path_));
  ASSERT_EQ(Ids(loaded), (std::vector<uint32_t>{5002, 5000}));
  const CKIVUserTool& first = *loaded.Tools()[0];
  EXPECT_EQ(first.label, "Tool 2");
  EXPECT_EQ(first.Command(), "cmd2");
  EXPECT_EQ(first.arguments, "\"%s\" -x");
  EXPECT_EQ(first.initialFolder, "/tmp/f2");
  EXPECT_EQ(first.Icon(), kUserToolDefaultIcon);
  EXPECT_TRUE(Output().empty());

  // The stored value is the object list, byte for byte what the archive
  // writes for the same tools.
  std::vector<ui::ArchiveObject*> list;
  for (const auto& tool : manager.Tools())
    list.push_back(tool.get());
  // Pins the stored form: the value holds the plain object list with nothing added around it, so
  // SaveState and the archive must keep agreeing.
  ui::Archive archive;
  archive.WriteObjectList(list);
  CKIVRegistryKey key(false, true);
  ASSERT_TRUE(key.Open(path_));
  std::vector<uint8_t> stored;
  ASSERT_TRUE(key.Read("Tools", &stored));
  EXPECT_EQ(stored, archive.Bytes());
}

TEST_F(UserToolsStateTest, DamagedListKeepsOnlyRunnableToolsAndSaysSoOnce) {
  // Out of range below and above, a repeat of 5000, and more records than
  // there are ids.
  StoreValue(ListWithIds(
      {4999, 5000, 5008, 5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5003, 0xFFFFFFFF}));
  // Of the 13 records 8 are kept. 4999, 5008 and 0xFFFFFFFF lie outside the range, and the second
  // 5000 and the second 5003 are repeats, which makes the 3 + 2 = 5 the message reports.
  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  ASSERT_TRUE(manager.LoadState(path_));
  EXPECT_EQ(Ids(manager), (std::vector<uint32_t>{5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007}));
  // Record 0 was out of range, and of the two records with 5000 the earlier one, at place 1, wins.
  EXPECT_EQ(Labels(manager).front(), "tool 1");
  for (uint32_t id = kFirst; id <= kLast; ++id)
    EXPECT_NE(manager.FindTool(id), nullptr) << id;
  EXPECT_EQ(manager.AddTool(), nullptr);

  // All dropped records share one message, however many there are.
  ASSERT_EQ(Output().size(), 1u);
  const std::string& text = Output()[0];
  EXPECT_NE(text.find("5 stored tools were dropped"), std::string::npos) << text;
  EXPECT_NE(text.find("3 with a command id outside 5000-5007"), std::string::npos) << text;
  EXPECT_NE(text.find("2 with a command id taken already"), std::string::npos) << text;

  // A clean list says nothing.
  Output().clear();
  // The same manager, still holding eight tools, loads again. The old ones give way and the stored
  // order 5004, 5001 is kept.
  StoreValue(ListWithIds({5004, 5001}));
  ASSERT_TRUE(manager.LoadState(path_));
  EXPECT_EQ(Ids(manager), (std::vector<uint32_t>{5004, 5001}));
  EXPECT_TRUE(Output().empty());
}

TEST_F(UserToolsStateTest, LoadingALongListLooksNothingUpOnTheSearchPath) {
  // Every record names a program that is not on the search path while the
  // list loads; most are past the limit and dropped. Whether a kept tool's
  // program is there is looked up only when asked, after it appeared.
  const auto bin = std::filesystem::temp_directory_path() /
                   ("serivox-UserToolsLoad-" + std::to_string(getpid()));
  std::filesystem::create_directories(bin);
  fixtures::ScopedSearchPath path(bin.string());
  std::vector<std::unique_ptr<CKIVUserTool>> tools;
  std::vector<ui::ArchiveObject*> list;
  for (uint32_t i = 0; i < 400; ++i) {
    tools.push_back(std::make_unique<CKIVUserTool>());
    tools.back()->ChangeCommand("probe");
    // The ids repeat every eight records, so the first 8 are kept and the other 400 - 8 = 392
    // count as repeats.
    tools.back()->commandId = kFirst + i % 8;
    list.push_back(tools.back().get());
  }
  ui::Archive archive;
  archive.WriteObjectList(list);
  StoreValue(archive.Bytes());

  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  const bool loaded = manager.LoadState(path_);
  // The program is written only after the load. Had loading looked it up, the answer "not found"
  // would have been kept and the tools would report false below.
  const bool written = fixtures::WriteExecutable(bin / "probe", "#!/bin/sh\n");
  std::vector<bool> found;
  for (const auto& tool : manager.Tools())
    found.push_back(tool->CommandFound());
  // The folder is removed before any check, since a failed ASSERT would leave the test early and
  // the folder behind. With the error code the removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(bin, ec);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(written);
  EXPECT_EQ(found, std::vector<bool>(8, true));
  ASSERT_EQ(Output().size(), 1u);
  EXPECT_NE(Output()[0].find("392 with a command id taken already"), std::string::npos)
      << Output()[0];
}

TEST_F(UserToolsStateTest, UnreadableListLeavesNoTools) {
  const std::vector<uint8_t> good = ListWithIds({5000, 5001});
  // A record of another class in the list.
  std::vector<uint8_t> foreign;
  {
    CKIVUserTool tool;
    tool.commandId = 5000;
    CKIVMouseManager mouse;
    // A valid tool comes first and an object of another class second. One foreign record makes the
    // whole list unreadable, and the valid tool before it is not kept.
    std::vector<ui::ArchiveObject*> list = {&tool, &mouse};
    ui::Archive archive;
    archive.WriteObjectList(list);
    foreign = archive.Bytes();
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The truncated list loses two bytes from the id of its second tool. Its first record is
  // complete, yet nothing of it may survive. The last case is a value that exists but holds no
  // bytes.
  const Case cases[] = {
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 2)},
      {"another class", foreign},
      {"count past the bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    StoreValue(c.bytes);
    CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
    // The manager starts with a tool, so the empty list afterwards shows that a failed load clears
    // what was there and does not merely leave it alone.
    manager.AddTool();
    EXPECT_FALSE(manager.LoadState(path_)) << c.what;
    EXPECT_TRUE(manager.Tools().empty()) << c.what;
  }
  // No key at all.
  CKIVUserToolsManager manager(kPlaceholder, kFirst, kLast, CKIVUserTool::Class());
  manager.AddTool();
  // A key that was never written has to end the same way as a damaged value: false, and no tools.
  EXPECT_FALSE(manager.LoadState(MakeKIVRegistryPath("UserToolsTest-Nowhere")));
  EXPECT_TRUE(manager.Tools().empty());
  // The lines were not cleared between the cases, so this covers all of them. The message about
  // dropped tools belongs to lists that could be read, and a failed load reports itself only
  // through its return value.
  EXPECT_TRUE(Output().empty());
}

}  // namespace
