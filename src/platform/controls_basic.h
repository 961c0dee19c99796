// The basic controls: buttons, statics, edits, the scroll bar control and
// up-down controls. Each is a window of a registered class (controls.h) that
// does its work in its message handler, so that a derived control can
// intercept any operation; the C++ methods only send the messages.
//
// Numbers (messages, styles, notification codes) are the ones the program's
// code is written against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/controls_tab_stops.h"

namespace ui {

// ---------------------------------------------------------------------------
// Buttons.

namespace bs {
constexpr uint32_t kPushButton = 0x0;
constexpr uint32_t kDefPushButton = 0x1;
constexpr uint32_t kCheckBox = 0x2;
constexpr uint32_t kAutoCheckBox = 0x3;
constexpr uint32_t kRadioButton = 0x4;
constexpr uint32_t k3State = 0x5;
constexpr uint32_t kAuto3State = 0x6;
constexpr uint32_t kGroupBox = 0x7;
constexpr uint32_t kAutoRadioButton = 0x9;
constexpr uint32_t kOwnerDraw = 0xB;
constexpr uint32_t kTypeMask = 0xF;
constexpr uint32_t kLeftText = 0x20;
constexpr uint32_t kIcon = 0x40;
constexpr uint32_t kBitmap = 0x80;
constexpr uint32_t kLeft = 0x100;
constexpr uint32_t kRight = 0x200;
constexpr uint32_t kCenter = 0x300;
constexpr uint32_t kPushLike = 0x1000;
constexpr uint32_t kMultiLine = 0x2000;
constexpr uint32_t kNotify = 0x4000;
constexpr uint32_t kFlat = 0x8000;
}  // namespace bs

// Check and look states of get/set check and get state.
namespace bst {
constexpr LRESULT kUnchecked = 0x0;
constexpr LRESULT kChecked = 0x1;
constexpr LRESULT kIndeterminate = 0x2;
constexpr LRESULT kPushed = 0x4;
constexpr LRESULT kFocus = 0x8;
}  // namespace bst

namespace bm {
constexpr uint32_t kGetCheck = 0x00F0;
constexpr uint32_t kSetCheck = 0x00F1;  // wParam: bst:: check state
constexpr uint32_t kGetState = 0x00F2;
constexpr uint32_t kSetState = 0x00F3;  // wParam: pushed look on or off
constexpr uint32_t kSetStyle = 0x00F4;  // wParam: button style; lParam: redraw
constexpr uint32_t kClick = 0x00F5;
constexpr uint32_t kGetImage = 0x00F6;  // wParam: image kind
constexpr uint32_t kSetImage = 0x00F7;  // wParam: image kind; lParam: the image; returns the old
}  // namespace bm

// Image kinds of the set-image messages of buttons and statics: the image is a
// const gfx::Bitmap* or a const gfx::Icon*, owned by the caller.
namespace image_kind {
constexpr WPARAM kBitmap = 0;
constexpr WPARAM kIcon = 1;
}  // namespace image_kind

namespace bn {
constexpr uint16_t kClicked = 0;
constexpr uint16_t kDoubleClicked = 5;
constexpr uint16_t kSetFocus = 6;
constexpr uint16_t kKillFocus = 7;
}  // namespace bn

class Button : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  LRESULT GetCheck() { return Send(bm::kGetCheck); }
  void SetCheck(LRESULT state) { Send(bm::kSetCheck, WPARAM(state)); }
  LRESULT GetState() { return Send(bm::kGetState); }
  void SetState(bool pushed) { Send(bm::kSetState, pushed ? 1 : 0); }
  void SetButtonStyle(uint32_t style, bool redraw = true) {
    Send(bm::kSetStyle, style, redraw ? 1 : 0);
  }
  void Click() { Send(bm::kClick); }
  const gfx::Icon* SetIcon(const gfx::Icon* icon);
  const gfx::Bitmap* SetBitmap(const gfx::Bitmap* bitmap);

 private:
  uint32_t Type() const { return style() & bs::kTypeMask; }
  bool IsCheckLike() const;
  bool IsRadio() const;
  void Paint();
  void PressedChanged(bool pushed);
  // What a click does: the automatic check change, then the notification.
  void Clicked();
  void UncheckOtherRadios();

