// The Type 1 hinting tool's toolbar: made on the glyph window's frame when
// the tool starts, floated at a screen point or docked at a point of the
// frame's client area as the "General" profile values say, shown and hidden
// with the window's activation, and its place stored when the tool ends.
#include <memory>

#include "editors/edit_wnd.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "settings/settings_store.h"
#include "tools/hint_replace_tool.h"

namespace {

constexpr const char* kSection = "General";
constexpr const char* kPosX = "HR_BarPosX";
constexpr const char* kPosY = "HR_BarPosY";
constexpr const char* kFloat = "HR_BarFloat";
constexpr const char* kDock = "HR_BarDock";
constexpr const char* kTitle = "Type 1 Hinting";
constexpr uint32_t kBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kGripper |
                               ui::cbrs::kAlignTop | ui::cbrs::kBorderBottom | ui::cbrs::kToolTips |
                               ui::cbrs::kFlyBy | ui::cbrs::kSizeFixed;
constexpr gfx::Rect kBorders{2, 2, 2, 2};

}  // namespace

int32_t HINTREPLACETOOL::s_barDock = 0;

void HINTREPLACETOOL::CreateToolBar() {
  namespace hr = hint_replace;
  frame_ = view != nullptr ? view->GetParent() : nullptr;
  if (frame_ == nullptr || !ui::IsWindow(frame_)) return;
  auto bar = std::make_unique<CKIVToolBar>();
  if (!bar->CreateEx(frame_, kiv_tbstyle::kFlat, kBarStyle, kBorders, hr::kToolBar)) return;
  if (!bar->LoadFromResource(uint32_t(hr::kToolBarResource))) {
    bar->Destroy();
    return;
  }
  bar->SetText(kTitle);
  bar->EnableDocking(ui::cbrs::kAlignAny);
  toolbar_ = std::move(bar);

  const SettingsStore& profile = AppProfile();
  const ui::Point origin = view->ClientToScreen(ui::Point{0, 0});
  const ui::Size screen = ui::GetScreenSize();
  barPos[0] =
      hr::LimitBarCoordinate(true, profile.GetInt(kSection, kPosX, origin.x), screen.cx, origin.x);
  barPos[1] =
      hr::LimitBarCoordinate(true, profile.GetInt(kSection, kPosY, origin.y), screen.cy, origin.y);
  const int floats = profile.GetInt(kSection, kFloat, 1);
  if (s_barDock == 0) s_barDock = profile.GetInt(kSection, kDock, hr::kDefaultDock);
  if (floats != 0) {
    ui::FloatControlBar(frame_, toolbar_.get(), ui::Point{barPos[0], barPos[1]},
                        ui::cbrs::kAlignTop);
    return;
  }
  const bool horizontal = (ui::AlignOfDockBarId(s_barDock) & ui::cbrs::kOrientVert) == 0;
  const ui::Size size = toolbar_->CalcFixedLayout(false, horizontal);
  const ui::Point at = frame_->ClientToScreen(ui::Point{barPos[0], barPos[1]});
  const ui::Rect place{at.x, at.y, at.x + size.cx, at.y + size.cy};
  if (!ui::DockControlBar(frame_, toolbar_.get(), s_barDock, &place))
    ui::DockControlBar(frame_, toolbar_.get(), 0, &place);
}

void HINTREPLACETOOL::ShowToolBar(bool show) {
  if (!toolbar_ || !ui::IsWindow(toolbar_.get()) || !ui::IsWindow(frame_)) return;
  ui::ShowControlBar(frame_, toolbar_.get(), show, false);
}

void HINTREPLACETOOL::SaveToolBarPlace() {
  if (!toolbar_ || !ui::IsWindow(toolbar_.get()) || !ui::IsWindow(frame_)) return;
  SettingsStore& profile = AppProfile();
  ui::Rect r;
  if (toolbar_->IsFloating()) {
    ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(toolbar_.get());
    r = mini != nullptr ? mini->GetWindowRect() : toolbar_->GetWindowRect();
    profile.WriteInt(kSection, kFloat, 1);
  } else {
    r = frame_->ScreenToClient(toolbar_->GetWindowRect());
    const int dock = ui::LastDockBarId(toolbar_.get());
    if (dock != 0) s_barDock = dock;
    profile.WriteInt(kSection, kFloat, 0);
    profile.WriteInt(kSection, kDock, s_barDock);
  }
  barPos[0] = r.left;
  barPos[1] = r.top;
  profile.WriteInt(kSection, kPosX, r.left);
  profile.WriteInt(kSection, kPosY, r.top);
}

void HINTREPLACETOOL::DestroyToolBar() {
  if (!toolbar_) return;
  if (ui::IsWindow(toolbar_.get())) toolbar_->Destroy();
  toolbar_.reset();
}
