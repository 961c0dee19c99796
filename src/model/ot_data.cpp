#include "model/ot_data.h"

OT_DATA::~OT_DATA() = default;

int OT_DATA::Assign(const OT_DATA* other) {
  if (!other) return 0;
  if (other == this) return 1;
  features.clear();
  feature_text.Reset();
  features = other->features;
  feature_text = other->feature_text;
  return 1;
}
