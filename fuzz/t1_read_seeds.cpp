// Writes the seed corpus of the t1_read fuzz target: the writer's test fonts
// (one master with a seac composite, three equal stems and hint replacement;
// two masters on a weight axis, as an instance and with all masters) as PFA,
// as PFB and as a plain program with binary eexec (the PFB's segments joined
// without their headers). The installed URW fonts are further seeds, read
// where they lie. Each seed is read back before it is written.
//   build/test/fuzz/t1_read_seeds fuzz/corpus/t1_read
#include <cstdio>
#include <memory>
#include <string>

#include "formats/t1_reader.h"
#include "support/t1_fixtures.h"

namespace {

// The segments of a PFB joined without their headers; empty when the
// framing does not read.
std::string JoinSegments(const std::string& pfb) {
  std::string out;
  size_t at = 0;
  while (at + 2 <= pfb.size() && uint8_t(pfb[at]) == 0x80 && uint8_t(pfb[at + 1]) != 3) {
    if (at + 6 > pfb.size()) return {};
    size_t length = 0;
    for (int i = 0; i < 4; ++i)
      length |= size_t(uint8_t(pfb[at + 2 + i])) << (8 * i);
    at += 6;
    if (length > pfb.size() - at) return {};
    out += pfb.substr(at, length);
    at += length;
  }
  return out;
}

bool Reads(const std::string& bytes) {
  T1ISTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  FONT* font = nullptr;
  const int result = in.ReadFont(&font, {}, 0);
  const bool glyphs = font && font->GlyphCount() > 0;
  delete font;
  return result == 1 && glyphs;
}

int failures = 0;

void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
  if (bytes.empty() || !Reads(bytes)) {
    std::fprintf(stderr, "%s: does not read back\n", name.c_str());
    ++failures;
    return;
  }
  if (!t1test::WriteFileBytes(folder + "/" + name, bytes)) {
    std::fprintf(stderr, "%s: cannot write\n", name.c_str());
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  fixtures::T1ProgramFolderScope scope;
  if (!scope.Loaded()) {
    std::fprintf(stderr, "the encoding files are missing\n");
    return 1;
  }
  std::unique_ptr<FONT> one = fixtures::MakeT1Font();
  std::unique_ptr<FONT> mm = fixtures::MakeT1MMFont();
  Put(folder, "one.pfa", fixtures::WriteT1(*one, 1));
  Put(folder, "one.pfb", fixtures::WriteT1(*one, 0));
  Put(folder, "one.t1", JoinSegments(fixtures::WriteT1(*one, 0)));
  Put(folder, "instance.pfa", fixtures::WriteT1(*mm, 1));
  Put(folder, "masters.pfa", fixtures::WriteT1(*mm, 1, 0, 1));
  Put(folder, "masters.pfb", fixtures::WriteT1(*mm, 0, 0, 1));
  Put(folder, "masters.t1", JoinSegments(fixtures::WriteT1(*mm, 0, 0, 1)));
  return failures ? 1 : 0;
}
