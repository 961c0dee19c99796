#include "granary/kern_feature.h"

#include <algorithm>
#include <string>

#include "granary/feat_reader.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/weightvector.h"

namespace {

// The glyph's name as the feature file must spell it; false when the
// scanner cannot read it back as that name.
bool SpellGlyphName(const GLYPH& glyph, std::string* spelled) {
  const char* name = glyph.Name();
  switch (otcGlyphNameForm(name)) {
    case kGlyphNamePlain:
      *spelled = name;
      return true;
    case kGlyphNameEscaped:
      // A keyword behind a backslash is read as a glyph name.
      *spelled = std::string("\\") + name;
      return true;
    default:
      return false;
  }
}

}  // namespace

void WriteKernFeature(FONT* font, std::string& out, OTC_MESSAGE_FUNCTION message, void* user) {
  if (font == nullptr || font->CountKerningPairs(0) == 0) return;
  const int32_t count = font->GlyphCount();
  GLYPH* const* glyphs = font->glyphs.data();
  const WEIGHTVECTOR& weights = font->info.weight_vector;

  std::string lines;
  std::string left_name, right_name;
  for (int32_t g = 0; g < count; ++g) {
    const GLYPH* left = glyphs[g];
    if (left == nullptr || !left->kerningValues) continue;
    const EXARRAY<int16_t>& values = *left->kerningValues;
    const int32_t pairs = std::min(left->kerningKeys.count, values.count);
    for (int32_t i = 0; i < pairs; ++i) {
      const int16_t* slot = values.data() + int64_t(i) * values.width;
      int32_t value = slot[0];
      if (left->Masters() > 1 && values.width > 1) {
        // Weights beyond the stored values have nothing to blend.
        WEIGHTVECTOR limited = weights;
        limited.count = std::min(limited.count, values.width);
        value = limited.BlendShortX(slot, sizeof(int16_t));
      }
      if (value == 0) continue;
      const int32_t key = left->kerningKeys.data()[i];
      if (key < 0 || key >= count || glyphs[key] == nullptr) continue;
      const GLYPH* right = glyphs[key];
      // A name the scanner cannot read would make the whole feature file a
      // syntax error, and the font would lose all its layout for one pair.
      const GLYPH* unreadable = !SpellGlyphName(*left, &left_name)     ? left
                                : !SpellGlyphName(*right, &right_name) ? right
                                                                       : nullptr;
      if (unreadable != nullptr) {
        if (message != nullptr) {
          const char* name = unreadable->Name();
          const std::string text = "kerning pair " + std::string(left->Name() ? left->Name() : "") +
                                   " " + (right->Name() ? right->Name() : "") +
                                   " left out of the kern feature: the glyph name <" +
                                   (name ? name : "") + "> cannot be written in a feature file";
          message(user, kOtcWarning, text.c_str());
        }
        continue;
      }
      lines += "   pos " + left_name + " " + right_name + " " + std::to_string(value) + ";\n";
    }
  }
  // A feature without a rule is nothing the font needs.
  if (lines.empty()) return;
  // Text before may end inside a comment, which would swallow the feature's
  // first line.
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += '\n';
  out += "feature kern {\n";
  out += lines;
  out += "   } kern;\n";
}
