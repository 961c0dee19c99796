// Tab stops of the controls that expand tabs (list boxes, multi-line edits):
// set in dialog units, used in pixels from the start of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace ui {

// The base units a control converts dialog units with: those of the nearest
// dialog it lies in, else those a dialog of the control's font gets
// (CurrentDialogBaseUnits).
Size BaseUnitsForControl(const Window* control);

// Stops in dialog units, converted as MapDialogUnits converts x: one value
// puts a stop at every multiple of it; several put a stop at each (negative
// ones at 0) and, after the last, at every multiple of 32 dialog units; none
// puts one at every 32 dialog units. They are converted when first used, and
// again after Reconvert (a new font can mean other base units).
class TabStops {
 public:
  // False (nothing changes) for a list longer than kMost, or a count
  // without values.
  bool Set(const int32_t* dialogUnits, size_t count);
  void Reconvert() { converted_ = false; }
  // The first stop right of x, both from the start of the text: more than x
  // wherever a stop lies beyond x in the 32-bit range.
  int32_t Next(const Window* control, int32_t x);

  static constexpr size_t kMost = 1024;

 private:
  void Convert(const Window* control);

  std::vector<int32_t> units_;
  bool converted_ = false;
  std::vector<int32_t> stops_;  // pixels, ascending (several values)
  int32_t step_ = 1;            // pixels: every multiple of it (one value, none, or after stops_)
};

}  // namespace ui
