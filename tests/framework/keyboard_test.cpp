// The keyboard manager: shortcut texts, mnemonic keys, installing tables in
// frames and templates, the shortcut caches, and the tables stored in the
// settings file and restored from the resources.
#include "framework/kiv_keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_registry.h"
#include "platform/application.h"
#include "platform/frame.h"
#include "settings/settings_store.h"
#include "settings/settings_store_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/key_target.h"

namespace {

using ui::ACCEL_ENTRY;
using ui::AccelTable;
using Entries = std::vector<ACCEL_ENTRY>;
using Bytes = std::vector<uint8_t>;
namespace vk = ui::vk;
namespace t = ui::testing;

constexpr uint8_t kVirt = ui::kAccelVirtualKey;
constexpr uint8_t kShift = ui::kAccelShift;
constexpr uint8_t kCtrl = ui::kAccelControl;
constexpr uint8_t kAlt = ui::kAccelAlt;

std::string Text(ACCEL_ENTRY entry) {
  std::string text = "left over";
  CKIVAccelText(entry).Format(&text);
  return text;
}

TEST(KeyboardAccelText, FormatsModifiersThenTheKey) {
  struct Case {
    ACCEL_ENTRY entry;
    const char* text;
  };
  const Case cases[] = {
      {{kVirt | kCtrl | kShift, vk::kF1 + 4, 1}, "Ctrl+Sh+F5"},
      // Modifiers always come Ctrl, Shift, Alt whatever the flag order.
      {{kVirt | kAlt | kShift | kCtrl, vk::kDelete, 1}, "Ctrl+Sh+Alt+Delete"},
      {{kVirt | kAlt, 'X', 1}, "Alt+X"},
      {{kVirt, vk::kLeft, 1}, "Left"},
      {{kVirt, vk::kUp, 1}, "Up"},
      {{kVirt, vk::kRight, 1}, "Right"},
      {{kVirt, vk::kDown, 1}, "Down"},
      {{kVirt, vk::kInsert, 1}, "Ins"},
      {{kVirt, vk::kDelete, 1}, "Delete"},
      {{kVirt | kCtrl, vk::kBack, 1}, "Ctrl+Bksp"},
      {{kVirt, vk::kShift, 1}, "Sh"},
      // Names are lower-cased after the first letter.
      {{kVirt, vk::kPrior, 1}, "Page up"},
      {{kVirt, vk::kCapital, 1}, "Caps lock"},
      {{kVirt, vk::kEscape, 1}, "Esc"},
      // The keypad keeps its own names, apart from the navigation keys.
      {{kVirt, vk::kNumpad0, 1}, "Num 0"},
      {{kVirt | kShift, vk::kDecimal, 1}, "Sh+Num ."},
      {{kVirt | kCtrl, vk::kOem1, 1}, "Ctrl+;"},
      {{kVirt | kCtrl, 0xE8, 1}, "Ctrl+"},  // a code without a name
      // Character entries show the character itself.
      {{0, 'a', 1}, "a"},
      {{kAlt, 'A', 1}, "Alt+A"},
      {{kCtrl, 0xE9, 1}, "Ctrl+\xC3\xA9"},
      // The Escape character shows only its modifiers.
      {{0, 27, 1}, ""},
      {{kCtrl | kShift, 27, 1}, "Ctrl+Sh+"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.entry), c.text)
        << "flags 0x" << std::hex << int(c.entry.flags) << " key 0x" << c.entry.key;
}

class KeyboardWithInput : public FocusedKeyTarget {};

TEST_F(KeyboardWithInput, MnemonicKeys) {
  struct Case {
    uint32_t key;
    uint32_t plain;
    uint32_t withAlt;
  };
  const Case cases[] = {
      // Keypad digits give their digit unless Alt is held.
      {vk::kNumpad0, '0', vk::kNumpad0},
      {vk::kNumpad0 + 9, '9', vk::kNumpad0 + 9},
      {'A', 'A', 'A'},
      {'7', '7', '7'},
      {vk::kOem4, vk::kOem4, vk::kOem4},
      // Keypad operators and function keys have codes that read as lower-case
      // letters; they are keys, not characters, and stay as they are.
      {vk::kMultiply, vk::kMultiply, vk::kMultiply},
      {vk::kF1, vk::kF1, vk::kF1},
      {vk::kF1 + 10, vk::kF1 + 10, vk::kF1 + 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TranslateMnemonicKey(c.key), c.plain) << "key 0x" << std::hex << c.key;
  t::KeyDown(vk::kMenu);
  t::RunUntilIdle();
  ASSERT_LT(ui::GetKeyState(vk::kMenu), 0);
  for (const Case& c : cases)
    EXPECT_EQ(TranslateMnemonicKey(c.key), c.withAlt) << "Alt with key 0x" << std::hex << c.key;
  t::KeyUp(vk::kMenu);
  t::RunUntilIdle();
}

// A document template the test registers, with the frames of its documents.
class FakeTemplate : public KIVDocTemplate {
 public:
  explicit FakeTemplate(int32_t id) : id_(id) {}
  ~FakeTemplate() override { ui::DestroyAccelTable(table_); }
  int32_t ResourceId() const override { return id_; }
  ui::AccelTable AccelTable() const override { return table_; }
  void SetAccelTable(ui::AccelTable table) override { table_ = table; }
  std::vector<ui::Window*> DocumentFrames() override { return frames; }

  std::vector<ui::Window*> frames;

 private:
  int32_t id_;
  ui::AccelTable table_;
};

// The framework's services answering that some commands are forbidden.
class ForbiddingBars : public KIVBarServices {
 public:
  bool IsForbiddenCommand(uint32_t command) override { return command == 0x8123 || command == 77; }
};

const Entries kResourceEntries = {
    {kVirt | kCtrl, 'O', 100},
    {kVirt | kCtrl, 'S', 101},
    {kVirt, vk::kF1 + 1, 102},
};
const Bytes kResourceBytes = ui::EncodeAccelEntries(kResourceEntries);
const res::ACCELERATOR_RESOURCE kAccelerators[] = {{128, kResourceBytes}};
const res::MODULE_RESOURCES kModule = [] {
  res::MODULE_RESOURCES module;
  module.name = "keyboard test";
  module.accelerators = kAccelerators;
  return module;
}();

// Frames, templates and the main window the manager works on; everything the
// cases install is taken back at the end, and each case stores below a
// section of its own.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = res::RegisterModule(&kModule);
    ASSERT_NE(module_, res::kNoModule);
    mainFrame_.SetResourceModule(module_);
    previousMain_ = ui::SetMainWindow(nullptr);
    section_ = std::string("KeyboardTest-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = KIVRegistryRoot() + section_ + "\\";
  }
  void TearDown() override {
    for (auto& docs : templates_)
      std::erase(KIVDocTemplates(), docs.get());
    ui::SetMainWindow(previousMain_);
    if (forbids_) SetKIVBarServices(previousServices_);
    SetFrameResourceId(&mainFrame_, 0);
    for (ui::Window* w : {static_cast<ui::Window*>(&mainFrame_), &frame_, &other_})
      ui::DestroyAccelTable(w->accelerators());
    CKIVKeyboardManager::FreeCaches();
    AppProfile().RemoveSectionTree(section_);
    AppProfile().Flush();
    res::UnregisterModule(module_);
  }

  // A template registered with the application until the case ends.
  FakeTemplate* AddTemplate(int32_t resourceId) {
    templates_.push_back(std::make_unique<FakeTemplate>(resourceId));
    KIVDocTemplates().push_back(templates_.back().get());
    return templates_.back().get();
  }
  void Forbid() {
    if (forbids_) return;
    previousServices_ = SetKIVBarServices(&forbidding_);
    forbids_ = true;
  }
  // The store section of a keyboard key below the case's section.
  std::string KeySection(int number) const {
    return section_ + "\\KIVKeyboard-" + std::to_string(number);
  }
  Bytes Stored(int number) const {
    Bytes bytes;
    EXPECT_TRUE(AppProfile().ReadBytes(KeySection(number), "Accelerators", &bytes))
        << KeySection(number);
    return bytes;
  }

  res::ModuleId module_ = res::kNoModule;
  ui::FrameWindow mainFrame_;
  ui::Window frame_;
  ui::Window other_;
  ui::Window* previousMain_ = nullptr;
  // The services in place before Forbid() put its own in; restored only
  // then, so services installed outside the case are left alone.
  KIVBarServices* previousServices_ = nullptr;
  bool forbids_ = false;
  ForbiddingBars forbidding_;
  std::vector<std::unique_ptr<FakeTemplate>> templates_;
  std::string section_;
  std::string path_;
  CKIVKeyboardManager manager_;
};

TEST_F(Keyboard, ChangeTableInstallsInTheFrameAndDestroysTheOld) {
  AccelTable first = ui::CreateAccelTable(kResourceEntries);
  frame_.SetAccelerators(first);
  const Entries changed = {{kVirt | kCtrl | kShift, vk::kF1 + 4, 0x8123}};
  EXPECT_TRUE(manager_.ChangeTable(nullptr, changed, &frame_));
  EXPECT_NE(frame_.accelerators(), first);
  EXPECT_EQ(ui::AccelTableEntries(frame_.accelerators()), changed);
  EXPECT_FALSE(ui::AccelTableExists(first));

  // Without a frame the main window is the target, but only a frame window.
  ui::SetMainWindow(&other_);
  EXPECT_FALSE(manager_.ChangeTable(nullptr, changed, nullptr));
  EXPECT_FALSE(other_.accelerators());
  ui::SetMainWindow(&mainFrame_);
  EXPECT_TRUE(manager_.ChangeTable(nullptr, changed, nullptr));
  EXPECT_EQ(ui::AccelTableEntries(mainFrame_.accelerators()), changed);
  // No entries build no table, and nothing changes.
  AccelTable installed = mainFrame_.accelerators();
  EXPECT_FALSE(manager_.ChangeTable(nullptr, {}, nullptr));
  EXPECT_EQ(mainFrame_.accelerators(), installed);
}

TEST_F(Keyboard, ChangeTableWithoutATargetDestroysTheNewTable) {
  // Tables are numbered in the order they are made: the one ChangeTable
  // builds comes right after this probe.
  AccelTable probe = ui::CreateAccelTable(kResourceEntries);
  EXPECT_FALSE(manager_.ChangeTable(nullptr, kResourceEntries, nullptr));
  EXPECT_FALSE(ui::AccelTableExists(AccelTable{probe.serial + 1}));
  AccelTable next = ui::CreateAccelTable(kResourceEntries);
  EXPECT_EQ(next.serial, probe.serial + 2);
  ui::DestroyAccelTable(probe);
  ui::DestroyAccelTable(next);
}

TEST_F(Keyboard, InstallTableAnswersWhetherAnOldTableWent) {
  AccelTable a = ui::CreateAccelTable(kResourceEntries);
  EXPECT_FALSE(manager_.InstallTable(nullptr, a, &frame_));  // nothing before
  EXPECT_EQ(frame_.accelerators(), a);
  // Installing the same table again keeps it alive.
  EXPECT_TRUE(manager_.InstallTable(nullptr, a, &frame_));
  EXPECT_TRUE(ui::AccelTableExists(a));
  // No frame and no main window: nothing changes, the table stays the caller's.
  AccelTable b = ui::CreateAccelTable(kResourceEntries);
  EXPECT_FALSE(manager_.InstallTable(nullptr, b, nullptr));
  EXPECT_TRUE(ui::AccelTableExists(b));
  ui::DestroyAccelTable(b);
}

TEST_F(Keyboard, TemplateTablesReachTheFramesThatUsedTheOldOne) {
  FakeTemplate docs(300);
  AccelTable old = ui::CreateAccelTable(kResourceEntries);
  AccelTable own = ui::CreateAccelTable(kResourceEntries);
  docs.SetAccelTable(old);
  frame_.SetAccelerators(old);
  other_.SetAccelerators(own);
  docs.frames = {&frame_, &other_};
  const Entries changed = {{kVirt, vk::kF1 + 11, 5}};
  EXPECT_TRUE(manager_.ChangeTable(&docs, changed, nullptr));
  EXPECT_EQ(ui::AccelTableEntries(docs.AccelTable()), changed);
  EXPECT_EQ(frame_.accelerators(), docs.AccelTable());
  EXPECT_EQ(other_.accelerators(), own);
  EXPECT_FALSE(ui::AccelTableExists(old));
}

TEST_F(Keyboard, ShortcutTextsComeFromCachesKeyedBySerial) {
  std::string text = "left over";
  EXPECT_FALSE(CKIVKeyboardManager::FindShortcutText(100, &text, nullptr, true));
  EXPECT_EQ(text, "");
  text = "left over";
  EXPECT_FALSE(CKIVKeyboardManager::FindShortcutText(100, &text, &frame_, true));  // no table
  EXPECT_EQ(text, "");

  frame_.SetAccelerators(ui::CreateAccelTable(kResourceEntries));
  const int before = CKIVKeyboardManager::CacheRefreshCount();
  EXPECT_TRUE(CKIVKeyboardManager::FindShortcutText(100, &text, &frame_, true));
  EXPECT_EQ(text, "Ctrl+O");
  // Two menu items asking in a row about the same table: one copy.
  EXPECT_TRUE(CKIVKeyboardManager::FindShortcutText(102, &text, &frame_, true));
  EXPECT_EQ(text, "F2");
  EXPECT_EQ(CKIVKeyboardManager::CacheRefreshCount(), before + 1);
  // A command without a shortcut empties the text.
  EXPECT_FALSE(CKIVKeyboardManager::FindShortcutText(999, &text, &frame_, true));
  EXPECT_EQ(text, "");
  // The other cache is separate: asking it leaves the first one in place.
  EXPECT_TRUE(CKIVKeyboardManager::FindShortcutText(101, &text, &frame_, false));
  EXPECT_EQ(text, "Ctrl+S");
  EXPECT_TRUE(CKIVKeyboardManager::FindShortcutText(101, &text, &frame_, true));
  EXPECT_EQ(CKIVKeyboardManager::CacheRefreshCount(), before + 2);

  // The table is replaced: the old one is destroyed first and the new one may
  // be made in its place, yet the cache never answers from the old entries.
  AccelTable old = frame_.accelerators();
  frame_.SetAccelerators({});
  ui::DestroyAccelTable(old);
  frame_.SetAccelerators(ui::CreateAccelTable(Entries{{kVirt | kAlt, 'O', 100}}));
  EXPECT_TRUE(CKIVKeyboardManager::FindShortcutText(100, &text, &frame_, true));
  EXPECT_EQ(text, "Alt+O");
  EXPECT_FALSE(CKIVKeyboardManager::FindShortcutText(101, &text, &frame_, true));
  EXPECT_EQ(CKIVKeyboardManager::CacheRefreshCount(), before + 3);

  // Freed caches copy again.
  CKIVKeyboardManager::FreeCaches();
  EXPECT_TRUE(CKIVKeyboardManager::FindShortcutText(100, &text, &frame_, true));
  EXPECT_EQ(CKIVKeyboardManager::CacheRefreshCount(), before + 4);
}

TEST_F(Keyboard, SwitchedOffEntriesAreNobodysShortcut) {
  frame_.SetAccelerators(ui::CreateAccelTable(Entries{{kVirt, 'Q', 0}, {kVirt, 'W', 7}}));
  std::string text;
  EXPECT_FALSE(CKIVKeyboardManager::FindShortcutText(0, &text, &frame_, false));
  EXPECT_TRUE(CKIVKeyboardManager::FindShortcutText(7, &text, &frame_, false));
  EXPECT_EQ(text, "W");
}

TEST_F(Keyboard, FrameResourceIdIsReadOnlyForTheMainWindow) {
  SetFrameResourceId(&mainFrame_, 128);
  EXPECT_EQ(FrameResourceId(&mainFrame_), 0);  // not the main window yet
  ui::SetMainWindow(&mainFrame_);
  EXPECT_EQ(FrameResourceId(&mainFrame_), 128);
  SetFrameResourceId(&mainFrame_, 0);
  EXPECT_EQ(FrameResourceId(&mainFrame_), 0);
}

// ---- Through the settings file ----

TEST_F(Keyboard, StoresTheSixByteEntries) {
  const Entries entries = {{kVirt | kShift | kCtrl, vk::kF1 + 4, 0x8123}};
  frame_.SetAccelerators(ui::CreateAccelTable(entries));
  EXPECT_TRUE(manager_.SaveState(path_, &frame_));
  EXPECT_EQ(Stored(0), (Bytes{0x0D, 0x00, 0x74, 0x00, 0x23, 0x81}));

  // Read back into a frame that has a table of its own: the stored one
  // replaces it.
  other_.SetAccelerators(ui::CreateAccelTable(kResourceEntries));
  EXPECT_TRUE(manager_.LoadState(path_, &other_));
  EXPECT_EQ(ui::AccelTableEntries(other_.accelerators()), entries);
}

TEST_F(Keyboard, AFileThatCannotBeWrittenFailsTheSave) {
  frame_.SetAccelerators(ui::CreateAccelTable(kResourceEntries));
  settings_testing::FailFileWrites(true);
  const bool saved = manager_.SaveState(path_, &frame_);
  const bool written = CKIVKeyboardManager::WriteTable(path_, 1, frame_.accelerators());
  settings_testing::FailFileWrites(false);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(written);
  // Once the file can be written the next save stores the table.
  EXPECT_TRUE(manager_.SaveState(path_, &frame_));
  EXPECT_EQ(Stored(0), kResourceBytes);
}

TEST_F(Keyboard, ForbiddenCommandsReadAsZero) {
  const Entries stored = {
      {kVirt | kShift | kCtrl, vk::kF1 + 4, 0x8123},
      {kVirt, 'A', 100},
      {kCtrl, 'b', 77},
  };
  ASSERT_TRUE(
      AppProfile().WriteBytes(KeySection(0), "Accelerators", ui::EncodeAccelEntries(stored)));
  Forbid();
  AccelTable table;
  ASSERT_TRUE(CKIVKeyboardManager::ReadTable(path_, 0, &table));
  EXPECT_EQ(ui::AccelTableEntries(table), (Entries{
                                              {kVirt | kShift | kCtrl, vk::kF1 + 4, 0},
                                              {kVirt, 'A', 100},
                                              {kCtrl, 'b', 0},
                                          }));
  ui::DestroyAccelTable(table);
}

TEST_F(Keyboard, StoredValuesThatBuildNoTableLeaveTheResourceTable) {
  struct Case {
    const char* what;
    Bytes value;
  };
  const Case cases[] = {
      {"no bytes", {}},
      {"less than one entry", {0x01, 0x00, 0x41, 0x00, 0x01}},
  };
  AccelTable resource = ui::CreateAccelTable(kResourceEntries);
  frame_.SetAccelerators(resource);
  for (const Case& c : cases) {
    ASSERT_TRUE(AppProfile().WriteBytes(KeySection(0), "Accelerators", c.value));
    AccelTable table{12345};
    EXPECT_FALSE(CKIVKeyboardManager::ReadTable(path_, 0, &table)) << c.what;
    EXPECT_FALSE(table) << c.what;
    EXPECT_TRUE(manager_.LoadState(path_, &frame_)) << c.what;
    EXPECT_EQ(frame_.accelerators(), resource) << c.what;
  }
  // A key without the value, and no key at all, do the same.
  AppProfile().Remove(KeySection(0), "Accelerators");
  AppProfile().WriteInt(KeySection(0), "Other", 1);
  EXPECT_TRUE(manager_.LoadState(path_, &frame_));
  AppProfile().RemoveSectionTree(section_);
  EXPECT_TRUE(manager_.LoadState(path_, &frame_));
  EXPECT_EQ(frame_.accelerators(), resource);
}

TEST_F(Keyboard, OnlyFramesWithATableTakeAStoredOne) {
  ASSERT_TRUE(AppProfile().WriteBytes(KeySection(0), "Accelerators",
                                      ui::EncodeAccelEntries(kResourceEntries)));
  EXPECT_TRUE(manager_.LoadState(path_, &frame_));
  EXPECT_FALSE(frame_.accelerators());
}

TEST_F(Keyboard, WithoutAFrameLoadAndSaveDoNothingAndSucceed) {
  ASSERT_TRUE(AppProfile().WriteBytes(KeySection(0), "Accelerators",
                                      ui::EncodeAccelEntries(kResourceEntries)));
  EXPECT_TRUE(manager_.LoadState(path_, nullptr));
  AppProfile().RemoveSectionTree(section_);
  EXPECT_TRUE(manager_.SaveState(path_, nullptr));
  EXPECT_FALSE(AppProfile().HasSection(section_));
  // A main window that is not a frame window is no frame either.
  other_.SetAccelerators(ui::CreateAccelTable(kResourceEntries));
  ui::SetMainWindow(&other_);
  EXPECT_TRUE(manager_.SaveState(path_, nullptr));
  EXPECT_FALSE(AppProfile().HasSection(section_));
}

TEST_F(Keyboard, TheMainFrameIsTheDefaultFrame) {
  mainFrame_.SetAccelerators(ui::CreateAccelTable(kResourceEntries));
  ui::SetMainWindow(&mainFrame_);
  EXPECT_TRUE(manager_.SaveState(path_));
  EXPECT_EQ(Stored(0), kResourceBytes);
  // The default path is the manager's own section.
  EXPECT_EQ(MakeKIVRegistryPath("KIVKeyboardManager"), KIVRegistryRoot() + "KIVKeyboardManager\\");
}

TEST_F(Keyboard, TemplateTablesAreStoredUnderTheirResourceIds) {
  FakeTemplate& withTable = *AddTemplate(300);
  FakeTemplate& withoutTable = *AddTemplate(301);
  const Entries entries = {{kVirt | kCtrl, 'T', 9}};
  withTable.SetAccelTable(ui::CreateAccelTable(entries));
  frame_.SetAccelerators(withTable.AccelTable());
  withTable.frames = {&frame_};
  EXPECT_TRUE(manager_.SaveState(path_, nullptr));
  EXPECT_EQ(Stored(300), ui::EncodeAccelEntries(entries));
  EXPECT_FALSE(AppProfile().HasSection(KeySection(301)));

  // Loading gives the template, and its documents' frames, the stored table.
  ASSERT_TRUE(manager_.ChangeTable(&withTable, kResourceEntries, nullptr));
  ASSERT_TRUE(
      AppProfile().WriteBytes(KeySection(301), "Accelerators", ui::EncodeAccelEntries(entries)));
  EXPECT_TRUE(manager_.LoadState(path_, nullptr));
  EXPECT_EQ(ui::AccelTableEntries(withTable.AccelTable()), entries);
  EXPECT_EQ(frame_.accelerators(), withTable.AccelTable());
  EXPECT_FALSE(withoutTable.AccelTable());
}

TEST_F(Keyboard, RestoredResourceTableIsWhatTheNextSaveStores) {
  mainFrame_.SetAccelerators(ui::LoadAccelTable(128, module_));
  SetFrameResourceId(&mainFrame_, 128);
  ui::SetMainWindow(&mainFrame_);
  const Entries changed = {{kVirt | kAlt, vk::kF1 + 4, 55}};
  ASSERT_TRUE(manager_.ChangeTable(nullptr, changed, nullptr));
  EXPECT_TRUE(manager_.SaveState(path_));
  EXPECT_EQ(Stored(0), ui::EncodeAccelEntries(changed));

  // A template whose resource the program lacks keeps its table.
  FakeTemplate& docs = *AddTemplate(4242);
  AccelTable docsTable = ui::CreateAccelTable(changed);
  docs.SetAccelTable(docsTable);

  manager_.RestoreResourceTables();
  EXPECT_EQ(ui::AccelTableEntries(mainFrame_.accelerators()), kResourceEntries);
  EXPECT_EQ(docs.AccelTable(), docsTable);
  EXPECT_TRUE(manager_.SaveState(path_));
  EXPECT_EQ(Stored(0), kResourceBytes);

  // Without the frame's resource id nothing is restored.
  ASSERT_TRUE(manager_.ChangeTable(nullptr, changed, nullptr));
  SetFrameResourceId(&mainFrame_, 0);
  manager_.RestoreResourceTables();
  EXPECT_EQ(ui::AccelTableEntries(mainFrame_.accelerators()), changed);
}

}  // namespace
