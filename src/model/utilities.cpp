/*
 * Integer division that cannot trap, a directory test that returns a plain 0 or 1, and in-place
 * byte row operations.
 */
#include "model/utilities.h"

#include <filesystem>
#include <system_error>

int32_t SafeDivide(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return int32_t(0u - uint32_t(a));  // INT32_MIN / -1 wraps instead of trapping
  return a / b;
}

int IsExistingDirectory(const char* path) {
  if (!path || !*path) return 0;
  std::error_code error;
  // The error_code overload turns a failed lookup into 0 instead of throwing, so a missing path
  // simply counts as no directory.
  return std::filesystem::is_directory(std::filesystem::path(path), error) ? 1 : 0;
}

void AndBytes(uint8_t* dst, const uint8_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] &= src[i];
}

void OrBytes(uint8_t* dst, const uint8_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] |= src[i];
}

void XorBytes(uint8_t* dst, const uint8_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] ^= src[i];
}
