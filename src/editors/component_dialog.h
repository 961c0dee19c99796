// The Component Properties dialog: the base glyph of one component of a
// composite glyph, chosen by name among the glyphs that can be components,
// and the component's shift and scale typed in. The component tool fills
// the fields, runs it modally at the cursor and takes the fields back after
// OK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/graphics.h"

class FONT;

class CPropSeac : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 27269;
  static constexpr int kComponentLabel = 1944;
  static constexpr int kPositionLabel = 1945;
  static constexpr int kScaleLabel = 1946;
  static constexpr int kComponentCombo = 1618;
  static constexpr int kShiftXEdit = 1619;
  static constexpr int kShiftXSpin = 1620;
  static constexpr int kShiftYEdit = 1472;
  static constexpr int kShiftYSpin = 1621;
  static constexpr int kScaleXEdit = 1473;
  static constexpr int kScaleXSpin = 1622;
  static constexpr int kScaleYEdit = 1474;
  static constexpr int kScaleYSpin = 1624;
  // The spins' ranges.
  static constexpr int32_t kMinShift = -10000;
  static constexpr int32_t kMaxShift = 10000;
  static constexpr int32_t kMinScale = 0;
  static constexpr int32_t kMaxScale = 1000;

  explicit CPropSeac(ui::Window* parent = nullptr);
  ~CPropSeac() override;

  // Set before the dialog runs; component, the scales and the shifts are
  // read back after OK.
  FONT* font = nullptr;
  int32_t glyph = -1;      // the composite itself: never offered
  int32_t component = -1;  // the component's base glyph; -1 none
  // The screen point for the dialog's top-left corner; (-1, -1) leaves the
  // dialog where it is made.
  ui::Point position{-1, -1};
  double scaleX = 100;  // percent
  double scaleY = 100;
  int32_t shiftX = 0;  // font units
  int32_t shiftY = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  // The component becomes the glyph named in the box when there is one; a
  // scale that is no finite number keeps the one before.
  void OnOK() override;

 private:
  std::unique_ptr<gfx::Font> boldFont_;
  std::string componentName_;
};

// Whether glyph `index` of the font is offered as the base glyph of a
// component of glyph `composite`, `current` being the component's glyph
// now: never the composite or a glyph with components of its own; the
// current one whatever its name; others need a name that is not empty,
// ".notdef" or ".null", and that does not begin with "_" or "null", nor,
// being seven or more characters long, with "uni" and four hexadecimal
// digits.
bool OfferedAsComponent(const FONT& font, int32_t index, int32_t composite, int32_t current);
// The names offered, in glyph order (the box sorts them).
std::vector<std::string> ComponentChoices(const FONT& font, int32_t composite, int32_t current);
// The top-left corner of a window of `size` put at `wanted` and kept on a
// screen of `screen`: its right and bottom edges at most the screen's, its
// left and top at least 0.
ui::Point FitOnScreen(ui::Point wanted, ui::Size size, ui::Size screen);

// The dialog's template (27269), registered with the first dialog made.
const ui::DialogTemplate& ComponentDialogTemplate();
