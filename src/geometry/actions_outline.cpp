// Stub: replaced by the implementation.
#include "geometry/actions_outline.h"

ACTION_DECOMPOSE::ACTION_DECOMPOSE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kDecompose, action_group::kContour, -1, 1002, 1003);
}
int ACTION_DECOMPOSE::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_CONVERT3::ACTION_CONVERT3(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kConvert3, action_group::kContour, -1, 1052, 1053);
}
int ACTION_CONVERT3::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_CONVERT2::ACTION_CONVERT2(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kConvert2, action_group::kContour, -1, 1050, 1051);
}
int ACTION_CONVERT2::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_REVERSE_ALL::ACTION_REVERSE_ALL(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kReverseAll, action_group::kContour, 561, 1000, 1001);
}
int ACTION_REVERSE_ALL::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_REVERSE_ALL::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_REVERSE_ALL::GetDescription() { return shortName; }
void ACTION_REVERSE_ALL::DialogToParams() {}
void ACTION_REVERSE_ALL::ParamsToDialog() {}
void ACTION_REVERSE_ALL::ParseParams(const char*) {}
std::string ACTION_REVERSE_ALL::FormatParams() { return std::string(); }

ACTION_ALIGNMENT::ACTION_ALIGNMENT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAlignment, action_group::kContour, -1, 1016, 1017);
}
int ACTION_ALIGNMENT::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_EXTREMES::ACTION_EXTREMES(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kExtremes, action_group::kContour, -1, 1014, 1015);
}
int ACTION_EXTREMES::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_OVERLAP::ACTION_OVERLAP(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kOverlap, action_group::kContour, -1, 1012, 1013);
}
int ACTION_OVERLAP::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_MAKELAYER::ACTION_MAKELAYER(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kMakeLayer, action_group::kContour, -1, 1075, 1076);
}
int ACTION_MAKELAYER::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_OPTIMIZE::ACTION_OPTIMIZE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kOptimize, action_group::kContour, 27284, 1082, 1083);
}
int ACTION_OPTIMIZE::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_OPTIMIZE::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_OPTIMIZE::GetDescription() { return shortName; }
void ACTION_OPTIMIZE::DialogToParams() {}
void ACTION_OPTIMIZE::ParamsToDialog() {}
void ACTION_OPTIMIZE::ParseParams(const char*) {}
std::string ACTION_OPTIMIZE::FormatParams() { return std::string(); }
