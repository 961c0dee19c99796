/*
 * Both directions give an empty result, whatever the input.
 */
#include "app/char_ranges.h"

// To be built.

std::unique_ptr<uint8_t[]> ParseCharRanges(int* count, std::string_view) {
  *count = 0;
  return nullptr;
}
std::string FormatCharRanges(const uint8_t*, int) {
  return {};
}
