// The sizing bar's sizes, expanded and roll-up state in the profile.
#include "framework/kiv_sizing_bar.h"

std::string CKIVSizingControlBar::StateSection(const std::string&) const {
  return {};
}
void CKIVSizingControlBar::LoadState(const std::string&) {}
void CKIVSizingControlBar::SaveState(const std::string&) {}