  LRESULT check_ = bst::kUnchecked;
  bool pushed_ = false;    // the pressed look
  bool tracking_ = false;  // the mouse or Space went down on the button
  bool spaceDown_ = false;
  const gfx::Bitmap* bitmap_ = nullptr;
  const gfx::Icon* icon_ = nullptr;
};

// ---------------------------------------------------------------------------
// Statics.

namespace ss {
constexpr uint32_t kLeft = 0x00;
constexpr uint32_t kCenter = 0x01;
constexpr uint32_t kRight = 0x02;
constexpr uint32_t kIcon = 0x03;
constexpr uint32_t kBlackRect = 0x04;
constexpr uint32_t kGrayRect = 0x05;
constexpr uint32_t kWhiteRect = 0x06;
constexpr uint32_t kBlackFrame = 0x07;
constexpr uint32_t kGrayFrame = 0x08;
constexpr uint32_t kWhiteFrame = 0x09;
constexpr uint32_t kSimple = 0x0B;
constexpr uint32_t kLeftNoWordWrap = 0x0C;
constexpr uint32_t kOwnerDraw = 0x0D;
constexpr uint32_t kBitmap = 0x0E;
constexpr uint32_t kEtchedHorz = 0x10;
constexpr uint32_t kEtchedVert = 0x11;
constexpr uint32_t kEtchedFrame = 0x12;
constexpr uint32_t kTypeMask = 0x1F;
constexpr uint32_t kNoPrefix = 0x80;
constexpr uint32_t kNotify = 0x100;
constexpr uint32_t kCenterImage = 0x200;
constexpr uint32_t kSunken = 0x1000;
}  // namespace ss

namespace stm {
constexpr uint32_t kSetIcon = 0x0170;  // wParam: const gfx::Icon*; returns the old
constexpr uint32_t kGetIcon = 0x0171;
constexpr uint32_t kSetImage = 0x0172;  // wParam: image kind; lParam: the image; returns the old
constexpr uint32_t kGetImage = 0x0173;  // wParam: image kind
}  // namespace stm

namespace stn {
constexpr uint16_t kClicked = 0;
constexpr uint16_t kDblClk = 1;
}  // namespace stn

class Static : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  const gfx::Icon* SetIcon(const gfx::Icon* icon) {
    return reinterpret_cast<const gfx::Icon*>(Send(stm::kSetIcon, WPARAM(icon)));
  }
  const gfx::Bitmap* SetBitmap(const gfx::Bitmap* bitmap) {
    return reinterpret_cast<const gfx::Bitmap*>(
        Send(stm::kSetImage, image_kind::kBitmap, LPARAM(bitmap)));
  }

 private:
  void Paint();
  // An icon or bitmap static takes its image's size unless it centres it.
  void FitImage();
  const gfx::Bitmap* bitmap_ = nullptr;
  const gfx::Icon* icon_ = nullptr;
};

// ---------------------------------------------------------------------------
// Edits. Styles, messages and notifications are in controls.h (es::, em::,
// en::), since the list controls use them too.
//
// The dialog code an edit answers: characters, arrows and "selects all on
// focus" (dlgc::kWantChars | kWantArrows | kHasSetSel). With lParam the key
// message about to be delivered (a const Message*, may be null), a multi-line
// edit with es::kWantReturn also asks for the key-down of Return
// (dlgc::kWantMessage); without it Return belongs to the dialog's default
// button, and Tab always moves the focus on.
//
// A multi-line edit with neither es::kAutoHScroll nor ws::kHScroll wraps its
// lines at the format width (after blanks; a word wider than the width is
// broken between characters). Its line messages (count, index, length, line
// from character, first visible line, line scroll, character from point)
// then count displayed lines; a position at a wrap belongs to the next line.

class UpDown;

