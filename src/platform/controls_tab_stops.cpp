// Tab stops in dialog units, and the base units a control converts them with.
#include "platform/controls_tab_stops.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/dialog.h"

namespace ui {

namespace {

// The stops when none are given, and beyond the last of several.
constexpr int32_t kDefaultTabDialogUnits = 32;

int32_t TabStopPixels(int32_t dialogUnits, Size base) {
  return std::max(0, MultiplyDivide(std::max(0, dialogUnits), base.cx, 4));
}

}  // namespace

Size BaseUnitsForControl(const Window* control) {
  // A control converts with the units of the dialog it lies in, even when
  // other windows come between; the walk stops at the top-level window.
  for (const Window* w = control; w; w = w->GetParent()) {
    if (const auto* dialog = dynamic_cast<const Dialog*>(w)) {
      const Size base = dialog->baseUnits();
      if (base.cx > 0 && base.cy > 0) return base;
    }
    if (!(w->style() & ws::kChild)) break;
  }
  return CurrentDialogBaseUnits(ControlFont(control));
}

bool TabStops::Set(const int32_t* dialogUnits, size_t count) {
  if (count > kMost || (count > 0 && !dialogUnits)) return false;
  units_.assign(dialogUnits, dialogUnits + count);
  converted_ = false;
  return true;
}

void TabStops::Convert(const Window* control) {
  const Size base = BaseUnitsForControl(control);
  stops_.clear();
  step_ = std::max(1, TabStopPixels(kDefaultTabDialogUnits, base));
  if (units_.size() == 1) {
    step_ = std::max(1, TabStopPixels(units_[0], base));
  } else if (units_.size() > 1) {
    for (int32_t u : units_)
      stops_.push_back(TabStopPixels(u, base));
    std::sort(stops_.begin(), stops_.end());
  }
  converted_ = true;
}

int32_t TabStops::Next(const Window* control, int32_t x) {
  if (!converted_) Convert(control);
  const auto after = std::upper_bound(stops_.begin(), stops_.end(), x);
  if (after != stops_.end()) return *after;
  if (x < 0) return 0;
  // The next multiple of the step from the start of the text.
  return int32_t(std::min<int64_t>((int64_t(x) / step_ + 1) * step_, INT32_MAX));
}

}  // namespace ui
