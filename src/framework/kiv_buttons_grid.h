// A scrollable grid of toolbar button images, one of which the user selects
// with the mouse or the keys: the button appearance dialog's user images.
// The layout and scrolling rules are plain functions, tested without windows.
//
// The grid is an owner-drawn push button (bind it to a dialog's owner-drawn
// button item, or create it with bs::kOwnerDraw): its parent reflects the
// owner-draw request back to it. Every change of the selection is reported
// to the parent as a command with the grid's id, code bn::kClicked and the
// grid as the control; the owner then reads the selected button.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/graphics.h"

class CKIVToolbarButton;
class CKIVImageList;

namespace kiv_grid {

// Room around an image in a grid button, the gap between buttons in a row
// and between rows, and the margins of the area the buttons fill.
constexpr int32_t kButtonPadX = 6;
constexpr int32_t kButtonPadY = 7;
constexpr int32_t kGapX = 4;
constexpr int32_t kRowGap = 5;
constexpr int32_t kMarginX = 4;
constexpr int32_t kMarginY = 5;

// A grid button: the image and its room.
gfx::Size ButtonSizeFor(gfx::Size imageSize);
// From the top of one row to the top of the next.
inline int32_t RowPitch(int32_t buttonHeight) { return buttonHeight + kRowGap; }

// The buttons placed in a client rectangle (scroll bar width: the strip
// kept free at its right), in grid coordinates, that is unscrolled.
struct GridLayout {
  std::vector<gfx::Rect> rects;  // one per button, in order
  int32_t visibleRows = 0;
  // 0 when every row fits; else the hidden rows times the row pitch.
  int32_t scrollMaximum = 0;
  bool NeedsScrollBar() const { return scrollMaximum > 0; }
};
// `measured` are the sizes the buttons ask for, `buttonSize` the grid's.
GridLayout LayOut(const gfx::Rect& client, int32_t scrollBarWidth, gfx::Size buttonSize,
                  const std::vector<gfx::Size>& measured);

// The offset a scroll request leads to (sb:: codes), limited to
// 0..maximum; tracking the thumb changes nothing, its release lands on the
// nearest whole row.
int32_t ScrollTarget(int32_t offset, uint16_t code, int32_t thumbPosition, int32_t pitch,
                     int32_t visibleRows, int32_t maximum);

// The offset that brings a newly selected button back into view when it
// lies wholly outside the client height: its bottom meets the client's
// bottom (limited to 0..maximum). The offset unchanged when any of it shows.
int32_t OffsetToReveal(const gfx::Rect& gridRect, int32_t offset, int32_t clientHeight,
                       int32_t maximum);

// The button a navigation key selects among `count` (list order, not rows):
// Home the first, End the last, Left/Up the previous, Right/Down the next;
// with nothing selected (-1) any of them the first. -1 when the key moves
// nowhere (an end of the list, an empty list, another key).
int KeyTarget(int selected, int count, uint32_t key);

}  // namespace kiv_grid

class CKIVButtonsGrid : public ui::Button {
 public:
  // The scroll bar's child id.
  static constexpr int kScrollBarId = 1;

  CKIVButtonsGrid();
  ~CKIVButtonsGrid() override;

  // Keeps the list (not owned), takes the button size from its image size
  // and removes every button.
  void SetImages(CKIVImageList* images);
  // Appends the button (not owned), makes the grid its bar and lays the
  // grid out again; a button's own control window is disabled.
  void AddButton(CKIVToolbarButton* button);
  // Selects nothing and lets every button go (none is deleted); the scroll
  // state returns to the top and the scroll bar hides.
  void RemoveButtons();
  // Null selects nothing. Selecting the selected button only repaints it;
  // any other change scrolls a button out of view back in and tells the
  // parent.
  void SelectButton(CKIVToolbarButton* button);
  // -1 selects nothing; else the first button whose current image is the
  // index. False (nothing changes) when no button has it.
  bool SelectImage(int image);
  // Pressing a button starts a drag of it.
  void EnableDrag(bool on = true) { m_bDragEnabled = on; }

  const std::vector<CKIVToolbarButton*>& Buttons() const { return m_Buttons; }
  CKIVImageList* Images() const { return m_pImages; }
  gfx::Size ButtonSize() const { return m_sizeButton; }
  int32_t ScrollOffset() const { return m_nScrollOffset; }
  int32_t ScrollMaximum() const { return m_nScrollMaximum; }
  int32_t VisibleRows() const { return m_nVisibleRows; }
  bool IsLaidOut() const { return m_bLaidOut; }
  bool HasFocusMark() const { return m_bFocused; }
  // Null until the buttons first overflowed.
  ui::ScrollBar* ScrollBarCtrl() { return m_wndScrollBar.created() ? &m_wndScrollBar : nullptr; }
  // The button under a client point; null when none.
  CKIVToolbarButton* ButtonAt(gfx::Point client) const;
  // A button's rectangle as it shows now (client coordinates).
  gfx::Rect ScrolledRect(const CKIVToolbarButton& button) const;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

  // The selected button, read by the owner when told of a change.
  CKIVToolbarButton* m_pSelButton = nullptr;

 private:
  void LayOutButtons();
  void DrawGrid(const ui::DrawItemInfo& item);
  void OnVScroll(uint16_t code, int32_t position);
  bool OnKeyDown(uint32_t key);
  void OnLButtonDown(gfx::Point point);
  void InvalidateSelection(CKIVToolbarButton* button);
  int IndexOf(const CKIVToolbarButton* button) const;

  std::vector<CKIVToolbarButton*> m_Buttons;
  CKIVImageList* m_pImages = nullptr;
  gfx::Size m_sizeButton{0, 0};
  bool m_bLaidOut = false;
  bool m_bFocused = false;
  int32_t m_nScrollOffset = 0;
  int32_t m_nScrollMaximum = 0;
  int32_t m_nVisibleRows = 0;
  ui::ScrollBar m_wndScrollBar;
  bool m_bDragEnabled = false;
  // A press is giving the grid the focus.
  bool m_bPressing = false;
};
