// Keys typed into the Customize pages' controls in tests: a key pressed with
// modifiers held (ui::vk::kMenu for Alt ...), and text typed key by key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_testing.h"

inline void CustomizePressKey(uint32_t key, const std::vector<uint32_t>& modifiers = {}) {
  for (uint32_t m : modifiers)
    ui::testing::KeyDown(m);
  ui::testing::KeyPress(key);
  for (uint32_t m : modifiers)
    ui::testing::KeyUp(m);
  ui::testing::RunUntilIdle();
}

inline void CustomizeTypeText(const std::string& text) {
  for (char c : text)
    ui::testing::KeyPress(uint32_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  ui::testing::RunUntilIdle();
}
