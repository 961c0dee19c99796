// Reads arbitrary bytes as the message a second start of the program sends
// the first. Nothing may crash; a message read whole holds at most the
// allowed count of paths, each within its length and free of NUL bytes, and
// writing those paths again gives back exactly the bytes read (the form has
// one spelling, so nothing is skipped or guessed).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/single_instance.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::vector<std::string> paths;
  size_t needed = 0;
  const ui::handover::Decoded decoded = ui::handover::Decode(bytes, &paths, &needed);
  if (decoded != ui::handover::Decoded::kComplete) {
    Require(paths.empty());
    // A reader waiting for `needed` bytes never waits for what it has.
    if (decoded == ui::handover::Decoded::kNeedMore) Require(needed > size);
    return 0;
  }
  Require(paths.size() <= ui::handover::kMaxPaths);
  for (const std::string& path : paths) {
    Require(!path.empty() && path[0] == '/' && path.size() <= ui::handover::kMaxPathBytes);
    Require(path.find('\0') == std::string::npos);
  }
  const std::vector<uint8_t> again = ui::handover::Encode(paths);
  Require(again.size() == size && std::equal(again.begin(), again.end(), data));
  return 0;
}
