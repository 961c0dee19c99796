// Stub: replaced by the implementation.
#include "geometry/actions_effects.h"

const double ENVELOPE_SHAPES[kEnvelopeShapes][48] = {};

ACTION_RANDOM::ACTION_RANDOM(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kRandom, action_group::kEffects, 564, 1077, 1078);
}
int ACTION_RANDOM::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_RANDOM::GetDescription() { return shortName; }
void ACTION_RANDOM::DialogToParams() {}
void ACTION_RANDOM::ParamsToDialog() {}
void ACTION_RANDOM::ParseParams(const char*) {}
std::string ACTION_RANDOM::FormatParams() { return std::string(); }

ACTION_ENVELOPE::ACTION_ENVELOPE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kEnvelope, action_group::kEffects, 551, 1004, 1005);
}
int ACTION_ENVELOPE::Apply(GLYPH*, FONT*, int) { return 0; }
std::string ACTION_ENVELOPE::GetDescription() { return shortName; }
void ACTION_ENVELOPE::DialogToParams() {}
void ACTION_ENVELOPE::ParamsToDialog() {}
void ACTION_ENVELOPE::ParseParams(const char*) {}
std::string ACTION_ENVELOPE::FormatParams() { return std::string(); }
