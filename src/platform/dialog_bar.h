// Dialog bars: control bars whose contents come from a dialog template. The
// bar is as large as the template (in the template font's dialog units); its
// controls' commands and notifications go to the frame, as a toolbar's
// buttons do, and the idle update pass enables, checks and renames them.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/dialog.h"

namespace ui {

class DialogBar : public ControlBar, public CommandUIHost {
 public:
  DialogBar();
  ~DialogBar() override;

  // Creates the bar in `parent` (the frame) with the template's controls.
  // The template's caption and position are not used; its size is the
  // bar's. False when the template is unknown or a window cannot be made.
  bool Create(Window* parent, const DialogTemplate& dialogTemplate, uint32_t barStyle, int id);
  bool Create(Window* parent, int32_t templateId, uint32_t barStyle, int id,
              res::ModuleId module = res::kProgramModule);

  // The template's size in pixels.
  Size templateSize() const { return templateSize_; }
  // A control of the template, or null.
  Window* GetDlgItem(int itemId) const;

  Size CalcFixedLayout(bool stretch, bool horizontal) override;
  void OnUpdateCmdUI(CommandTarget* target, bool disableIfNoHandler) override;

  // The controls as update-UI items (those with an id other than 0 and -1,
  // static texts left out).
  int CommandUICount() const override;
  uint32_t CommandUIId(int index) const override;
  void ApplyCommandUI(int index, const CommandUI& ui) override;
  bool DisableUnhandledItems() const override { return disableUnhandled_; }

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  class Contents;
  // The update-UI item of the index, or null.
  Window* UpdateItem(int index) const;

  std::unique_ptr<Contents> contents_;
  std::vector<Window*> items_;
  Size templateSize_{};
  bool disableUnhandled_ = true;
};

}  // namespace ui
