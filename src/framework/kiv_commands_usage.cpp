#include "framework/kiv_commands_usage.h"

// To be built.

void CKIVCommandsUsage::CountCommand(uint32_t) {}
int32_t CKIVCommandsUsage::GetUseCount(uint32_t) const {
  return 0;
}
bool CKIVCommandsUsage::IsOftenUsed(uint32_t) const {
  return false;
}
void CKIVCommandsUsage::ClearCounts() {
  counts_.clear();
  total_ = 0;
}
void CKIVCommandsUsage::Serialize(ui::Archive&) {}
CKIVCommandsUsage& KIVCommandsUsage() {
  static CKIVCommandsUsage usage;
  return usage;
}
void PlayMenuSound(int32_t) {}
void StopMenuSounds() {}
namespace menu_sound_testing {
void SetPlayer(std::function<void(const std::string&)>) {}
void SetPurge(std::function<void()>) {}
void SetPoll(std::function<void()>) {}
int32_t RequestWord() {
  return -2;
}
bool ThreadRunning() {
  return false;
}
}  // namespace menu_sound_testing
