// Reads arbitrary bytes as a Type 1 font program: as they stand (a PFA, a
// plain program with binary eexec, or a PFB when they start like one), and
// framed as a PFB made up here, so that the segment handling sees every
// program too, read into a font made beforehand with Multiple Master fonts
// refused. A successful read gives a font within the glyph limit and with
// units per em; the font name comes back terminated within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/textfiles.h"

#ifndef SERIVOX_DATA_DIR
#define SERIVOX_DATA_DIR "data/"
#endif

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// intoGiven: the read goes into a font the caller made, refusing Multiple
// Master fonts; else the reader makes the font.
void Read(const uint8_t* data, size_t size, bool intoGiven) {
  {
    T1ISTREAM in(data, size);
    // A guard byte past the capacity given shows a write beyond it.
    char name[33];
    std::memset(name, 0x55, sizeof name);
    if (in.ReadFontName(name, sizeof name - 1) == 1)
      Require(std::memchr(name, 0, sizeof name - 1) != nullptr);
    Require(uint8_t(name[sizeof name - 1]) == 0x55);
  }
  T1ISTREAM in(data, size);
  std::unique_ptr<FONT> given = intoGiven ? std::make_unique<FONT>(0) : nullptr;
  FONT* font = given.get();
  const int result = in.ReadFont(&font, {}, intoGiven ? T1ISTREAM::kRefuseMultipleMaster : 0);
  // The caller's font stays the caller's whatever happens.
  if (intoGiven) Require(font == given.get() || font == nullptr);
  std::unique_ptr<FONT> owned(intoGiven ? nullptr : font);
  // A read that stops on an error keeps its partial font; only an abandoned
  // one clears the pointer.
  if (result == 1)
    Require(font != nullptr && (in.error == 0 || in.error == T1ISTREAM::kCharStringsRead));
  if (font) Require(font->GlyphCount() <= T1ISTREAM::kGlyphLimit);
  // Whatever the FontMatrix says, the font has units per em.
  if (font) Require(font->info.upm != 0);
}

void AppendSegment(std::vector<uint8_t>& out, int type, const uint8_t* bytes, size_t n) {
  const uint8_t header[6] = {
      0x80, uint8_t(type), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  out.insert(out.end(), header, header + 6);
  out.insert(out.end(), bytes, bytes + n);
}

// The bytes as a PFB: the clear text up to the line end after "eexec" in a
// text segment, the rest in two binary segments split in the middle, so that
// blocks straddle a segment boundary; the end mark last.
std::vector<uint8_t> FrameAsPfb(const uint8_t* data, size_t size) {
  static const char kEexec[] = "eexec";
  size_t clear = size;
  const uint8_t* found = static_cast<const uint8_t*>(memmem(data, size, kEexec, 5));
  if (found) {
    clear = size_t(found - data) + 5;
    while (clear < size && (data[clear] == '\r' || data[clear] == '\n'))
      ++clear;
  }
  std::vector<uint8_t> out;
  out.reserve(size + 32);
  AppendSegment(out, 1, data, clear);
  const size_t rest = size - clear;
  if (rest) {
    AppendSegment(out, 2, data + clear, rest / 2);
    AppendSegment(out, 2, data + clear + rest / 2, rest - rest / 2);
  }
  out.push_back(0x80);
  out.push_back(0x03);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Composites and standard encodings are resolved through the encoding files.
  g_ProgramFolder = SERIVOX_DATA_DIR;
  g_EncodingList.Scan();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Read(data, size, false);
  // A PFB already has its segments; framing it again adds nothing.
  if (size == 0 || data[0] != 0x80) {
    const std::vector<uint8_t> pfb = FrameAsPfb(data, size);
    Read(pfb.data(), pfb.size(), true);
  }
  return 0;
}
