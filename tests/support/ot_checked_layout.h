// Layout data that remembers the first damage its list readers met instead
// of only ending the list there, and the reading of a compiled GPOS and
// GSUB into it (GPOS first, then GSUB into the same data, as a font's
// import reads them).
#pragma once

#include <cstdint>
#include <vector>

#include "model/ot_data.h"

namespace ottest {

class CheckedLayout : public OT_DATA {
 public:
  int32_t ReportError(const OT_EXCEPTION& exception) override {
    const int32_t code = OT_DATA::ReportError(exception);
    if (first_error == 0) first_error = code ? code : -1;
    return code;
  }
  // Reads the tables that are not empty; true when both read whole.
  bool ReadCompiled(const std::vector<uint8_t>& gpos, const std::vector<uint8_t>& gsub,
                    FONT* font) {
    if (!gpos.empty()) ReadTable(gpos.data(), uint32_t(gpos.size()), 1, font);
    if (!gsub.empty()) ReadTable(gsub.data(), uint32_t(gsub.size()), 2, font);
    return first_error == 0;
  }
  int32_t first_error = 0;
};

}  // namespace ottest
