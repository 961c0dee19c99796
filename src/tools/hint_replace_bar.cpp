// The Type 1 hinting tool's toolbar: made on the glyph window's frame when
// the tool starts, floated at a screen point or docked at a point of the
// frame's client area as the "General" profile values say, shown and hidden
// with the window's activation, and its place stored when the tool ends.
#include "editors/edit_wnd.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/window.h"
#include "tools/hint_replace_tool.h"
#include "tools/tool_bar_place.h"

namespace {

constexpr tool_bar::TOOL_BAR_SPEC kBar{
    "HR_BarPosX",
    "HR_BarPosY",
    "HR_BarFloat",
    "HR_BarDock",
    "Type 1 Hinting",
    hint_replace::kToolBar,
    hint_replace::kToolBarResource,
    ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kGripper | ui::cbrs::kAlignTop |
        ui::cbrs::kBorderBottom | ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kSizeFixed,
    ui::cbrs::kAlignTop};

}  // namespace

int32_t HINTREPLACETOOL::s_barDock = 0;

void HINTREPLACETOOL::CreateToolBar() {
  frame_ = view != nullptr ? view->GetParent() : nullptr;
  if (frame_ == nullptr) return;
  const ui::Point origin = view->ClientToScreen(ui::Point{0, 0});
  toolbar_ = tool_bar::CreatePlacedBar(kBar, frame_, origin, barPos, &s_barDock);
}

void HINTREPLACETOOL::ShowToolBar(bool show) {
  tool_bar::ShowBar(frame_, toolbar_.get(), show, false);
}

void HINTREPLACETOOL::SaveToolBarPlace() {
  tool_bar::StoreBarPlace(kBar, frame_, toolbar_.get(), barPos, &s_barDock);
}

void HINTREPLACETOOL::DestroyToolBar() {
  tool_bar::DestroyBar(toolbar_);
}
