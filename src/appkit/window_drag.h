// The source's side of a drag between the program's windows: the target is
// asked first (WMX_DRAGQUERY) and takes part only when it answers 12345;
// an accepting target hears the drag enter, move and hover, and then either
// leave or, on a drop, the source (WMX_DROPSOURCE) followed by the drop.
// A target that refused hears nothing more of this drag. Moving onto another
// window leaves the one before.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "platform/window.h"

class WINDOW_DRAG {
 public:
  // What an accepting target answers to WMX_DRAGQUERY.
  static constexpr ui::LRESULT kAccepted = 12345;

  // A drag of `kind` (2 glyphs of a font, 3 text, ...) from `source`.
  WINDOW_DRAG(ui::Window* source, int kind) : source_(source), kind_(kind) {}
  WINDOW_DRAG(const WINDOW_DRAG&) = delete;
  WINDOW_DRAG& operator=(const WINDOW_DRAG&) = delete;
  // A drag still over a target when it is dropped as an object leaves it.
  ~WINDOW_DRAG();

  // The cursor is over `target` (null: over no window) at `point`: a new
  // target is asked and, when it accepts, entered; the previous one is left.
  // An accepting target then hears the point. True while the cursor is over
  // an accepting target.
  bool MoveTo(ui::Window* target, ui::Point point);
  // A timer tick during the drag: the accepting target marks again.
  void Hover();
  // The drag ends without a drop (cancelled, or the cursor left).
  void Leave(ui::Point point);
  // Drops on the accepting target: the source, then the drop with `value`
  // (the source window when none is given). False, and nothing sent, when
  // no target accepted.
  bool Drop();
  bool Drop(ui::LPARAM value);

  // The accepting target under the cursor, null when none.
  ui::Window* target() const { return target_; }
  ui::Window* source() const { return source_; }
  int kind() const { return kind_; }

 private:
  ui::Window* source_;
  int kind_;
  ui::Window* target_ = nullptr;  // accepted and entered
  ui::Window* asked_ = nullptr;   // the last window asked (accepting or not)
};
