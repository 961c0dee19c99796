/*
 * Exercises accelerator tables from their stored bytes to the command a key press yields. A table
 * comes either from a registered module's resource or from a list of entries, and is then reached
 * through a handle that carries a serial. The fixture registers a small module for the resource
 * tests; the others build their tables directly and destroy them again. Besides the matching
 * rules, the tests hold the handles to their lifetime: once destroyed, a handle must find nothing,
 * whatever tables are made later.
 */
#include "resources/accelerators.h"

#include <gtest/gtest.h>

namespace {

using ui::AccelTable;
using ui::KeyMessage;

constexpr uint16_t kF5 = 0x74;
constexpr uint8_t kCtrlShift = ui::kAccelControl | ui::kAccelShift;

// An accelerator resource as a plug-in carries it, in its 6-byte entries:
// Ctrl+Shift+F5, the character 'a', Alt with the character 'x', F5 alone, and
// an entry switched off (command 0).
constexpr uint8_t kShortcutBytes[] = {
    0x0D, 0, 0x74, 0x00, 0xE9, 0x80,  // virtual, Shift, Ctrl: F5 -> 33001
    0x00, 0, 'a',  0x00, 0xEA, 0x80,  // character 'a' -> 33002
    0x10, 0, 'x',  0x00, 0xEB, 0x80,  // Alt + character 'x' -> 33003
    0x01, 0, 0x74, 0x00, 0xEC, 0x80,  // F5 -> 33004
    0x01, 0, 0x75, 0x00, 0x00, 0x00,  // F6, switched off
};
// The two-byte fields are stored low byte first: 0xE9, 0x80 is 0x80E9, which is 33001. The flag
// byte 0x0D combines 0x01 for a virtual key, 0x04 for Shift and 0x08 for Ctrl.
constexpr res::ACCELERATOR_RESOURCE kAccelerators[] = {{300, kShortcutBytes}};

// Gives each test a freshly registered module. The tables are a member of the fixture, so they
// still exist when TearDown unregisters the module that was made from them.
class AcceleratorResource : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_.name = "shortcuts";
    tables_.accelerators = kAccelerators;
    module_ = res::RegisterModule(&tables_);
    // A failure here skips the test body but not TearDown.
    ASSERT_NE(module_, res::kNoModule);
  }
  void TearDown() override { res::UnregisterModule(module_); }

  res::MODULE_RESOURCES tables_;
  res::ModuleId module_ = res::kNoModule;
};

TEST_F(AcceleratorResource, KeysAndCharactersTurnIntoTheirCommands) {
  AccelTable table = ui::LoadAccelTable(300, module_);
  ASSERT_TRUE(table);
  // The switched-off entry is counted as well; it is only passed over when a key is translated.
  EXPECT_EQ(ui::AccelTableCount(table), 5);
  struct Case {
    const char* meaning;
    KeyMessage message;
    uint32_t key;
    uint8_t modifiers;
    int32_t command;
  };
  // Key entries want exactly the modifiers they name, so one missing or one extra gives no
  // command. For character entries Shift does not count, since it already shaped the character,
  // but Alt must agree both ways.
  const Case cases[] = {
      {"Ctrl+Shift+F5", KeyMessage::kKeyDown, kF5, kCtrlShift, 33001},
      {"F5 alone", KeyMessage::kKeyDown, kF5, 0, 33004},
      {"Ctrl+F5 is neither entry", KeyMessage::kKeyDown, kF5, ui::kAccelControl,
       ui::kNoAccelCommand},
      {"Ctrl+Shift+Alt+F5 is neither entry", KeyMessage::kSysKeyDown, kF5,
       kCtrlShift | ui::kAccelAlt, ui::kNoAccelCommand},
      {"the character a", KeyMessage::kChar, 'a', 0, 33002},
      {"the character a typed with Shift held (Caps Lock)", KeyMessage::kChar, 'a', ui::kAccelShift,
       33002},
      {"the character a with Alt is another shortcut", KeyMessage::kSysChar, 'a', ui::kAccelAlt,
       ui::kNoAccelCommand},
      {"Alt and the character x", KeyMessage::kSysChar, 'x', ui::kAccelAlt, 33003},
      {"the character x without Alt", KeyMessage::kChar, 'x', 0, ui::kNoAccelCommand},
      {"a key down never matches a character entry", KeyMessage::kKeyDown, 'a', 0,
       ui::kNoAccelCommand},
      {"a character never matches a key entry", KeyMessage::kChar, kF5, 0, ui::kNoAccelCommand},
      {"an entry of command 0 is switched off", KeyMessage::kKeyDown, 0x75, 0, ui::kNoAccelCommand},
      {"a message that is no key message", KeyMessage(0x0101), kF5, 0, ui::kNoAccelCommand},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::TranslateAccelKey(table, c.message, c.key, c.modifiers), c.command) << c.meaning;
  EXPECT_TRUE(ui::DestroyAccelTable(table));
}

