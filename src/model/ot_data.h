// The OpenType layout data a font carries: for now its feature entries and the
// feature text; the layout objects themselves join when the layout model does.
#pragma once

#include <vector>

#include "model/strings.h"

// One feature of the font: its four-letter tag and the code text that defines it.
struct OT_FEATURE_INFO {
  char tag[5] = {};  // four letters and a terminator
  OWNED_STRING code;
};

class OT_DATA {
 public:
  std::vector<OT_FEATURE_INFO> features;
  OWNED_STRING feature_text;

  OT_DATA() = default;
  OT_DATA(const OT_DATA&) = delete;
  OT_DATA& operator=(const OT_DATA&) = delete;
  virtual ~OT_DATA();

  // Empties this data, then copies other's feature entries and feature text.
  // A null other changes nothing and answers 0; else 1.
  int Assign(const OT_DATA* other);
};
