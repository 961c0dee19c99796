// The installed font families, read from the system's font list. The
// toolkit's own list is not used for this: it adds generic aliases ("Serif",
// "Sans Serif", "Monospace"), lists a family of two foundries under
// foundry-qualified names, and answers for faces it would substitute, so a
// question such as "is Tahoma installed" would get the toolkit's answer rather
// than the system's.
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/font_dialog.h"

namespace ui {

namespace {

constexpr const char* kOwnMarksFamily = "Marlett";

bool SameFamilyName(const std::string& a, const std::string& b) {
  return SameIgnoringAsciiCase(a, b);
}

}  // namespace

std::vector<FontFamilyInfo> InstalledFontFamilyInfo() {
  // Name -> whether any font of the family is an outline font.
  std::map<std::string, bool> families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, nullptr);
  FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (fonts != nullptr) {
    for (int i = 0; i < fonts->nfont; ++i) {
      const FcPattern* font = fonts->fonts[i];
      FcBool outline = FcFalse;
      if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch) outline = FcFalse;
      FcChar8* name = nullptr;
      // A font may give its family several names (a typographic family and
      // the family of its style, names in other languages); each is a family
      // the system knows.
      for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (name == nullptr || *name == 0) continue;
        bool& isOutline = families[std::string(reinterpret_cast<const char*>(name))];
        isOutline = isOutline || outline == FcTrue;
      }
    }
    FcFontSetDestroy(fonts);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  std::vector<FontFamilyInfo> out;
  out.reserve(families.size());
  for (auto& [name, outline] : families) {
    // The window marks (check, arrows, caption buttons) are drawn from the
    // program's own pictures; a symbol face of that name brought in by some
    // compatibility package must not change how they look, so it never
    // counts as installed.
    if (SameFamilyName(name, kOwnMarksFamily)) continue;
    out.push_back(FontFamilyInfo{name, outline});
  }
  return out;
}

std::vector<std::string> InstalledFontFamilies() {
  std::vector<std::string> names;
  for (FontFamilyInfo& family : InstalledFontFamilyInfo())
    names.push_back(std::move(family.name));
  return names;
}

bool IsFontFamilyInstalled(const std::string& name) {
  if (name.empty()) return false;
  for (const FontFamilyInfo& family : InstalledFontFamilyInfo())
    if (SameFamilyName(family.name, name)) return true;
  return false;
}

bool FontDialogOffers(const FontFamilyInfo& family, uint32_t flags) {
  // Only outline fonts scale smoothly, and every TrueType font is one.
  if (flags & (cf::kScalableOnly | cf::kTrueTypeOnly)) return family.outline;
  return true;
}

}  // namespace ui