TEST_F(AcceleratorResource, MissingResourcesAndEmptyEntriesGiveNoTable) {
  EXPECT_FALSE(ui::LoadAccelTable(301, module_));
  EXPECT_FALSE(ui::LoadAccelTable(300));  // the program does not see the plug-in's table
  // An empty list gives a handle that tests false, just as a missing resource does.
  EXPECT_FALSE(ui::CreateAccelTable({}));
}

TEST(AcceleratorEntries, SixByteFormRoundTrips) {
  // The second entry holds 0xFFFF, the highest command that two bytes can carry, and a character
  // above 127.
  const std::vector<ui::ACCEL_ENTRY> entries = {
      {ui::kAccelVirtualKey | kCtrlShift, kF5, 33001},
      {0, 0x00E9, 0xFFFF},
  };
  std::vector<uint8_t> bytes = ui::EncodeAccelEntries(entries);
  EXPECT_EQ(bytes,
            (std::vector<uint8_t>{0x0D, 0, 0x74, 0, 0xE9, 0x80, 0x00, 0, 0xE9, 0, 0xFF, 0xFF}));
  EXPECT_EQ(ui::DecodeAccelEntries(bytes), entries);
  // A stored value cut inside its last entry keeps the whole entries only.
  bytes.resize(bytes.size() - 1);
  EXPECT_EQ(ui::DecodeAccelEntries(bytes),
            std::vector<ui::ACCEL_ENTRY>(entries.begin(), entries.begin() + 1));
  // Five bytes are less than one entry, so nothing is decoded.
  EXPECT_TRUE(ui::DecodeAccelEntries(std::span<const uint8_t>(bytes.data(), 5)).empty());
}

TEST(AcceleratorTables, ACopyHoldsEqualEntriesUnderANewSerial) {
  const ui::ACCEL_ENTRY entries[] = {{ui::kAccelVirtualKey | kCtrlShift, kF5, 33001},
                                     {0, 'a', 33002}};
  AccelTable original = ui::CreateAccelTable(entries);
  AccelTable copy = ui::CopyAccelTable(original);
  ASSERT_TRUE(copy);
  // Different serials are what let one of the two be destroyed without touching the other.
  EXPECT_NE(copy.serial, original.serial);
  EXPECT_EQ(ui::AccelTableEntries(copy), ui::AccelTableEntries(original));
  // The copy lives on without the original.
  EXPECT_TRUE(ui::DestroyAccelTable(original));
  EXPECT_EQ(ui::AccelTableEntries(copy),
            (std::vector<ui::ACCEL_ENTRY>(std::begin(entries), std::end(entries))));
  // The handle still has its old serial, but the table behind it is gone, so there is nothing to
  // copy.
  EXPECT_FALSE(ui::CopyAccelTable(original));
  EXPECT_TRUE(ui::DestroyAccelTable(copy));
}

TEST(AcceleratorTables, SerialsAreNeverGivenAgain) {
  const ui::ACCEL_ENTRY entries[] = {{ui::kAccelVirtualKey, kF5, 33004}};
  std::vector<AccelTable> destroyed;
  // Each table is destroyed before the next is made. That gives a reused serial its best chance to
  // appear, and the new one is compared with all the earlier ones.
  for (int i = 0; i < 8; ++i) {
    AccelTable t = ui::CreateAccelTable(entries);
    ASSERT_TRUE(t);
    for (AccelTable old : destroyed)
      EXPECT_NE(t.serial, old.serial);
    ASSERT_TRUE(ui::DestroyAccelTable(t));
    destroyed.push_back(t);
  }
  // A handle of a destroyed table finds nothing, also once newer tables exist.
  AccelTable live = ui::CreateAccelTable(entries);
  // The live table holds the same shortcut as the destroyed ones. A stale handle that reached it
  // by mistake would answer 33004 instead of no command.
  for (AccelTable old : destroyed) {
    EXPECT_FALSE(ui::AccelTableExists(old));
    EXPECT_EQ(ui::TranslateAccelKey(old, KeyMessage::kKeyDown, kF5, 0), ui::kNoAccelCommand);
    EXPECT_TRUE(ui::AccelTableEntries(old).empty());
    EXPECT_FALSE(ui::DestroyAccelTable(old));
  }
  EXPECT_EQ(ui::TranslateAccelKey(live, KeyMessage::kKeyDown, kF5, 0), 33004);
  EXPECT_TRUE(ui::DestroyAccelTable(live));
}

}  // namespace
