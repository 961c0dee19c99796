// The sketch tool's "Sketch" bar: made on the glyph window's frame when the
// tool starts, floated at a screen point (the default) or docked at a point
// of the frame's client area as the "Drawing_Bar*" profile values say,
// shown and hidden with the window, and its place stored when the tool ends.
#include "editors/edit_wnd.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/window.h"
#include "tools/sketch_tool.h"
#include "tools/tool_bar_place.h"

namespace {

constexpr tool_bar::TOOL_BAR_SPEC kBar{"Drawing_BarPosX",
                                       "Drawing_BarPosY",
                                       "Drawing_BarFloat",
                                       "Drawing_BarDock",
                                       "Sketch",
                                       ICTOOL::kBarId,
                                       ICTOOL::kBarResource,
                                       ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kGripper |
                                           ui::cbrs::kAlignTop | ui::cbrs::kBorderBottom |
                                           ui::cbrs::kToolTips | ui::cbrs::kSizeDynamic |
                                           ui::cbrs::kFloating,
                                       ui::cbrs::kAlignLeft};

}  // namespace

int32_t ICTOOL::s_barDock = 0;

void ICTOOL::CreateSketchBar() {
  frame_ = view != nullptr ? view->GetParent() : nullptr;
  if (frame_ == nullptr) return;
  const ui::Point origin = view->ClientToScreen(ui::Point{0, 0});
  bar_ = tool_bar::CreatePlacedBar(kBar, frame_, origin, barPos, &s_barDock);
}

void ICTOOL::ShowSketchBar(bool show) {
  tool_bar::ShowBar(frame_, bar_.get(), show, true);
}

void ICTOOL::SaveSketchBarPlace() {
  tool_bar::StoreBarPlace(kBar, frame_, bar_.get(), barPos, &s_barDock);
}

void ICTOOL::DestroySketchBar() {
  tool_bar::DestroyBar(bar_);
}
