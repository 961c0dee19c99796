// The small dialog on the glyph window's toolbar: the current master of the
// glyph being edited and the zoom mode of the view, as two drop-down lists.
// It turns the user's choices into messages to its glyph window frame (and
// the master also to the main window), and the frame keeps the lists in
// step through WMX_DIALOGBARSET.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/dialog.h"

class CCompleteEditFrame;
namespace ui {
class ComboBox;
class ToolTip;
}  // namespace ui

// Registers the templates of the glyph window's two dialogs with the
// program's: 198 (DGEDIT below) and 27287 (the Meter bar, whose picture
// statics carry their bitmap's number as id: meter_picture::). Later calls
// do nothing; DGEDIT's constructor calls it, and so must whoever makes a
// Meter bar.
void RegisterGlyphWindowTemplates();

namespace meter_picture {
inline constexpr int kPoint = 375;
inline constexpr int kOffset = 376;
inline constexpr int kDistance = 374;
inline constexpr int kAngle = 373;
}  // namespace meter_picture

class DGEDIT : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 198;
  static constexpr int kMasterIcon = 1866;
  static constexpr int kZoomIcon = 1867;
  static constexpr int kMasterList = 1201;
  static constexpr int kZoomList = 1202;
  static constexpr int kMarker = 1865;
  static constexpr int32_t kMasterIconResource = 257;
  static constexpr int32_t kZoomIconResource = 258;
  static constexpr int32_t kZoomTipText = 59249;
  static constexpr int32_t kMasterTipText = 59250;
  // The zoom list's items are the frame's zoom modes (item 0 "Custom").
  static constexpr int kZoomItemCount = 13;
  // WMX_DIALOGBARSET codes. The owner (code 0) is the frame as a
  // ui::Window*; anything that is not a live glyph window frame leaves the
  // bar without one.
  static constexpr uintptr_t kSetOwner = 0;
  static constexpr uintptr_t kSelectZoom = 1;
  static constexpr uintptr_t kEnableMasters = 3;
  static constexpr uintptr_t kSelectMaster = 4;
  // The WMX_CONTEXTMENU kinds the lists' choices reach the frame with.
  static constexpr uintptr_t kZoomChoice = 1;
  static constexpr uintptr_t kMasterChoice = 3;
  // The zoom part counts as moved left while its icon starts left of this
  // (pixels).
  static constexpr int32_t kMovedLeftEdge = 40;

  explicit DGEDIT(ui::Window* parent = nullptr);
  ~DGEDIT() override;

  // Makes the dialog from its template as a child of the toolbar.
  bool CreateOn(ui::Window* toolBar);

  // Shows or hides the master part and closes or opens its gap; true when
  // the dialog's width changed.
  bool ShowMasterSelector(bool show);

  CCompleteEditFrame* ownerFrame() const { return owner_; }
  ui::ComboBox* masterList() const;
  ui::ComboBox* zoomList() const;

  bool OnInitDialog() override;
  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // A list's selection changed (kZoomList or kMasterList).
  void OnListChosen(int listId);

  std::unique_ptr<ui::ToolTip> toolTip_;
  CCompleteEditFrame* owner_ = nullptr;
};
