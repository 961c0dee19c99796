// Registration of each family of controls; RegisterControlClasses calls them
// once. Also the scrolling arithmetic the controls share.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/window.h"

namespace ui {

void RegisterBasicControlClasses();     // buttons, statics, edits, scroll bars, up-down
void RegisterListControlClasses();      // list boxes, check list boxes, combo boxes
void RegisterListViewControlClasses();  // list views and headers
void RegisterBarControlClasses();       // tab controls, tooltips, toolbars
void RegisterValueControlClasses();     // sliders, date and time pickers, band bars
void RegisterTreeControlClass();        // the tree

// Where a scroll message puts the thumb. The message carries only the low 16
// bits of the position; the window's own scroll bar (lParam 0) knows all of
// them.
inline int32_t ThumbPosition(const Window* window, int bar, WPARAM wParam, LPARAM lParam) {
  const uint32_t low = HighWord(wParam);
  if (lParam == 0) {
    ScrollInfo info;
    info.mask = ScrollInfo::kTrackPos;
    if (window->GetScrollInfo(bar, &info) && (uint32_t(info.trackPos) & 0xFFFFu) == low)
      return info.trackPos;
  }
  return int32_t(low);
}

// Where a scroll request takes a position that moves by `line` for a line and
// `page` for a page, to `thumbPos` for the thumb and `end` at the bottom; no
// answer for requests that do not move it.
inline std::optional<int32_t> ScrollTarget(uint16_t code, int32_t pos, int32_t line, int32_t page,
                                           int32_t thumbPos, int32_t end) {
  switch (code) {
    case sb::kLineUp:
      return pos - line;
    case sb::kLineDown:
      return pos + line;
    case sb::kPageUp:
      return pos - page;
    case sb::kPageDown:
      return pos + page;
    case sb::kThumbPosition:
    case sb::kThumbTrack:
      return thumbPos;
    case sb::kTop:
      return 0;
    case sb::kBottom:
      return end;
    default:
      return std::nullopt;
  }
}

}  // namespace ui
