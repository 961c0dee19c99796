#include "platform/key_names.h"

#include <algorithm>
#include <array>

#include "platform/window.h"

namespace ui {

namespace {

struct NamedKey {
  uint32_t key;
  const char* name;
};

// The keys whose names are not simply their letter, digit or function
// number, sorted by code. Insert and Delete are named apart from the keypad's
// "Num 0" and "Num ." by code alone: there is no extended-key bit to consult.
constexpr NamedKey kNamedKeys[] = {
    {vk::kBack, "Backspace"},   {vk::kTab, "Tab"},
    {vk::kReturn, "Enter"},     {vk::kShift, "Shift"},
    {vk::kControl, "Ctrl"},     {vk::kMenu, "Alt"},
    {vk::kPause, "Pause"},      {vk::kCapital, "Caps Lock"},
    {vk::kEscape, "Esc"},       {vk::kSpace, "Space"},
    {vk::kPrior, "Page Up"},    {vk::kNext, "Page Down"},
    {vk::kEnd, "End"},          {vk::kHome, "Home"},
    {vk::kLeft, "Left"},        {vk::kUp, "Up"},
    {vk::kRight, "Right"},      {vk::kDown, "Down"},
    {vk::kInsert, "Insert"},    {vk::kDelete, "Delete"},
    {vk::kHelp, "Help"},        {vk::kMultiply, "Num *"},
    {vk::kAdd, "Num +"},        {vk::kSubtract, "Num -"},
    {vk::kDecimal, "Num ."},    {vk::kDivide, "Num /"},
    {vk::kNumLock, "Num Lock"}, {vk::kScroll, "Scroll Lock"},
    {vk::kOem1, ";"},           {vk::kOemPlus, "="},
    {vk::kOemComma, ","},       {vk::kOemMinus, "-"},
    {vk::kOemPeriod, "."},      {vk::kOem2, "/"},
    {vk::kOem3, "`"},           {vk::kOem4, "["},
    {vk::kOem5, "\\"},          {vk::kOem6, "]"},
    {vk::kOem7, "'"},
};

constexpr bool SortedByKey() {
  for (size_t i = 1; i < std::size(kNamedKeys); ++i)
    if (kNamedKeys[i - 1].key >= kNamedKeys[i].key) return false;
  return true;
}
static_assert(SortedByKey(), "the key table is searched by halving");

constexpr uint32_t kFunctionKeys = 24;

}  // namespace

std::string KeyName(uint32_t virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return std::string(1, char(virtualKey));
  if (virtualKey >= vk::kNumpad0 && virtualKey <= vk::kNumpad0 + 9)
    return "Num " + std::string(1, char('0' + (virtualKey - vk::kNumpad0)));
  if (virtualKey >= vk::kF1 && virtualKey < vk::kF1 + kFunctionKeys)
    return "F" + std::to_string(virtualKey - vk::kF1 + 1);
  const auto* end = std::end(kNamedKeys);
  const auto* it =
      std::lower_bound(std::begin(kNamedKeys), end, virtualKey,
                       [](const NamedKey& entry, uint32_t key) { return entry.key < key; });
  if (it != end && it->key == virtualKey) return it->name;
  return {};
}

uint32_t MnemonicCharacterOfKey(uint32_t virtualKey) {
  // A letter or digit key stands for itself whatever the Shift state, as a
  // mnemonic is matched without regard to case; the keypad digits give their
  // digit, and the other keys the character they type with Shift as it is.
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return virtualKey;
  return CharacterOfKey(virtualKey, GetKeyState(vk::kShift) < 0);
}

}  // namespace ui
