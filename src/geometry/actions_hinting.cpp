// Stub: replaced by the implementation.
#include "geometry/actions_hinting.h"

ACTION_REMOVE::ACTION_REMOVE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kRemove, action_group::kHints, 533, 1056, 1057);
}
int ACTION_REMOVE::Apply(GLYPH*, FONT*, int) { return 0; }
ACTION_PANEL* ACTION_REMOVE::CreateOptionsDialog() { return NewPanel(); }
std::string ACTION_REMOVE::GetDescription() { return shortName; }
void ACTION_REMOVE::DialogToParams() {}
void ACTION_REMOVE::ParamsToDialog() {}
void ACTION_REMOVE::ParseParams(const char*) {}
std::string ACTION_REMOVE::FormatParams() { return std::string(); }

ACTION_AUTOHINT::ACTION_AUTOHINT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAutohint, action_group::kHints, -1, 1054, 1055);
}
int ACTION_AUTOHINT::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_TT_AUTOHINT::ACTION_TT_AUTOHINT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kTTAutohint, action_group::kHints, -1, 1070, 1071);
}
int ACTION_TT_AUTOHINT::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_AUTOREPLACE::ACTION_AUTOREPLACE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAutoreplace, action_group::kHints, -1, 1080, 1081);
}
int ACTION_AUTOREPLACE::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_TOLINKS::ACTION_TOLINKS(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kToLinks, action_group::kHints, -1, 1030, 1031);
}
int ACTION_TOLINKS::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_TOHINTS::ACTION_TOHINTS(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kToHints, action_group::kHints, -1, 1028, 1029);
}
int ACTION_TOHINTS::Apply(GLYPH*, FONT*, int) { return 0; }

ACTION_DROP_TTH::ACTION_DROP_TTH(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kDropTTH, action_group::kHints, -1, 1086, 1087);
}
int ACTION_DROP_TTH::Apply(GLYPH*, FONT*, int) { return 0; }
