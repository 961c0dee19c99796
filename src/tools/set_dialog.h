// The Set Node dialog: one point of the glyph placed exactly, shown as an
// offset from a base point, in polar form (angle and distance) and
// absolutely; whatever is entered becomes the target point. The set-point
// tool opens it for a clicked node point, the morph tool for a link's
// destination (with a caption of its own).
//
// Every edit answers as it changes: the target moves and every other field
// is rewritten from it, and the rewritten texts parse back to the values
// already held, so no rewrite starts another change. The target is kept
// within +-10000 units on each axis whatever is typed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"

namespace gfx {
class Font;
class Icon;
}  // namespace gfx

class CSetDlg : public ui::Dialog {
 public:
  static constexpr int32_t kTemplate = 560;
  // The controls.
  static constexpr int kOffsetLabel = 1944;
  static constexpr int kAbsoluteLabel = 1945;
  static constexpr int kOffsetX = 1533;
  static constexpr int kOffsetY = 1534;
  static constexpr int kAngle = 1535;
  static constexpr int kDistance = 1536;
  static constexpr int kAbsoluteX = 1537;
  static constexpr int kAbsoluteY = 1538;
  static constexpr int kOffsetXSpin = 1540;
  static constexpr int kAngleSpin = 1541;
  static constexpr int kOffsetYSpin = 1542;
  static constexpr int kDistanceSpin = 1543;
  static constexpr int kAbsoluteXSpin = 1544;
  static constexpr int kAbsoluteYSpin = 1545;
  // Targets and positions stay within this many units on each axis.
  static constexpr int32_t kLimit = 10000;
  // The gap between the cursor and the dialog, and the dialog and the
  // screen's edge (pixels).
  static constexpr int32_t kCursorGap = 8;

  explicit CSetDlg(ui::Window* parent = nullptr);
  ~CSetDlg() override;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // The offset, the polar form and the absolute fields from the target;
  // the edits are rewritten when the window exists.
  void Refresh();
  // An edit's new text; nothing when it does not parse or means no change.
  void EditChanged(int editId);

  // Replaces the template's caption when not empty.
  std::string caption;
  // Set by the caller; the target is what the dialog changed after OK.
  int32_t baseX = 0;
  int32_t baseY = 0;
  int32_t targetX = 0;
  int32_t targetY = 0;

  // The polar form of target - base (degrees and units).
  double angle = 0;
  double distance = 0;
  // The values the edits show.
  int32_t absoluteX = 0;
  int32_t absoluteY = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  std::string angleText;
  std::string distanceText;

 private:
  // The target at base + the polar form's vector, rounded.
  void TargetFromPolar();

  // Set while the dialog writes its own edits, and until it is initialised
  // (the up-downs write their edits as they are made).
  bool rewriting_ = true;
  std::unique_ptr<gfx::Font> boldFont_;
  std::unique_ptr<gfx::Icon> icons_[6];
};

// Registers the dialog's template (560) and the tool panel's; idempotent.
void RegisterSetDialog();
