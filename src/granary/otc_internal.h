// What the compiler's table modules and the exporter share: the 16-bit "none"
// value, the reach of a 16-bit offset, the Windows English language id, and
// the context's style and glyph records.
#pragma once

#include <cstdint>

#include "granary/otc_array.h"
#include "granary/otc_context.h"

inline constexpr uint16_t kNone = 0xFFFF;
inline constexpr int64_t kOffsetLimit = 0xFFFF;
inline constexpr uint16_t kWindowsEnglish = 0x409;

inline bool MultipleMaster(const OTC_CONTEXT* context) {
  return (context->style & kOtcMultipleMaster) != 0;
}

inline OTC_GLYPH* Glyphs(OTC_CONTEXT* context) {
  return otcArrayItems<OTC_GLYPH>(&context->glyphs);
}
