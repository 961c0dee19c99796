#include "platform/key_names.h"

namespace ui {

std::string KeyName(uint32_t) {
  return {};
}

uint32_t MnemonicCharacterOfKey(uint32_t) {
  return 0;
}

}  // namespace ui
