// The slider (class control_class::kSlider): a horizontal channel with a
// thumb that marks a position within a range. The user moves it with the
// arrow keys (a line), Page Up and Page Down (a page), Home and End (the
// ends), a click beside the thumb (a page toward the click, repeated while
// the button is held until the thumb reaches the pointer) and by dragging
// the thumb. Unlike the scroll bar control the slider moves itself, always
// within its range, and then tells its parent with the horizontal scroll
// message: the sb:: code of the action in the low word of wParam, the
// position in the high word for sb::kThumbTrack and sb::kThumbPosition (0
// otherwise; the parent asks GetPos), lParam the slider. Every key press and
// every mouse action ends with sb::kEndScroll. A key or click sends its code
// even when the thumb already stands at the end it moves toward; a drag
// sends sb::kThumbTrack only when the position changes. Setting the position
// or the range from the program sends nothing.
#pragma once

#include <cstdint>

#include "platform/controls.h"

namespace ui {

namespace control_class {
constexpr const char* kSlider = "Slider";
}  // namespace control_class

// Styles.
namespace sls {
constexpr uint32_t kHorz = 0x0000;
// Tick marks below the channel at every page step from the start as well as
// at both ends (without it only at the ends).
constexpr uint32_t kAutoTicks = 0x0001;
constexpr uint32_t kNoTicks = 0x0010;
}  // namespace sls

namespace slm {
constexpr uint32_t kGetPos = msg::kUser;
constexpr uint32_t kGetRangeMin = msg::kUser + 1;
constexpr uint32_t kGetRangeMax = msg::kUser + 2;
constexpr uint32_t kSetPos = msg::kUser + 5;  // wParam: redraw; lParam: position (clamped)
// Reversed ends are taken the right way round.
constexpr uint32_t kSetRange = msg::kUser + 6;  // wParam: min; lParam: max
// One end alone; the other follows when it would be passed.
constexpr uint32_t kSetRangeMin = msg::kUser + 7;   // wParam: redraw; lParam: min
constexpr uint32_t kSetRangeMax = msg::kUser + 8;   // wParam: redraw; lParam: max
constexpr uint32_t kSetPageSize = msg::kUser + 21;  // lParam: size (at least 1); returns the old
constexpr uint32_t kGetPageSize = msg::kUser + 22;
constexpr uint32_t kSetLineSize = msg::kUser + 23;  // lParam: size (at least 1); returns the old
constexpr uint32_t kGetLineSize = msg::kUser + 24;
constexpr uint32_t kGetThumbRect = msg::kUser + 25;    // lParam: Rect* (client coordinates)
constexpr uint32_t kGetChannelRect = msg::kUser + 26;  // lParam: Rect* (client coordinates)
}  // namespace slm

class Slider : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  int32_t GetPos() { return int32_t(Send(slm::kGetPos)); }
  void SetPos(int32_t pos, bool redraw = true) { Send(slm::kSetPos, redraw ? 1 : 0, LPARAM(pos)); }
  // The position is clamped into the new range. Until SetPageSize is called
  // the page is a fifth of the range (at least 1).
  void SetRange(int32_t min, int32_t max) {
    Send(slm::kSetRange, WPARAM(intptr_t(min)), LPARAM(max));
  }
  int32_t GetRangeMin() { return int32_t(Send(slm::kGetRangeMin)); }
  int32_t GetRangeMax() { return int32_t(Send(slm::kGetRangeMax)); }
  int32_t SetLineSize(int32_t size) { return int32_t(Send(slm::kSetLineSize, 0, LPARAM(size))); }
  int32_t GetLineSize() { return int32_t(Send(slm::kGetLineSize)); }
  int32_t SetPageSize(int32_t size) { return int32_t(Send(slm::kSetPageSize, 0, LPARAM(size))); }
  int32_t GetPageSize() { return int32_t(Send(slm::kGetPageSize)); }
  Rect GetThumbRect() {
    Rect r;
    Send(slm::kGetThumbRect, 0, LPARAM(&r));
    return r;
  }
  Rect GetChannelRect() {
    Rect r;
    Send(slm::kGetChannelRect, 0, LPARAM(&r));
    return r;
  }

 private:
  enum class Press { kNone, kThumb, kPageUp, kPageDown };
  // Where the channel's usable length runs (the thumb's centre moves from
  // its left to its right end).
  int32_t TrackLeft() const;
  int32_t TrackRight() const;
  Rect ChannelRect() const;
  Rect ThumbRect() const;
  int32_t XOfPos(int32_t pos) const;
  int32_t PosOfX(int32_t x) const;
  int32_t Clamp(int64_t pos) const;
  void TakeRange(int32_t min, int32_t max);
  // Moves to a position (clamped) and repaints; the code and, for thumb
  // codes, the position go to the parent. False when the parent destroyed
  // the slider.
  bool MoveAndNotify(int64_t pos, uint16_t code);
  bool Notify(uint16_t code);
  // One page toward the pointer, unless the thumb has reached it.
  bool PageTowardPointer();
  // After the button is released or the capture lost: the thumb's final
  // position after a drag, then the end of the action.
  void EndPress(Press was);
  void Paint();

  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t pos_ = 0;
  int32_t line_ = 1;
  int32_t page_ = 20;
  bool pageSet_ = false;  // the page size was set, so the range no longer decides it
  Press press_ = Press::kNone;
  int32_t grab_ = 0;  // the pointer's offset from the thumb's centre while dragging
  Point pointer_;     // the pointer while a page press repeats
};

}  // namespace ui
