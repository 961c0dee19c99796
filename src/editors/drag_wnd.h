// The source side of dragging items between the program's own windows (font
// charts, glyph views, glyph lists, class handles) without the desktop's
// drag and drop: the source keeps the mouse capture and talks to the window
// under the cursor through private messages. The window is asked first
// (WMX_DRAGQUERY, kind and source; 12345 accepts); an accepting window hears
// the drag enter, move over it, hover on the 150 ms timer and leave, and at
// a release the source (WMX_DROPSOURCE) followed by the drop. A window that
// refused hears nothing more.
//
// The sources differ only in the window they are made of, so the drag state
// and its operations are one template over the window class; the bases do
// not route messages: a derived window calls StartDrag from its press,
// DragTo from its moves while dragging, EndDrag from its release and
// OnDragTimer from its timer kDragTimer (the picture control routes them
// itself).
#pragma once

#include <cstdint>

#include "platform/controls_basic.h"
#include "platform/controls_listview.h"
#include "platform/graphics.h"
#include "platform/window.h"

// What is dragged (GetDragKind; 0: nothing).
namespace drag_kind {
inline constexpr int kNone = 0;
inline constexpr int kFontGlyphs = 2;  // cells of a font chart
inline constexpr int kListGlyphs = 3;  // glyph indexes of a glyph list
inline constexpr int kPicture = 4;     // a picture control
inline constexpr int kGlyphClass = 5;  // a class handle of the classes panel
}  // namespace drag_kind

// The colour of a source's feedback: pure green, so that it shows on black
// and white cells alike.
inline constexpr gfx::Color kDragSourceGreen = gfx::Rgb(0, 255, 0);
// The source feedback's 2-pixel frame inside the rectangle, drawn as two
// nested one-pixel frames.
void FrameDragSource(gfx::DrawContext& dc, const ui::Rect& rect, const gfx::Brush* brush);

template <class Base>
class DRAG_SOURCE : public Base {
 public:
  // What an accepting target answers to WMX_DRAGQUERY.
  static constexpr ui::LRESULT kDragAccepted = 12345;
  // The hover timer and its period.
  static constexpr uintptr_t kDragTimer = 111;
  static constexpr uint32_t kDragTimerMs = 150;
  // The cursors over an accepting and a refusing window.
  static constexpr int32_t kAcceptCursor = 20001;
  static constexpr int32_t kRefuseCursor = 20002;

  // Loads the two cursors.
  DRAG_SOURCE();
  ~DRAG_SOURCE() override;

  // ---- what a derived source changes, in this order ----
  // Nonzero: the cursor and the acceptance hook follow every move, not only
  // a change of acceptance.
  virtual int AlwaysRefreshDrag();
  virtual void SetDragCursor(bool accepted);
  virtual void OnDragAcceptChanged(bool accepted);
  // The client rectangle.
  virtual void GetFeedbackRect(ui::Rect* rect);
  // Stores the press point, updates the window and frames the feedback
  // rectangle twice in pure green (on it and one pixel inside).
  virtual void ShowSourceFeedback(int32_t x, int32_t y);
  // Updates the window and repaints only the 2-pixel frame of the feedback
  // rectangle.
  virtual void HideSourceFeedback(int32_t x, int32_t y);
  // What a press at the client point would drag: 0 here.
  virtual int GetDragKind(int32_t x, int32_t y);
  // What WMX_DROP carries: 0 here.
  virtual ui::LPARAM GetDropData();
  // The drag operations; points in client coordinates. DragTo answers 1
  // while the window under the cursor accepts, else 0 (also when no drag
  // runs). Only live windows of ours are addressed: a point over anything
  // else counts as no window, which refuses.
  virtual void StartDrag(int32_t x, int32_t y);
  virtual void EndDrag(int32_t x, int32_t y, bool cancelled);
  virtual int DragTo(int32_t x, int32_t y);
  // EndDrag(0, 0, cancelled).
  virtual void CancelDrag();
  // The hover tick: the accepting target hears WMX_DRAGHOVER.
  virtual void OnDragTimer();
  // The source's current cell for a target that asks (-1: none).
  virtual int32_t GetCurrentCell() const;
  // For a window that routes its own drag: a move or a left release while
  // dragging, and the hover timer, go to DragTo, EndDrag and OnDragTimer;
  // true when the message was taken.
  bool RouteDragInput(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam);

  bool dragDisabled() const { return dragDisabled_; }
  void setDragDisabled(bool disabled) { dragDisabled_ = disabled; }
  bool dragging() const { return dragging_; }
  ui::Window* dragTarget() const { return target_; }
  bool targetAccepts() const { return targetAccepts_; }
  int dragKind() const { return dragKind_; }
  ui::Point pressPoint() const { return pressPoint_; }

 protected:
  bool dragDisabled_ = false;
  bool dragging_ = false;
  // The window the cursor was last over (the source itself at the start);
  // null when none.
  ui::Window* target_ = nullptr;
  bool targetAccepts_ = false;
  ui::Point pressPoint_;
  int dragKind_ = drag_kind::kNone;
  const ui::Cursor* acceptCursor_ = nullptr;
  const ui::Cursor* refuseCursor_ = nullptr;
};

// A plain window: the cell chart of the font window and the glyph view.
class CDragWnd : public DRAG_SOURCE<ui::Window> {};

// A static control's window: the base of the draggable picture.
class CDragStaticCtrl : public DRAG_SOURCE<ui::Static> {};

// A picture that can be dragged (kind 4). It routes its own messages: the
// press starts a drag, moves and the release carry it on, the hover timer
// ticks it, and WMX_DRAGSOURCEINFO 1 answers the int the owner points it to
// (-1 without one; every other query 0). It shows no source feedback. The
// owner gives it the notify style, without which a static lets the mouse
// through.
class CDragStatic : public CDragStaticCtrl {
 public:
  // The value WMX_DRAGSOURCEINFO 1 answers; not owned (null: -1).
  void SetInfoValue(const int32_t* value) { infoValue_ = value; }

  void ShowSourceFeedback(int32_t x, int32_t y) override;
  void HideSourceFeedback(int32_t x, int32_t y) override;
  int GetDragKind(int32_t x, int32_t y) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  const int32_t* infoValue_ = nullptr;
};

// The class handle of the classes panel (kind 5); its value is the panel's
// current class row.
class CDragClass : public CDragStatic {
 public:
  int GetDragKind(int32_t x, int32_t y) override;
};

// A list view control: the base of the glyph lists.
class CDragListCtrl : public DRAG_SOURCE<ui::ListView> {};

extern template class DRAG_SOURCE<ui::Window>;
extern template class DRAG_SOURCE<ui::Static>;
extern template class DRAG_SOURCE<ui::ListView>;
extern template class DRAG_SOURCE<ui::Edit>;
