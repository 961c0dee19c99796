// Stub: replaced by the implementation.
#include "geometry/actions_geometric.h"

ACTION_SHIFT::ACTION_SHIFT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kShift, action_group::kContour, 532, 1068, 1069);
}
int ACTION_SHIFT::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_SHIFT::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_SHIFT::GetDescription() { return shortName; }
void ACTION_SHIFT::DialogToParams() {}
void ACTION_SHIFT::ParamsToDialog() {}
void ACTION_SHIFT::ParseParams(const char*) {}
std::string ACTION_SHIFT::FormatParams() { return std::string(); }

ACTION_MIRROR::ACTION_MIRROR(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kMirror, action_group::kContour, 542, 1032, 1033);
}
int ACTION_MIRROR::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_MIRROR::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_MIRROR::GetDescription() { return shortName; }
void ACTION_MIRROR::DialogToParams() {}
void ACTION_MIRROR::ParamsToDialog() {}
void ACTION_MIRROR::ParseParams(const char*) {}
std::string ACTION_MIRROR::FormatParams() { return std::string(); }

ACTION_SCALE::ACTION_SCALE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kScale, action_group::kContour, 529, 1065, 1066);
}
int ACTION_SCALE::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_SCALE::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_SCALE::GetDescription() { return shortName; }
void ACTION_SCALE::DialogToParams() {}
void ACTION_SCALE::ParamsToDialog() {}
void ACTION_SCALE::ParseParams(const char*) {}
std::string ACTION_SCALE::FormatParams() { return std::string(); }

ACTION_ROTATE::ACTION_ROTATE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kRotate, action_group::kContour, 296, 1062, 1063);
}
int ACTION_ROTATE::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_ROTATE::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_ROTATE::GetDescription() { return shortName; }
void ACTION_ROTATE::DialogToParams() {}
void ACTION_ROTATE::ParamsToDialog() {}
void ACTION_ROTATE::ParseParams(const char*) {}
std::string ACTION_ROTATE::FormatParams() { return std::string(); }

ACTION_SLANT::ACTION_SLANT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kSlant, action_group::kContour, 530, 1059, 1060);
}
int ACTION_SLANT::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_SLANT::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_SLANT::GetDescription() { return shortName; }
void ACTION_SLANT::DialogToParams() {}
void ACTION_SLANT::ParamsToDialog() {}
void ACTION_SLANT::ParseParams(const char*) {}
std::string ACTION_SLANT::FormatParams() { return std::string(); }
