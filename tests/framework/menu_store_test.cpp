// The menu store: one entry per menu, empty bars never stored, values that
// do not read back leave the bar alone, clean-up empties it, and nothing
// ever reaches the disk.
#include "framework/kiv_menu_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/menu.h"
#include "platform/runtime_class.h"
#include "settings/user_folders.h"

namespace {

void Fill(CKIVToolBar& bar, std::initializer_list<uint32_t> commands) {
  bar.DeleteAllButtons();
  for (uint32_t c : commands) {
    auto* b = new CKIVToolbarButton;
    b->m_nCommand = c;
    b->m_strText = "item " + std::to_string(c);
    ASSERT_GE(bar.InsertButton(b), 0);
  }
}

std::vector<uint32_t> CommandsOf(const CKIVToolBar& bar) {
  std::vector<uint32_t> commands;
  for (const CKIVToolbarButton* b : bar.GetAllButtons())
    commands.push_back(b->m_nCommand);
  return commands;
}

// A button that stores itself but refuses to be read back.
class UnreadableButton : public CKIVToolbarButton {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
        "MenuStoreTestUnreadableButton", CKIVToolbarButton::Class(), 1,
        [] { return static_cast<ui::RuntimeObject*>(new UnreadableButton); });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  void Serialize(ui::Archive& archive) override {
    CKIVToolbarButton::Serialize(archive);
    if (!archive.IsStoring()) archive.Fail();
  }
};

// Every name under a folder, at any depth.
std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    names.insert(it->path().string());
  return names;
}

class MenuStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The private folder is made before the shared one is watched, in a
    // folder of the test's own so that other programs' files do not count.
    privateFolder_ = PrivateTemporaryFolder();
    ASSERT_FALSE(privateFolder_.empty());
    const char* old = getenv("TMPDIR");
    if (old != nullptr) oldTmp_ = old;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/menu-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    sharedFolder_ = pattern;
    setenv("TMPDIR", sharedFolder_.c_str(), 1);
    ASSERT_EQ(TemporaryFolder(), sharedFolder_ + "/");
    sharedBefore_ = Listing(TemporaryFolder());
    privateBefore_ = Listing(privateFolder_);
  }
  void TearDown() override {
    // Nothing was made in either temporary folder at any time: the store
    // keeps no file open that would vanish before this look.
    EXPECT_EQ(Listing(TemporaryFolder()), sharedBefore_);
    EXPECT_EQ(Listing(privateFolder_), privateBefore_);
    KIVMenuStore().CleanUp();
    if (oldTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmp_.c_str(), 1);
    std::error_code error;
    std::filesystem::remove_all(sharedFolder_, error);
  }

  std::string privateFolder_;
  std::string sharedFolder_;
  std::string oldTmp_;
  std::set<std::string> sharedBefore_;
  std::set<std::string> privateBefore_;
};

TEST_F(MenuStore, OneEntryPerMenu) {
  CKIVMenuStore store;
  auto menu = ui::Menu::CreatePopup();
  auto other = ui::Menu::CreatePopup();
  CKIVToolBar bar;
  Fill(bar, {101, 102});
  EXPECT_TRUE(store.SaveMenuBar(menu.get(), bar));
  Fill(bar, {201, 0, 202, 203});
  EXPECT_TRUE(store.SaveMenuBar(menu.get(), bar));
  EXPECT_EQ(store.EntryCount(), 1u);
  EXPECT_TRUE(store.HasEntry(menu.get()));
  EXPECT_FALSE(store.HasEntry(other.get()));

  CKIVToolBar back;
  Fill(back, {9});
  EXPECT_TRUE(store.LoadMenuBar(menu.get(), back));
  EXPECT_EQ(CommandsOf(back), (std::vector<uint32_t>{201, 0, 202, 203}));
  EXPECT_EQ(back.GetButtonText(2), "item 202");
}

TEST_F(MenuStore, MissesAndEmptyBarsLeaveThingsAsTheyWere) {
  CKIVMenuStore store;
  auto menu = ui::Menu::CreatePopup();
  auto never = ui::Menu::CreatePopup();
  CKIVToolBar bar;
  Fill(bar, {101, 102});
  ASSERT_TRUE(store.SaveMenuBar(menu.get(), bar));

  // Never saved, no menu at all, or a menu that is gone: false, the bar
  // untouched.
  CKIVToolBar target;
  Fill(target, {7, 8});
  EXPECT_FALSE(store.LoadMenuBar(never.get(), target));
  EXPECT_FALSE(store.LoadMenuBar(nullptr, target));
  const ui::Menu* gone = never.get();
  never.reset();
  EXPECT_FALSE(store.LoadMenuBar(gone, target));
  EXPECT_EQ(CommandsOf(target), (std::vector<uint32_t>{7, 8}));

  // An empty bar is not stored, and the earlier entry still reads back.
  CKIVToolBar empty;
  EXPECT_FALSE(store.SaveMenuBar(menu.get(), empty));
  EXPECT_EQ(store.EntryCount(), 1u);
  EXPECT_TRUE(store.LoadMenuBar(menu.get(), target));
  EXPECT_EQ(CommandsOf(target), (std::vector<uint32_t>{101, 102}));
}

TEST_F(MenuStore, ValueThatDoesNotReadBackLeavesTheBar) {
  CKIVMenuStore store;
  auto menu = ui::Menu::CreatePopup();
  CKIVToolBar bar;
  Fill(bar, {101});
  auto* odd = new UnreadableButton;
  odd->m_nCommand = 102;
  ASSERT_GE(bar.InsertButton(odd), 0);
  ASSERT_TRUE(store.SaveMenuBar(menu.get(), bar));

  CKIVToolBar target;
  Fill(target, {7, 8});
  EXPECT_FALSE(store.LoadMenuBar(menu.get(), target));
  EXPECT_EQ(CommandsOf(target), (std::vector<uint32_t>{7, 8}));
}

TEST_F(MenuStore, CleanUpEmptiesTheStore) {
  auto first = ui::Menu::CreatePopup();
  auto second = ui::Menu::CreatePopup();
  CKIVToolBar bar;
  Fill(bar, {101});
  CKIVMenuStore store;
  ASSERT_TRUE(store.SaveMenuBar(first.get(), bar));
  ASSERT_TRUE(store.SaveMenuBar(second.get(), bar));
  EXPECT_EQ(store.EntryCount(), 2u);
  store.CleanUp();
  EXPECT_EQ(store.EntryCount(), 0u);
  CKIVToolBar target;
  EXPECT_FALSE(store.LoadMenuBar(first.get(), target));

  // The process's store goes with the framework's clean-up.
  ASSERT_TRUE(KIVMenuStore().SaveMenuBar(first.get(), bar));
  KIVCleanUp();
  EXPECT_EQ(KIVMenuStore().EntryCount(), 0u);
}

}  // namespace
