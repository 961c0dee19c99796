#include "platform/sound.h"

namespace ui {

void PlayEventSound(const std::string&) {}
void PurgeEventSounds() {}

namespace testing {
std::vector<std::string> EventSoundRequests() {
  return {};
}
void ClearEventSoundRequests() {}
}  // namespace testing

}  // namespace ui