class Edit : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  int LineCount() { return int(Send(em::kGetLineCount)); }
  int LineIndex(int line = -1) { return int(Send(em::kLineIndex, WPARAM(intptr_t(line)))); }
  int LineLength(int position = -1) {
    return int(Send(em::kLineLength, WPARAM(intptr_t(position))));
  }
  int LineFromChar(int position = -1) {
    return int(Send(em::kLineFromChar, WPARAM(intptr_t(position))));
  }
  void GetSel(uint32_t* start, uint32_t* end) { Send(em::kGetSel, WPARAM(start), LPARAM(end)); }
  void SetSel(int start, int end) { Send(em::kSetSel, WPARAM(intptr_t(start)), LPARAM(end)); }
  void ReplaceSel(const std::string& text, bool canUndo = false) {
    Send(em::kReplaceSel, canUndo ? 1 : 0, LPARAM(text.c_str()));
  }
  bool LineScroll(int lines, int columns = 0) {
    return Send(em::kLineScroll, WPARAM(intptr_t(columns)), LPARAM(lines)) != 0;
  }
  int GetFirstVisibleLine() { return int(Send(em::kGetFirstVisibleLine)); }
  Point PosFromChar(int position) {
    return LParamToPoint(Send(em::kPosFromChar, WPARAM(intptr_t(position))));
  }
  // The position (low word) and line (high word) of the character at a
  // client point; either saturates at 0xFFFF beyond (use LineFromChar and
  // LineIndex for longer texts).
  LRESULT CharFromPos(Point client) { return Send(em::kCharFromPos, 0, PointToLParam(client)); }
  // The byte position of the character at a client point, whole: the
  // message above cuts positions to 16 bits.
  size_t CharPositionAt(Point client) const { return PositionAt(client, false); }
  void LimitText(int bytes) { Send(em::kLimitText, WPARAM(intptr_t(bytes))); }
  bool SetReadOnly(bool on) { return Send(em::kSetReadOnly, on ? 1 : 0) != 0; }
  void Copy() { Send(msg::kCopy); }
  void Cut() { Send(msg::kCut); }
  void Paste() { Send(msg::kPaste); }
  void Clear() { Send(msg::kClear); }
  void Undo() { Send(msg::kUndo); }
  // Tab stops of a multi-line edit in dialog units of the dialog it lies in
  // (TabStops: one value repeats, several stand each, none means every 32);
  // false for a single line, which shows tabs as they come.
  bool SetTabStops(const std::vector<int32_t>& dialogUnits) {
    return Send(em::kSetTabStops, WPARAM(dialogUnits.size()),
                reinterpret_cast<LPARAM>(dialogUnits.data())) != 0;
  }
  bool SetTabStops(int32_t everyDialogUnits) {
    return SetTabStops(std::vector<int32_t>{everyDialogUnits});
  }
  // Hides the caret (it is drawn again after as many shows as hides); the
  // count holds whether or not the edit has the focus. ShowCaret is false
  // when the caret was not hidden.
  void HideCaret() { Send(em::kHideCaret); }
  bool ShowCaret() { return Send(em::kShowCaret) != 0; }

 private:
  struct Line {
    size_t start = 0;
    size_t length = 0;  // without the line break
  };
  bool multiLine() const { return (style() & es::kMultiLine) != 0; }
  // A multi-line edit that scrolls neither way sideways wraps its lines at
  // the format width; the line messages then count displayed lines.
  bool wraps() const { return multiLine() && !(style() & (es::kAutoHScroll | ws::kHScroll)); }
  void Relayout();
  // Pushes the wrapped lines of the text from *start to end but the last,
  // whose start it leaves in *start.
  void WrapLine(size_t* start, size_t end, int32_t width);
  Rect FormatRect() const;
  int32_t LineHeight() const;
  int VisibleLines() const;
  size_t LineOf(size_t position) const;
  std::string Display(size_t from, size_t to) const;
  // Multi-line edits (not passwords) move the text after a tab to the next
  // tab stop.
  bool expandsTabs() const { return multiLine() && !(style() & es::kPassword); }
  // The width of the text from..to drawn from `from`, a line's start.
  int32_t Extent(size_t from, size_t to) const;
  // Draws the text from..to of one line at its place, tabs expanded.
  void DrawRun(gfx::DrawContext* dc, size_t from, size_t to, int32_t y) const;
  int32_t XOf(size_t position) const;  // from the line's start, unscrolled
  Point PointOf(size_t position) const;
  size_t PositionAt(Point client, bool nearest) const;
  // The character start of a line at client x: the one whose character
  // covers x, or (after) the start of the next one; the line's ends beyond.
  size_t VisibleFrom(const Line& line, int32_t x, bool after) const;
  size_t NextChar(size_t position) const;
  size_t PrevChar(size_t position) const;
  size_t WordStart(size_t position) const;
  size_t WordEnd(size_t position) const;
  std::string Normalise(const std::string& text) const;
  // Replaces the selection by text (normalised already); false when nothing
  // changed. `fromUser` applies the typing rules (limit refusals beep).
  bool Replace(const std::string& text, bool canUndo, bool fromUser);
  void SetWholeText(const std::string& text, bool notify);
  void Changed();
  void SetSelection(size_t anchor, size_t caret, bool scroll);
  void ScrollCaretIntoView();
  void SetFirstLine(long line);
  void SetScrollX(int32_t x);
  void UpdateScrollBars();
  int32_t Widest() const;  // the widest line's width
  // The furthest the text may be scrolled sideways for a page so wide.
  int32_t MostScrollX(int32_t page) const;
  void OnKeyDown(uint32_t key);
  void OnChar(uint32_t c);
  void CopySelection();
  void Paint();

  std::string text_;
  std::vector<Line> lines_{Line{}};
  size_t anchor_ = 0;
  size_t caret_ = 0;
  size_t limit_ = 30000;
  bool modified_ = false;
  bool canUndo_ = false;
  std::string undoText_;
  size_t undoAnchor_ = 0;
  size_t undoCaret_ = 0;
  long firstLine_ = 0;
  int32_t scrollX_ = 0;
  bool selecting_ = false;   // the left button is down
  bool ownCapture_ = false;  // the edit took the capture for the selection
  // An up-down control with the arrow-keys style whose buddy this is: a
  // single-line edit hands it Up and Down.
  Window* arrowKeysTo_ = nullptr;
  Window* buddyOf_ = nullptr;  // the up-down this edit is the buddy of
  friend class UpDown;
  bool created_ = false;
  bool caretOn_ = true;  // the blink phase while focused
  int caretHides_ = 0;   // the caret is drawn only at 0
  Point dragPoint_;      // the cursor while selecting with the mouse
  mutable gfx::DrawContext measure_;
  // Converted when first measured with.
  mutable TabStops tabStops_;
};

