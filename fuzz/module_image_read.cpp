// Reads arbitrary bytes as a library the trusted load judges before loading
// it. Nothing may crash or read outside the bytes; an image accepted for the
// entry points is also accepted for fewer of them, and every verdict is one
// of the reader's codes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/module_trust.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr std::array<const char*, 3> kEntryPoints = {"PRIM_BuildTable", "PRIM_GetPrimitive",
                                                              "PRIM_AbiVersion"};
  const std::span<const uint8_t> bytes(data, size);
  const int all = ui::CheckModuleBytes(bytes, kEntryPoints);
  Require(all == ui::kModuleOk || (all >= ui::kModuleNotElf && all <= ui::kModuleMissingExport) ||
          all == ui::kModuleTooLarge);
  const int one = ui::CheckModuleBytes(bytes, std::span(kEntryPoints).first(1));
  if (all == ui::kModuleOk) Require(one == ui::kModuleOk);
  return 0;
}
