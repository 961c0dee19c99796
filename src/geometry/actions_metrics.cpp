// Stub: replaced by the implementation.
#include "geometry/actions_metrics.h"

ACTION_WIDTH::ACTION_WIDTH(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kWidth, action_group::kMetrics, 534, 1048, 1049);
}
int ACTION_WIDTH::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_WIDTH::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_WIDTH::GetDescription() { return shortName; }
void ACTION_WIDTH::DialogToParams() {}
void ACTION_WIDTH::ParamsToDialog() {}
void ACTION_WIDTH::ParseParams(const char*) {}
std::string ACTION_WIDTH::FormatParams() { return std::string(); }

ACTION_BEARING::ACTION_BEARING(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kBearing, action_group::kMetrics, 535, 1045, 1046);
}
int ACTION_BEARING::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_BEARING::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_BEARING::GetDescription() { return shortName; }
void ACTION_BEARING::DialogToParams() {}
void ACTION_BEARING::ParamsToDialog() {}
void ACTION_BEARING::ParseParams(const char*) {}
std::string ACTION_BEARING::FormatParams() { return std::string(); }

ACTION_ALIGNWIDTH::ACTION_ALIGNWIDTH(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAlignWidth, action_group::kMetrics, -1, 1007, 1008);
}
int ACTION_ALIGNWIDTH::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_AUTOSPACING::ACTION_AUTOSPACING(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAutospacing, action_group::kMetrics, 547, 1010, 1011);
}
int ACTION_AUTOSPACING::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_AUTOSPACING::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_AUTOSPACING::GetDescription() { return shortName; }
void ACTION_AUTOSPACING::DialogToParams() {}
void ACTION_AUTOSPACING::ParamsToDialog() {}
void ACTION_AUTOSPACING::ParseParams(const char*) {}
std::string ACTION_AUTOSPACING::FormatParams() { return std::string(); }

ACTION_ADJUST::ACTION_ADJUST(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAdjust, action_group::kMetrics, 27310, 1089, 1090);
}
int ACTION_ADJUST::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_ADJUST::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_ADJUST::GetDescription() { return shortName; }
void ACTION_ADJUST::DialogToParams() {}
void ACTION_ADJUST::ParamsToDialog() {}
void ACTION_ADJUST::ParseParams(const char*) {}
std::string ACTION_ADJUST::FormatParams() { return std::string(); }