// ---------------------------------------------------------------------------
// The scroll bar control (class "ScrollBar").

namespace sbs {
constexpr uint32_t kHorz = 0x0;
constexpr uint32_t kVert = 0x1;
// Placement within the rectangle given at creation; the bar fills it anyway.
constexpr uint32_t kTopAlign = 0x2;
constexpr uint32_t kLeftAlign = 0x2;
constexpr uint32_t kBottomAlign = 0x4;
constexpr uint32_t kRightAlign = 0x4;
}  // namespace sbs

namespace sbm {
constexpr uint32_t kSetPos = 0x00E0;  // wParam: position; lParam: redraw; returns the old
constexpr uint32_t kGetPos = 0x00E1;
constexpr uint32_t kSetRange = 0x00E2;      // wParam: min; lParam: max
constexpr uint32_t kGetRange = 0x00E3;      // wParam, lParam: int32_t* min, max
constexpr uint32_t kEnableArrows = 0x00E4;  // wParam: esb:: flags
constexpr uint32_t kSetRangeRedraw = 0x00E6;
constexpr uint32_t kSetScrollInfo = 0x00E9;  // wParam: redraw; lParam: ScrollInfo*
constexpr uint32_t kGetScrollInfo = 0x00EA;  // lParam: ScrollInfo*
}  // namespace sbm

namespace esb {
constexpr WPARAM kEnableBoth = 0x0;
constexpr WPARAM kDisableUpLeft = 0x1;
constexpr WPARAM kDisableDownRight = 0x2;
constexpr WPARAM kDisableBoth = 0x3;
}  // namespace esb

class ScrollBar : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  int32_t SetScrollPos(int32_t pos, bool redraw = true) {
    return int32_t(Send(sbm::kSetPos, WPARAM(intptr_t(pos)), redraw ? 1 : 0));
  }
  int32_t GetScrollPos() { return int32_t(Send(sbm::kGetPos)); }
  void SetScrollRange(int32_t min, int32_t max) {
    Send(sbm::kSetRangeRedraw, WPARAM(intptr_t(min)), LPARAM(max));
  }
  int32_t SetScrollInfo(const ScrollInfo& info, bool redraw = true) {
    return int32_t(Send(sbm::kSetScrollInfo, redraw ? 1 : 0, LPARAM(&info)));
  }
  bool GetScrollInfo(ScrollInfo* info) { return Send(sbm::kGetScrollInfo, 0, LPARAM(info)) != 0; }
  void EnableArrows(WPARAM flags) { Send(sbm::kEnableArrows, flags); }

  // The parts of the bar, for painting and hit testing (client coordinates).
  enum class Part { kNone, kUpArrow, kPageUp, kThumb, kPageDown, kDownArrow };
  Part PartAt(Point client) const;
  Rect PartRect(Part part) const;

 private:
  bool vertical() const { return (style() & sbs::kVert) != 0; }
  int32_t Length() const;     // along the bar
  int32_t Thickness() const;  // across it
  int32_t ArrowLength() const;
  int32_t ThumbLength() const;
  int32_t ThumbOffset(int32_t pos) const;  // from the track's start
  int32_t MaxPos() const;
  int32_t ClampPos(int64_t pos) const;
  void Notify(uint16_t code, int32_t pos = 0);
  void RepeatAction();
  void Paint();

  ScrollInfo info_{ScrollInfo::kAll, 0, 100, 0, 0, 0};
  WPARAM disabledArrows_ = esb::kEnableBoth;
  Part pressed_ = Part::kNone;
  bool inside_ = false;   // the cursor is over the pressed part
  int32_t dragGrab_ = 0;  // where in the thumb the drag took it
  bool dragging_ = false;
  Point lastPoint_;
};

