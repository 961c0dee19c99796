// Reads arbitrary bytes as an INF file into a fresh metrics record. None may
// crash, hang or grow without bound; the values the reader takes stay within
// what it can set.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/font_metrics.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FONTMETRICS m;
  Require(m.ReadINFFromMemory(reinterpret_cast<const char*>(data), size) == 0);
  Require(m.info.panose[0] == 2);
  const uint16_t style = m.info.font_style;
  Require(style == 0 || style == 1 || style == 32 || style == 33 || style == 64);
  Require(m.info.is_fixed_pitch == 0 || m.info.is_fixed_pitch == 1);
  if (const char* menu = m.info.menu_name.Get()) Require(std::strlen(menu) <= 255);
  return 0;
}
