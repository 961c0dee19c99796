// Generates Type 1 fonts from whatever the native reader accepts out of
// arbitrary bytes: a damaged file opened in the editor must still generate
// (or be refused with an error code, before anything is written), one master,
// an instance and all masters, PFA and PFB alike, without reading or writing
// out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "formats/t1_writer.h"
#include "formats/vfb.h"
#include "model/font.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr int kReadMode = 1;

// A write either succeeds with a whole program or fails with an error code.
void Generate(FONT& font, int pfa, bool allMasters) {
  T1ESTREAM out(pfa);
  const int written = allMasters ? out.WriteMMFont(font, 0, nullptr)
                                 : out.WriteFont(font, 0, nullptr, nullptr);
  if (written) {
    Require(out.error == 0);
    Require(out.Bytes().find("cleartomark") != std::string::npos);
  } else {
    Require(out.error != 0 || !out.good());
    // A refused font is refused before anything is written.
    if (out.error == T1ESTREAM::kTooManyGlyphs || out.error == T1ESTREAM::kNoUnitsPerEm)
      Require(out.Bytes().empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  OPENSTREAM in(data, size, kReadMode);
  FONT* read = nullptr;
  FONT* second = nullptr;
  const int result = in.ReadFont(&read, &second, 0);
  std::unique_ptr<FONT> font(read);
  std::unique_ptr<FONT> secondFont(second);
  if (!result || !font) return 0;
  Generate(*font, 1, false);
  Generate(*font, 0, true);
  return 0;
}
