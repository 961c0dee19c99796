// The small toolbar of a panel (a toolbar control that loads a toolbar
// resource and follows the panel's idle command update), the update record
// that carries the update to its buttons, and the framework toolbar button
// that only draws an icon (the main frame puts one on its macro toolbar).
#pragma once

#include <cstdint>

#include "framework/kiv_toolbar_button.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/runtime_class.h"
#include "resources/resources.h"

class CMyToolBarCtrl : public ui::ToolBarCtrl {
 public:
  CMyToolBarCtrl();
  ~CMyToolBarCtrl() override;

  static const ui::RuntimeClass* Class();

  // Fills the control from a toolbar resource and the bitmap of the same
  // id: bitmap size from the resource, buttons 7 pixels larger, one enabled
  // button per command with images in order, separators 6 pixels wide on a
  // flat control and 8 otherwise. 1, or 0 (the control left empty) for a
  // resource that is missing, has an image width or height of 0, or claims
  // more items than it holds.
  int LoadToolBar(int32_t resourceId, res::ModuleId module = res::kProgramModule);

  // For every button that is not a separator: the target's update handler
  // sets the state; without one the button is enabled exactly when the
  // target handles the command.
  void OnUpdateCmdUI(ui::CommandTarget* target);
};

// The update pass over a panel's toolbar buttons. Enable enables or disables
// the button; SetCheck checks it for any state above 0 (the indeterminate
// state 2 included) and unchecks it otherwise; SetRadio is SetCheck; SetText
// does nothing, a button has no place for a text.
class CToolCtrlCmdUI : public ui::CommandUIHost {
 public:
  explicit CToolCtrlCmdUI(ui::ToolBarCtrl* toolbar);

  // One item per button, in order; separators have the id 0 (skipped).
  int CommandUICount() const override;
  uint32_t CommandUIId(int index) const override;
  void ApplyCommandUI(int index, const ui::CommandUI& ui) override;

 private:
  ui::ToolBarCtrl* toolbar_;
};

// A framework toolbar button that draws icon 385 at its top-left corner and
// nothing else; always 20 x 15 pixels.
class CMyToolbarImage : public CKIVToolbarButton {
 public:
  static constexpr int32_t kIconId = 385;
  static constexpr int32_t kWidth = 20;
  static constexpr int32_t kHeight = 15;

  explicit CMyToolbarImage(uint32_t commandId = 0);
  ~CMyToolbarImage() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images, bool horizontal,
            bool customizeMode, bool highlight, bool drawBorder, bool grayDisabled) override;
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;

 private:
  // Made once for the process and shared by every such button (null when
  // the resource is missing: nothing is drawn).
  const gfx::Icon* icon_ = nullptr;
};
