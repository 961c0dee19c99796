// The application object: its start and exit hooks around the message loop,
// the list of recent files and where it shows in a menu.
#include "platform/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/menu.h"
#include "settings/settings_store.h"
#include "platform/window_testing.h"

namespace {

using ui::RecentFileList;

// Adding works as move-to-front. A path already listed is taken out and put first, and a new one
// pushes the oldest off once the size given to the constructor, here 3, is reached.
TEST(RecentFileList, NewestFirstEachOnceAtMostItsSize) {
  RecentFileList list(3);
  // An empty path is refused and leaves the list as it was.
  EXPECT_FALSE(list.Add(""));
  EXPECT_TRUE(list.Add("/fonts/a.vfb"));
  EXPECT_TRUE(list.Add("/fonts/b.vfb"));
  EXPECT_TRUE(list.Add("/fonts/x/../a.vfb"));  // the same file moves up
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], "/fonts/a.vfb");
  EXPECT_EQ(list[1], "/fonts/b.vfb");
  // From a, b the two additions give c, a, b and then d, c, a, so b drops off the end.
  list.Add("/fonts/c.vfb");
  list.Add("/fonts/d.vfb");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], "/fonts/d.vfb");
  EXPECT_EQ(list[2], "/fonts/a.vfb");
  // A relative path is made whole against the current folder.
  list.Add("e.vfb");
  EXPECT_EQ(list[0].front(), '/');
  // Commands map to entries by their offset from kFirstCommand. The list is now e, d, c, so offset
  // 1 gives d, while offset 5 lies past the end and gives an empty string.
  EXPECT_EQ(list.PathOfCommand(RecentFileList::kFirstCommand + 1), "/fonts/d.vfb");
  EXPECT_EQ(list.PathOfCommand(RecentFileList::kFirstCommand + 5), "");
  EXPECT_EQ(list.PathOfCommand(100), "");
  EXPECT_TRUE(list.Remove(0));
  EXPECT_FALSE(list.Remove(7));
  EXPECT_EQ(list[0], "/fonts/d.vfb");
}

TEST(RecentFileList, StoredAsFileValuesAndReadBackChecked) {
  // Only File1 and File5 survive loading: File2 is relative, File3 repeats File1 and File4 is
  // empty. The gap at File4 does not stop the reading, and File9 is left out although its path is
  // absolute and new.
  SettingsStore store = SettingsStore::FromText(
      "[Recent File List]\nFile1=/a/one.vfb\nFile2=relative.vfb\nFile3=/a/one.vfb\n"
      "File4=\nFile5=/b/two.pfb\nFile9=/c/ignored.vfb\n");
  RecentFileList list;
  list.Load(store);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], "/a/one.vfb");
  EXPECT_EQ(list[1], "/b/two.pfb");
  list.Add("/c/three.otf");
  // Saving numbers the entries afresh from File1 and removes leftover keys. Without that, the old
  // File5 would stay in the store beside the new File3, which holds the same path.
  list.Save(store);
  EXPECT_EQ(store.GetString("Recent File List", "File1", ""), "/c/three.otf");
  EXPECT_EQ(store.GetString("Recent File List", "File3", ""), "/b/two.pfb");
  EXPECT_FALSE(store.Has("Recent File List", "File4"));
  EXPECT_FALSE(store.Has("Recent File List", "File5"));
}

TEST(RecentFileList, MenuEntriesReplaceThePlaceholder) {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 0xE101, "&Open");
  menu->AppendSeparator();
  menu->Append(ui::mf::kString | ui::mf::kGrayed, RecentFileList::kFirstCommand, "Recent File");
  menu->AppendSeparator();
  menu->Append(ui::mf::kString, 0xE141, "E&xit");
  RecentFileList list;
  list.Add("/fonts/Sans & Serif.vfb");
  list.Add("/fonts/b.vfb");
  // The placeholder is found by its command id, not its position. Two entries take the place of
  // one item, so 5 items become 6 and Exit moves to position 5.
  ASSERT_TRUE(list.UpdateMenu(menu.get()));
  ASSERT_EQ(menu->GetItemCount(), 6);
  EXPECT_EQ(menu->GetItemId(2), RecentFileList::kFirstCommand);
  EXPECT_EQ(menu->GetString(2, ui::mf::kByPosition), "&1 b.vfb");
  // A single ampersand would mark a mnemonic, so one in a file name is doubled.
  EXPECT_EQ(menu->GetString(3, ui::mf::kByPosition), "&2 Sans && Serif.vfb");
  EXPECT_EQ(menu->GetItemId(5), 0xE141u);
  // Emptied, the placeholder comes back greyed in the same place.
  list.Remove(0);
  list.Remove(0);
  ASSERT_TRUE(list.UpdateMenu(menu.get()));
  ASSERT_EQ(menu->GetItemCount(), 5);
  EXPECT_EQ(menu->GetItemId(2), RecentFileList::kFirstCommand);
  EXPECT_TRUE(menu->GetState(2, ui::mf::kByPosition) & ui::mf::kGrayed);
  auto other = ui::Menu::CreatePopup();
  other->Append(ui::mf::kString, 1, "x");
  // A menu with no recent-file item offers no place to insert, which the result reports.
  EXPECT_FALSE(list.UpdateMenu(other.get()));
}

class Program : public ui::Application {
 public:
  bool InitInstance() override {
    started = true;
    if (!go) return false;
    // The quit message is posted before the loop starts, so the loop ends at once with code 7.
    ui::PostQuitMessage(7);
    return true;
  }
  int ExitInstance() override {
    ended = true;
    // The base hook hands back the quit code, so 7 becomes 107. The added 100 proves that Run
    // returns this override's result.
    return Application::ExitInstance() + 100;
  }
  bool go = true;
  bool started = false;
  bool ended = false;
};

TEST(Application, StartAndExitHooksAroundTheLoop) {
  ui::testing::ResetPlatform();
  {
    Program program;
    EXPECT_EQ(ui::Application::Current(), &program);
    EXPECT_EQ(program.Run(ui::sw::kShowMaximized), 107);
    EXPECT_TRUE(program.started);
    EXPECT_TRUE(program.ended);
    EXPECT_EQ(program.showCommand(), ui::sw::kShowMaximized);
    EXPECT_EQ(program.printerDefaults().printerName, "PDF");
    EXPECT_EQ(program.printerDefaults().resolution, ui::DefaultPrinterSettings().resolution);
  }
  EXPECT_EQ(ui::Application::Current(), nullptr);
  {
    // A start hook that refuses ends the program without a loop.
    Program program;
    program.go = false;
    // The exit hook runs even after a refused start. No quit code was posted, so the result is 0 +
    // 100.
    EXPECT_EQ(program.Run(), 100);
    EXPECT_TRUE(program.ended);
  }
  ui::testing::ResetPlatform();
}

}  // namespace