// ---------------------------------------------------------------------------
// Up-down controls (class "UpDown").

namespace uds {
constexpr uint32_t kWrap = 0x0001;
constexpr uint32_t kSetBuddyInt = 0x0002;
constexpr uint32_t kAlignRight = 0x0004;
constexpr uint32_t kAlignLeft = 0x0008;
constexpr uint32_t kAutoBuddy = 0x0010;
constexpr uint32_t kArrowKeys = 0x0020;
constexpr uint32_t kHorz = 0x0040;
constexpr uint32_t kNoThousands = 0x0080;
}  // namespace uds

namespace udm {
constexpr uint32_t kSetRange = msg::kUser + 101;  // lParam: max low word, min high word (16-bit)
constexpr uint32_t kGetRange = msg::kUser + 102;  // returns max low word, min high word
constexpr uint32_t kSetPos = msg::kUser + 103;    // lParam: position (16-bit); returns the old
constexpr uint32_t kGetPos = msg::kUser + 104;    // position low word, high word non-zero on error
constexpr uint32_t kSetBuddy = msg::kUser + 105;  // wParam: Window*; returns the old
constexpr uint32_t kGetBuddy = msg::kUser + 106;
constexpr uint32_t kSetRange32 = msg::kUser + 111;  // wParam: min; lParam: max
constexpr uint32_t kGetRange32 = msg::kUser + 112;  // wParam, lParam: int32_t* min, max
constexpr uint32_t kSetPos32 = msg::kUser + 113;    // lParam: position; returns the old
constexpr uint32_t kGetPos32 = msg::kUser + 114;    // lParam: bool* error (or null)
}  // namespace udm

namespace udn {
constexpr int32_t kDeltaPos = -722;
}  // namespace udn

// The record of the position-change notification; a non-zero answer cancels
// the change.
struct UpDownNotify {
  NotifyHeader header;
  int32_t pos = 0;    // the position before the change
  int32_t delta = 0;  // the change asked for
};

class UpDown : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetRange(int32_t min, int32_t max) {
    Send(udm::kSetRange32, WPARAM(intptr_t(min)), LPARAM(max));
  }
  int32_t SetPos(int32_t pos) { return int32_t(Send(udm::kSetPos32, 0, LPARAM(pos))); }
  int32_t GetPos(bool* error = nullptr) { return int32_t(Send(udm::kGetPos32, 0, LPARAM(error))); }
  Window* SetBuddy(Window* buddy) {
    return reinterpret_cast<Window*>(Send(udm::kSetBuddy, WPARAM(buddy)));
  }
  Window* GetBuddy() { return reinterpret_cast<Window*>(Send(udm::kGetBuddy)); }

 private:
  bool horizontal() const { return (style() & uds::kHorz) != 0; }
  // Reads the buddy's text back into the position (set-buddy-int style);
  // false when the text is not a number in the range.
  bool ReadBuddy();
  void WriteBuddy();
  void AttachBuddy(Window* buddy);
  // One step up (+1) or down (-1) as the arrows give it.
  void Step(int direction);
  void Paint();

  int32_t min_ = 100;
  int32_t max_ = 0;
  int32_t pos_ = 0;
  Window* buddy_ = nullptr;
  friend class Edit;
  int pressed_ = 0;  // +1 the up (right) arrow, -1 the down (left) one
  bool inside_ = false;
};

}  // namespace ui
