// A horizontal strip of equal cells, one row: a count, a current cell and
// the first visible one. Cells are chosen by a click or a drag that scrolls
// the strip when it passes an end (also while the mouse rests, on a 100 ms
// timer), by the wheel and the keys; Space held turns a drag into a hand
// that pulls the strip; typed characters within a second of each other make
// a search text. What a cell shows and what typing finds belong to the
// derived list; this one knows nothing of fonts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "platform/window.h"

class CANVAS;
class CPaintData;

class CByteList : public ui::Window {
 public:
  // The drag timer and its period.
  static constexpr uintptr_t kDragTimer = 1;
  static constexpr uint32_t kDragTimerMs = 100;
  // Characters typed within this many milliseconds of the one before join it.
  static constexpr uint32_t kTypeAheadMs = 1000;
  // The most characters the search text holds.
  static constexpr int kTypeAheadMax = 63;
  // The hand cursor of the program's resources.
  static constexpr int32_t kHandCursor = 227;
  // Where Enter, the wheel with Shift and the navigation keys with Shift
  // post their double click: y of the point.
  static constexpr int32_t kDoubleClickY = 10;

  CByteList();
  ~CByteList() override;

  // Registers the strip's window class (double clicks, the arrow, no
  // background) and makes the window.
  bool Create(const std::string& title, const ui::Rect& rect, ui::Window* parent, uint32_t style,
              int id);

  // ---- what a derived list changes ----
  // Called around the cells of one paint: the context a pass hands to
  // every cell (none here), and its end (the derived list frees it).
  virtual void EndPaint(CANVAS& canvas, CPaintData* context);
  virtual CPaintData* BeginPaint(CANVAS& canvas);
  // One cell: here black when current, white otherwise.
  virtual void DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t index, bool current,
                        CPaintData* context);
  virtual void GetCellRect(int32_t index, ui::Rect* rect) const;
  virtual void GetCellXRange(int32_t index, int32_t* x0, int32_t* x1) const;
  // Invalidates the cell's column over the whole height when it shows.
  virtual void InvalidateCell(int32_t index);
  // 1 when the count changed, 0 when it was n already.
  virtual int SetCount(int32_t n);
  // The cell under a client x, within 0..count - 1.
  virtual int32_t IndexAtX(int32_t x, int32_t y) const;
  // The strip shows no scroll bar.
  virtual void UpdateScrollBar();
  // A single typed character, and the search text typed so far.
  virtual void SelectByChar(uint32_t character);
  virtual void TypeAhead(const std::string& text);

  // ---- what the owner calls ----
  // Makes the cell current, scrolls it into view and repaints at once.
  void SetCurrent(int32_t index);
  // Keeps a neighbour of the cell in view where there is one.
  void EnsureVisible(int32_t index);
  // Scrolls the drawn cells so that f is the first visible cell.
  void SetFirstVisible(int32_t f);

  int32_t count() const { return count_; }
  int32_t visible() const { return visible_; }
  int32_t first() const { return first_; }
  int32_t current() const { return current_; }
  int32_t cellWidth() const { return cellWidth_; }
  int32_t cellHeight() const { return cellHeight_; }
  bool tracking() const { return tracking_ != 0; }
  bool spaceHeld() const { return spaceHeld_ != 0; }
  bool handDrag() const { return handDrag_ != 0; }
  const std::string& typedText() const { return typed_; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // Keys without Ctrl go straight to the strip's key handler, before any
  // accelerator of the frame.
  bool PreTranslateMessage(ui::Message& message) override;

 protected:
  void OnPaint();
  void OnKeyDown(uint32_t key, uint32_t character);
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonUp();
  void OnMouseWheel(uint32_t flags, int32_t delta);
  void OnTypedCharacter(uint32_t character);
  // The double click that opens the current cell's glyph (Enter, or Shift
  // with the wheel or a navigation key).
  void PostOpenCurrent(uint32_t flags);

  int32_t count_ = 0;
  int32_t visible_ = 0;
  int32_t first_ = 0;
  int32_t cellWidth_ = 20;
  int32_t cellHeight_ = 20;
  int32_t current_ = 0;
  int tracking_ = 0;
  int spaceHeld_ = 0;
  int handDrag_ = 0;
  uint32_t lastKeyTime_ = 0;
  std::string typed_;  // at most kTypeAheadMax characters
  ui::Point dragStart_;
  const ui::Cursor* handCursor_ = nullptr;
};
