// Drag and drop between the program's own windows: a data object carrying
// blocks of bytes under clipboard formats, a drop source that decides when
// the drag ends and which cursor shows, drop targets registered for windows,
// and DoDragDrop, which runs the drag in a modal loop of its own over our
// message queue (so that it runs off-screen too, driven by injected input).
//
// A drag, step by step: the source window sees the mouse move past the drag
// distance with the button down (DragDetect, or a start rectangle given to
// DoDragDrop), puts its data into a DataObject and calls DoDragDrop. The loop
// captures the mouse; every mouse move and change of the modifier keys finds
// the registered window under the cursor (our own hit test: the deepest
// window there, or its nearest ancestor that is registered) and tells its
// target (enter, over, leave), whose answer is the effect a drop would have;
// the source shows it as a cursor. Releasing the button drops on the target
// when its last answer was not kNone; Escape, or the source's cancel, ends
// the drag without a drop. The source learns the final effect.
//
// Files dropped from the desktop (another program's "text/uri-list" drop) do
// not come here: a window that accepts files (Window::DragAcceptFiles or the
// extended style wsx::kAcceptFiles, on it or an ancestor) gets the file-drop
// message msg::kDropFiles. Its lParam is a `const DropFiles*` (window.h) of
// whole local paths and the point in the receiving window's client
// coordinates. The message is sent, not posted, just after the host
// toolkit's drop event has been answered; the record lives for that send
// only: the receiver copies what it keeps and never frees it.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/window.h"

namespace ui {

// The state of the buttons and modifier keys handed to sources and targets.
namespace mk {
constexpr WPARAM kAlt = 0x0020;  // drags only; mouse messages carry no Alt flag
}  // namespace mk

// Effects of a drop; an answer may combine them.
namespace dropeffect {
constexpr uint32_t kNone = 0;
constexpr uint32_t kCopy = 1;
constexpr uint32_t kMove = 2;
constexpr uint32_t kLink = 4;
constexpr uint32_t kAll = kCopy | kMove | kLink;
}  // namespace dropeffect

// The data a drag carries: blocks of bytes, each under a clipboard format
// (clipboard.h: the formats of the clipboard's registry), of exact length
// (any byte, 0x00 included; a block may be empty).
class DataObject {
 public:
  // Puts a block under a format, replacing what it held; false for format 0.
  bool Set(ClipboardFormat format, std::span<const uint8_t> bytes);
  bool Has(ClipboardFormat format) const;
  // The block of a format; nullopt when the object does not carry it.
  std::optional<std::vector<uint8_t>> Get(ClipboardFormat format) const;
  // The formats carried, in the order they were first set.
  std::vector<ClipboardFormat> Formats() const;
  void Clear();

 private:
  std::vector<std::pair<ClipboardFormat, std::vector<uint8_t>>> blocks_;
};

// The key state now (mk:: flags: buttons, Shift, Ctrl, and kAlt), as the
// messages taken so far left it.
uint32_t DragKeyState();

// The effect the modifier keys ask for among the `offered` ones: Ctrl and
// Shift together link, Ctrl copies, Shift moves; without either, move when
// offered, else copy, else link. kNone when the effect asked for is not
// offered. Targets that accept the data answer with this.
uint32_t DefaultDropEffect(uint32_t keyState, uint32_t offered);

// The cursors shown for an effect when the source leaves feedback to the
// platform: copy, move and link show an arrow with a mark of their own, and
// kNone the no-drop cursor.
const Cursor* DragFeedbackCursor(uint32_t effect);

enum class DragAction { kContinue, kDrop, kCancel };

// The side of the drag that the data comes from.
class DropSource {
 public:
  virtual ~DropSource() = default;
  // The drag really begins (the pointer left the start rectangle).
  virtual void OnBeginDrag() {}
  // Asked after every change: escapePressed is set when Escape was pressed
  // since the last question. The platform's answer: cancel on Escape, drop
  // when no mouse button is held any more, continue otherwise.
  virtual DragAction QueryContinueDrag(bool escapePressed, uint32_t keyState);
  // Shows the effect the drop would have now. Answer true to have the
  // platform's cursor for the effect (DragFeedbackCursor) shown, false when
  // the source set a cursor itself.
  virtual bool GiveFeedback(uint32_t effect);
};

// The side of a window that takes drops. One target may serve several
// windows; a window has at most one target. Points are in screen
// coordinates; `allowed` is what the source allows. The answers of enter and
// over are the effect a drop would have here (kNone: refused); the loop keeps
// only what the source allows (several effects answered: the keys choose
// among them, DefaultDropEffect).
class DropTarget {
 public:
  // Revokes the target from every window it still serves.
  virtual ~DropTarget();
  virtual uint32_t DragEnter(Window* window, const DataObject& data, uint32_t keyState,
                             Point screen, uint32_t allowed) = 0;
  virtual uint32_t DragOver(Window* window, const DataObject& data, uint32_t keyState, Point screen,
                            uint32_t allowed) = 0;
  // The drag left the window, ended over it without a drop, or was
  // cancelled.
  virtual void DragLeave(Window* window) = 0;
  // The drop, with the effect the target answered last (never kNone) and
  // what the source allows; answers the effect carried out (kNone: nothing
  // was dropped after all). It comes after the drag ended: the mouse is no
  // longer held and the cursor is back, so the target may ask the user
  // something (a modal box) before it answers.
  virtual uint32_t Drop(Window* window, const DataObject& data, uint32_t keyState, Point screen,
                        uint32_t defaultEffect, uint32_t allowed) = 0;
};

// Makes the target the window's drop target. Fails for a destroyed window,
// a null target, or a window that already has a target. The registration
// ends with RevokeDragDrop, with the window's destruction or with the
// target's; no call reaches a target after that.
bool RegisterDragDrop(Window* window, DropTarget* target);
bool RevokeDragDrop(Window* window);
// The window's target; null when it has none.
DropTarget* GetDropTarget(const Window* window);

enum class DragResult {
  kDropped,    // the drop went to a target; *effect is what it did (kNone
               // when it refused at the last moment)
  kCancelled,  // Escape, the source's cancel, a release over no accepting
               // target, the pointer never leaving the start rectangle, or
               // the capture taken away; *effect is kNone
  kFailed,     // bad arguments, or a drag is running already
};

// Runs a drag of `data` from `source` with the effects it allows, and
// returns when it ends; *effect (may be null) gets the final effect. The drag
// starts at the cursor position. With a start rectangle (screen coordinates)
// it begins only when the pointer leaves it, at that point; a release inside
// it ends everything before the drag began (OnBeginDrag is not called, the
// release stays in the queue for the window that was pressed). Off-screen,
// where no more input can come, a drag that runs out of messages is
// cancelled.
DragResult DoDragDrop(const DataObject& data, DropSource* source, uint32_t allowedEffects,
                      uint32_t* effect, const Rect* startRect = nullptr);

// Called on a button press at a client point of a window: holds the mouse
// until it moves further than the drag distance (sm::kCxDrag, kCyDrag) from
// the point (true: start dragging), or the button is released or Escape
// pressed (false; the release stays in the queue for the window).
bool DragDetect(Window* window, Point clientPoint);

}  // namespace ui
