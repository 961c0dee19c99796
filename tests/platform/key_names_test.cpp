// Key names from the fixed table: every kind of key by its virtual-key code,
// the keypad told apart from the navigation keys by code alone, and unknown
// codes nameless; the characters keys give for menu mnemonics.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_names.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/key_target.h"

namespace {

namespace vk = ui::vk;
namespace t = ui::testing;

TEST(KeyNames, NamesByCode) {
  struct Case {
    uint32_t key;
    const char* name;
  };
  const Case cases[] = {
      {'A', "A"},
      {'Z', "Z"},
      {'0', "0"},
      {'9', "9"},
      {vk::kF1, "F1"},
      {vk::kF1 + 4, "F5"},
      {vk::kF1 + 23, "F24"},
      {vk::kNumpad0, "Num 0"},
      {vk::kNumpad0 + 9, "Num 9"},
      {vk::kMultiply, "Num *"},
      {vk::kAdd, "Num +"},
      {vk::kSubtract, "Num -"},
      {vk::kDecimal, "Num ."},
      {vk::kDivide, "Num /"},
      {vk::kPrior, "Page Up"},
      {vk::kNext, "Page Down"},
      {vk::kEnd, "End"},
      {vk::kHome, "Home"},
      {vk::kLeft, "Left"},
      {vk::kUp, "Up"},
      {vk::kRight, "Right"},
      {vk::kDown, "Down"},
      {vk::kInsert, "Insert"},
      {vk::kDelete, "Delete"},
      {vk::kHelp, "Help"},
      {vk::kBack, "Backspace"},
      {vk::kTab, "Tab"},
      {vk::kReturn, "Enter"},
      {vk::kShift, "Shift"},
      {vk::kControl, "Ctrl"},
      {vk::kMenu, "Alt"},
      {vk::kPause, "Pause"},
      {vk::kCapital, "Caps Lock"},
      {vk::kEscape, "Esc"},
      {vk::kSpace, "Space"},
      {vk::kNumLock, "Num Lock"},
      {vk::kScroll, "Scroll Lock"},
      {vk::kOem1, ";"},
      {vk::kOemPlus, "="},
      {vk::kOemComma, ","},
      {vk::kOemMinus, "-"},
      {vk::kOemPeriod, "."},
      {vk::kOem2, "/"},
      {vk::kOem3, "`"},
      {vk::kOem4, "["},
      {vk::kOem5, "\\"},
      {vk::kOem6, "]"},
      {vk::kOem7, "'"},
      // Codes the table does not know, next to ones it does.
      {0, ""},
      {vk::kLButton, ""},
      {'A' - 1, ""},
      {'Z' + 1, ""},
      {vk::kF1 + 24, ""},
      {0x29, ""},  // between Down and Insert
      {0xFF, ""},
      {0x10000 + 'A', ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::KeyName(c.key), c.name) << "key 0x" << std::hex << c.key;
}

// A focused window for the keys to go to, so that the key state follows.
class KeyNamesMnemonic : public FocusedKeyTarget {};

TEST_F(KeyNamesMnemonic, CharactersOfKeys) {
  struct Case {
    uint32_t key;
    uint32_t character;
  };
  const Case plain[] = {
      {vk::kNumpad0, '0'}, {vk::kNumpad0 + 7, '7'}, {'A', 'A'},   {'5', '5'},     {vk::kOem1, ';'},
      {vk::kOem4, '['},    {vk::kSpace, ' '},       {vk::kF1, 0}, {vk::kLeft, 0}, {vk::kInsert, 0},
  };
  for (const Case& c : plain)
    EXPECT_EQ(ui::MnemonicCharacterOfKey(c.key), c.character) << "key 0x" << std::hex << c.key;

  // With Shift held the punctuation keys give their shifted character; the
  // letters, digits and keypad digits still stand for themselves.
  t::KeyDown(vk::kShift);
  t::RunUntilIdle();
  ASSERT_LT(ui::GetKeyState(vk::kShift), 0);
  const Case shifted[] = {
      {vk::kNumpad0 + 3, '3'}, {'A', 'A'}, {'5', '5'}, {vk::kOem1, ':'}, {vk::kOem4, '{'},
  };
  for (const Case& c : shifted)
    EXPECT_EQ(ui::MnemonicCharacterOfKey(c.key), c.character) << "key 0x" << std::hex << c.key;
  t::KeyUp(vk::kShift);
  t::RunUntilIdle();
}

}  // namespace
