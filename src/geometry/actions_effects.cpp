// Stub: replaced by the implementation.
#include "geometry/actions_effects.h"

ACTION_BOLD::ACTION_BOLD(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kBold, action_group::kEffects, 536, 1042, 1043);
}
int ACTION_BOLD::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_BOLD::GetDescription() { return shortName; }
void ACTION_BOLD::DialogToParams() {}
void ACTION_BOLD::ParamsToDialog() {}
void ACTION_BOLD::ParseParams(const char*) {}
std::string ACTION_BOLD::FormatParams() { return std::string(); }

ACTION_COLLEGE::ACTION_COLLEGE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kCollege, action_group::kEffects, 543, 1026, 1027);
}
int ACTION_COLLEGE::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_COLLEGE::GetDescription() { return shortName; }
void ACTION_COLLEGE::DialogToParams() {}
void ACTION_COLLEGE::ParamsToDialog() {}
void ACTION_COLLEGE::ParseParams(const char*) {}
std::string ACTION_COLLEGE::FormatParams() { return std::string(); }

ACTION_SHADOW::ACTION_SHADOW(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kShadow, action_group::kEffects, 541, 1035, 1036);
}
int ACTION_SHADOW::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_SHADOW::GetDescription() { return shortName; }
void ACTION_SHADOW::DialogToParams() {}
void ACTION_SHADOW::ParamsToDialog() {}
void ACTION_SHADOW::ParseParams(const char*) {}
std::string ACTION_SHADOW::FormatParams() { return std::string(); }

ACTION_3D::ACTION_3D(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::k3D, action_group::kEffects, 541, 1022, 1023);
}
int ACTION_3D::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_3D::GetDescription() { return shortName; }
void ACTION_3D::DialogToParams() {}
void ACTION_3D::ParamsToDialog() {}
void ACTION_3D::ParseParams(const char*) {}
std::string ACTION_3D::FormatParams() { return std::string(); }

ACTION_3DROTATE::ACTION_3DROTATE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::k3DRotate, action_group::kEffects, 540, 1038, 1039);
}
int ACTION_3DROTATE::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_3DROTATE::GetDescription() { return shortName; }
void ACTION_3DROTATE::DialogToParams() {}
void ACTION_3DROTATE::ParamsToDialog() {}
void ACTION_3DROTATE::ParseParams(const char*) {}
std::string ACTION_3DROTATE::FormatParams() { return std::string(); }

ACTION_GRADIENT::ACTION_GRADIENT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kGradient, action_group::kEffects, 545, 1019, 1020);
}
int ACTION_GRADIENT::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_GRADIENT::GetDescription() { return shortName; }
void ACTION_GRADIENT::DialogToParams() {}
void ACTION_GRADIENT::ParamsToDialog() {}
void ACTION_GRADIENT::ParseParams(const char*) {}
std::string ACTION_GRADIENT::FormatParams() { return std::string(); }
