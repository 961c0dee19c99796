// The font dialog: a face from the families installed for the drawing
// layer, a style (regular, italic, bold, bold italic), a size in points and
// a sample drawn in the choice. It takes and gives a font description as the
// drawing layer's fonts are made from. Tests drive it with injected input or
// answer it through a hook.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ui {

// A font as the program describes one: the height in pixels (negative: the
// character height, positive: the cell height, 0: a default size), the
// weight on the 100..900 scale, italic and the face's name.
struct FontDescription {
  int32_t height = 0;
  int32_t weight = 400;
  bool italic = false;
  std::string face;
};

// The pixel height (negative, the character height) of a size in tenths of
// a point at the screen's vertical pixels per inch (gfx::ScreenCaps), and
// back (whole points).
int32_t FontHeightOfTenths(int32_t tenths);
int32_t FontTenthsOfHeight(int32_t height);

// The font families installed on the system, as the system's font list
// (fontconfig) names them: every name a font file gives its family, sorted,
// each once. Names the toolkit makes up (generic aliases such as "Sans Serif",
// substitutes for a face that is not there) are not families: a family that
// no font file names is not installed, whatever the drawing layer maps it to.
std::vector<std::string> InstalledFontFamilies();
// The same families, each marked outline (at least one of its fonts is made
// of outlines) or bitmap (only bitmap strikes).
struct FontFamilyInfo {
  std::string name;
  bool outline = true;
};
std::vector<FontFamilyInfo> InstalledFontFamilyInfo();
// Whether a family of this name is installed, ignoring ASCII case.
bool IsFontFamilyInstalled(const std::string& name);

// Flags of the font dialog (the numbers the program's code uses).
namespace cf {
constexpr uint32_t kScreenFonts = 0x00000001;
constexpr uint32_t kShowHelp = 0x00000004;
constexpr uint32_t kInitFromDescription = 0x00000040;  // start from the description given
constexpr uint32_t kEffects = 0x00000100;
constexpr uint32_t kScalableOnly = 0x00020000;  // outline families only
constexpr uint32_t kTrueTypeOnly = 0x00040000;  // likewise: bitmap families left out
constexpr uint32_t kNoFaceSel = 0x00080000;     // no face chosen at the start
constexpr uint32_t kNoStyleSel = 0x00100000;    // the style stays as given
constexpr uint32_t kNoSizeSel = 0x00200000;     // the size stays as given
}  // namespace cf

// Whether the font dialog opened with these flags offers the family.
bool FontDialogOffers(const FontFamilyInfo& family, uint32_t flags);

// The ids of its controls.
namespace fontdlg {
constexpr int kFaceEdit = 1152;
constexpr int kFaceList = 1136;
constexpr int kStyleList = 1137;
constexpr int kSizeEdit = 1154;
constexpr int kSizeList = 1138;
constexpr int kSample = 1092;
}  // namespace fontdlg

class FontDialog : public Dialog {
 public:
  // Without kInitFromDescription (or without a description) the dialog starts at
  // the dialog font's face, regular, 10 points.
  explicit FontDialog(const FontDescription* initial = nullptr, uint32_t flags = 0,
                      Window* parent = nullptr);
  ~FontDialog() override;

  intptr_t DoModal() override;

  // The choice after OK (the initial one otherwise); while the dialog runs,
  // what the controls show.
  const FontDescription& GetDescription() const { return font_; }
  std::string GetFaceName() const { return font_.face; }
  int GetSize() const { return sizeTenths_; }  // tenths of a point
  int GetWeight() const { return font_.weight; }
  bool IsBold() const { return font_.weight >= 600; }
  bool IsItalic() const { return font_.italic; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, Window* control) override;

 private:
  class Sample;
  // The controls into the description; false (with the reason) when they
  // name no installed face or no size.
  bool ReadControls(std::string* problem);

  FontDescription initial_;
  int32_t initialTenths_;
  FontDescription font_;
  int32_t sizeTenths_;
  uint32_t flags_;
  std::unique_ptr<Sample> sample_;
  bool updating_ = false;
};

namespace testing {
// The answer of a font dialog: the description and the size in tenths of a
// point (0: taken from the description's height).
struct FontChoice {
  FontDescription font;
  int32_t sizeTenths = 0;
};
// While set, FontDialog::DoModal shows nothing: a choice answers OK with it,
// nullopt answers Cancel. Null restores the dialog; ResetPlatform clears it.
using FontDialogAnswerer =
    std::function<std::optional<FontChoice>(const FontDescription& initial, uint32_t flags)>;
void SetFontDialogAnswerer(FontDialogAnswerer answerer);
}  // namespace testing

}  // namespace ui
