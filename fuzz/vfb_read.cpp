// Reads arbitrary bytes as a native font file, in the current form and in the
// older one, and looks for the font name. A font the current reader accepts
// must write (unless it has too many glyph slots for the file) and the
// written file must read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "formats/vfb.h"
#include "model/font.h"

namespace {

void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "vfb_read: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

constexpr int kReadMode = 1;
constexpr int kWriteMode = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;

  {
    OPENSTREAM in(data, size, kReadMode);
    char name[64];
    in.ReadFontName(name, sizeof name);
  }
  {
    OPENSTREAM in(data, size, kReadMode);
    FONT* font = nullptr;
    in.ReadOldFont(&font);
    delete font;
  }

  OPENSTREAM in(data, size, kReadMode);
  FONT* read = nullptr;
  FONT* second = nullptr;
  const int result = in.ReadFont(&read, &second, 0);
  std::unique_ptr<FONT> font(read);
  std::unique_ptr<FONT> secondFont(second);
  Require(font != nullptr);
  if (!result) return 0;

  SAVESTREAM out(kWriteMode);
  const int written = out.WriteFont(font.get(), nullptr);
  if (font->glyphs.count >= SAVESTREAM::kGlyphLimit) {
    Require(written == 0 && out.Bytes().empty());
    return 0;
  }
  Require(written == 1);

  const std::string& bytes = out.Bytes();
  OPENSTREAM again(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kReadMode);
  FONT* copy = nullptr;
  Require(again.ReadFont(&copy, nullptr, 0) == 1);
  std::unique_ptr<FONT> copyOwner(copy);
  Require(copy->glyphs.count <= font->glyphs.count);
  return 0;
}
