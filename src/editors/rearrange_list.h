// A report-style list whose items the user puts in another order by dragging
// them, with either mouse button, to a new place in the same list. A picture
// of the item follows the pointer; hovering on the top visible row scrolls
// the list up a row, on the last fully visible row down a row. Released over
// this list, the item moves to the row lying 10 pixels below the pointer (the
// end of the list below the last row) with its texts in every column, its
// image, its data and its selected, focused and drop-highlighted states, and
// the parent hears WMX_REQUEST (kRequestItemMoved, the item's new index).
// Released anywhere else, the drag just ends and the list stays as it was.
//
// The list reacts to its own begin-drag notices, which its parent hands back
// to it (the default handler does).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls_listview.h"
#include "platform/window.h"

class CRearrangeListCtrl : public ui::ListView {
 public:
  // The request code the parent hears after an item moved; lParam the new
  // index.
  static constexpr ui::WPARAM kRequestItemMoved = 2015;
  // The pointer lies this far right and down from the picture's top-left.
  static constexpr int32_t kHotSpot = 8;
  // The row an item goes to is the one this far below the pointer, so that
  // a release on the upper part of a row puts the item before the next one.
  static constexpr int32_t kDropOffset = 10;
  // The longest item text a move keeps, in characters.
  static constexpr size_t kMaxItemText = 255;

  CRearrangeListCtrl();
  ~CRearrangeListCtrl() override;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

  bool dragging() const { return dragging_; }
  int dragItem() const { return dragItem_; }
  int dropIndex() const { return dropIndex_; }
  // The picture that follows the pointer; null outside a drag.
  const ui::DragImage* dragImage() const { return dragImage_.get(); }

  // The first `limit` characters of UTF-8 text; a stray continuation byte
  // goes with the character before it.
  static std::string CutText(const std::string& text, size_t limit);

 private:
  void BeginItemDrag(int item, ui::Point client);
  void DragMove(ui::Point client);
  void EndItemDrag(ui::Point client);
  // Drops the picture and the drag state without moving anything.
  void StopDragging();
  // Moves the dragged item before the row at `dropAt` (this list's client
  // coordinates) and tells the parent.
  void MoveDraggedItem(ui::Point dropAt);
  // The row at a client height, whatever the column or the x beyond the
  // last one (the hit test names rows only over the first column); -1 when
  // no row lies there.
  int RowAtHeight(int32_t y);

  std::unique_ptr<ui::DragImage> dragImage_;
  bool dragging_ = false;
  int dragItem_ = -1;
  int dropIndex_ = -1;
  // The window last under the pointer and the pointer in its client
  // coordinates.
  ui::Window* dropWindow_ = nullptr;
  ui::Point dropPoint_;
};
