// Reads arbitrary bytes as a glyph-class text (as fonts carry them from their
// files and scripts) and as text typed to be shown in a font. None may crash or
// write past a buffer; the feature text of a class holds only class
// definitions, and typed text gives only glyphs of the font.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr int32_t kPlaceholder = 1000;

// A few glyphs at their codes, one unencoded, so that every lookup path finds
// something and misses something.
FONT& FuzzedFont() {
  static FONT* font = [] {
    auto* f = new FONT(0);
    f->encoding = std::make_unique<ENCODING>();
    const struct {
      const char* name;
      uint16_t unicode;
      int code;
    } glyphs[] = {{"A", 0x41, 0x41},     {"B", 0x42, 0x42},         {"slash", 0x2F, 0x2F},
                  {"at", 0x40, 0x40},    {"backslash", 0x5C, 0x5C}, {"A.sc", 0xF730, -1},
                  {"Euro", 0x20AC, 0x80}};
    for (const auto& g : glyphs) {
      auto* glyph = new GLYPH(1);
      glyph->SetName(g.name);
      glyph->AddUnicode(g.unicode);
      f->glyphs.Append(&glyph, 1);
      if (g.code >= 0) f->encoding->SetName(g.code, g.name);
    }
    f->encoding->FillEmptySlots();
    f->BuildNamesCodeMap();
    return f;
  }();
  return *font;
}

// Every line is "@name=[members];" with no syntax inside the brackets.
void CheckFeatureText(const std::string& out, int written) {
  int lines = 0;
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find("];\n", start);
    Require(end != std::string::npos && out[start] == '@');
    const std::string line = out.substr(start, end - start);
    Require(line.find_first_of("]{}#\\;,'@\"", 1) == std::string::npos);
    Require(line.find("=[") != std::string::npos);
    Require(line.find('[') == line.rfind('[') && line.find('=') == line.rfind('='));
    start = end + 3;
    ++lines;
  }
  Require(lines == written);
}

void CheckGlyphs(FONT& font, const int32_t* out, const int32_t* offsets, int n, size_t length) {
  for (int i = 0; i < n; ++i) {
    Require(out[i] == kPlaceholder || font.GetGlyph(out[i]) != nullptr);
    Require(offsets[i] >= 0 && size_t(offsets[i]) < length);
    if (i > 0) Require(offsets[i] > offsets[i - 1]);
  }
  Require(size_t(offsets[n]) == length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  // A text ends at its first 0 byte, as it would in the font.
  const std::string text(reinterpret_cast<const char*>(data),
                         strnlen(reinterpret_cast<const char*>(data), size));
  FONT& font = FuzzedFont();

  char small[5];
  FONT::GetClassName(small, sizeof small, text.c_str());
  Require(std::strlen(small) < sizeof small);
  if (GetClassKeyGlyph(small, sizeof small, text.c_str()))
    Require(std::strlen(small) < sizeof small);
  EXARRAY<int32_t> members;
  const int key = font.GetClassGlyphs(members, text.c_str());
  Require(key >= -1 && key <= members.Count());

  font.classes.clear();
  font.classes.emplace_back(text.c_str());
  std::string feature;
  CheckFeatureText(feature, font.WriteFeatureClasses(feature));
  EXARRAY<int32_t> kerning;
  font.GetKerningClassesOf(kerning, 0);
  font.classes.clear();

  if (text.empty()) return 0;
  constexpr int kCapacity = 16;
  int32_t out[kCapacity];
  int32_t offsets[kCapacity + 1];
  int n = TextToGlyphs(out, kCapacity, text.c_str(), &font, offsets, kPlaceholder);
  CheckGlyphs(font, out, offsets, n, text.size());

  // The same bytes read in pairs as a 16-bit text.
  std::vector<char16_t> wide;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = char16_t(data[i] | data[i + 1] << 8);
    if (!c) break;
    wide.push_back(c);
  }
  if (wide.empty()) return 0;
  const size_t wideLength = wide.size();
  wide.push_back(0);
  n = TextToGlyphsW(out, kCapacity, wide.data(), &font, offsets, kPlaceholder);
  CheckGlyphs(font, out, offsets, n, wideLength);
  return 0;
}
