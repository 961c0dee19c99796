// A tool's own toolbar: made, placed from the profile, shown, its place
// stored and destroyed.
#include "tools/tool_bar_place.h"

#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "settings/settings_store.h"

namespace tool_bar {

namespace {

constexpr gfx::Rect kBorders{2, 2, 2, 2};

}  // namespace

int32_t LimitBarCoordinate(bool stored, int32_t value, int32_t screenSize, int32_t fallback) {
  if (!stored) return fallback;
  // Read as unsigned, -5 becomes 4294967291 and so ends at screenSize like a value that is too
  // large; 0 to screenSize pass unchanged.
  if (uint32_t(value) > uint32_t(screenSize)) return screenSize;
  return value;
}

std::unique_ptr<CKIVToolBar> CreatePlacedBar(const TOOL_BAR_SPEC& spec, ui::Window* frame,
                                             gfx::Point origin, int32_t pos[2], int32_t* dock) {
  if (frame == nullptr || !ui::IsWindow(frame)) return nullptr;
  auto bar = std::make_unique<CKIVToolBar>();
  if (!bar->CreateEx(frame, kiv_tbstyle::kFlat, spec.style, kBorders, spec.id)) return nullptr;
  // The bar's window exists by now, so a failed load destroys it before the object goes.
  if (!bar->LoadFromResource(uint32_t(spec.resource))) {
    bar->Destroy();
    return nullptr;
  }
  bar->SetText(spec.title);
  bar->EnableDocking(ui::cbrs::kAlignAny);

  const SettingsStore& profile = AppProfile();
  const ui::Size screen = ui::GetScreenSize();
  // GetInt already gives the origin when the key is missing, so stored is true here and the origin
  // too is held to the screen.
  pos[0] =
      LimitBarCoordinate(true, profile.GetInt(kSection, spec.posX, origin.x), screen.cx, origin.x);
  pos[1] =
      LimitBarCoordinate(true, profile.GetInt(kSection, spec.posY, origin.y), screen.cy, origin.y);
  const int32_t floats = profile.GetInt(kSection, spec.floats, 1);
  // A non-zero id from the caller, such as one StoreBarPlace left there, wins over the profile.
  if (*dock == 0) *dock = profile.GetInt(kSection, spec.dock, kLeftDock);
  if (floats != 0) {
    ui::FloatControlBar(frame, bar.get(), ui::Point{pos[0], pos[1]}, spec.floatAlign);
    return bar;
  }
  // Without the vertical bits the dock bar lies along the top or bottom; the size must be asked
  // for the direction the bar will have there.
  const bool horizontal = (ui::AlignOfDockBarId(*dock) & ui::cbrs::kOrientVert) == 0;
  const ui::Size size = bar->CalcFixedLayout(false, horizontal);
  // The docking rectangle is in screen coordinates while pos is in the frame's client area;
  // StoreBarPlace converts the other way.
  const ui::Point at = frame->ClientToScreen(ui::Point{pos[0], pos[1]});
  const ui::Rect place{at.x, at.y, at.x + size.cx, at.y + size.cy};
  // A stored dock bar id the bar cannot use gives the first side it accepts.
  if (!ui::DockControlBar(frame, bar.get(), *dock, &place))
    ui::DockControlBar(frame, bar.get(), 0, &place);
  return bar;
}

void ShowBar(ui::Window* frame, CKIVToolBar* bar, bool show, bool delay) {
  if (bar == nullptr || !ui::IsWindow(bar) || frame == nullptr || !ui::IsWindow(frame)) return;
  ui::ShowControlBar(frame, bar, show, delay);
}

void StoreBarPlace(const TOOL_BAR_SPEC& spec, ui::Window* frame, CKIVToolBar* bar, int32_t pos[2],
                   int32_t* dock) {
  // Without a living bar and frame nothing is written, so the place stored before stays.
  if (bar == nullptr || !ui::IsWindow(bar) || frame == nullptr || !ui::IsWindow(frame)) return;
  SettingsStore& profile = AppProfile();
  ui::Rect r;
  if (bar->IsFloating()) {
    ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(bar);
    r = mini != nullptr ? mini->GetWindowRect() : bar->GetWindowRect();
    profile.WriteInt(kSection, spec.floats, 1);
  } else {
    r = frame->ScreenToClient(bar->GetWindowRect());
    // An id of 0 leaves *dock alone, so the profile gets the side known before.
    if (const int last = ui::LastDockBarId(bar); last != 0) *dock = last;
    profile.WriteInt(kSection, spec.floats, 0);
    profile.WriteInt(kSection, spec.dock, *dock);
  }
  pos[0] = r.left;
  pos[1] = r.top;
  profile.WriteInt(kSection, spec.posX, r.left);
  profile.WriteInt(kSection, spec.posY, r.top);
}

void DestroyBar(std::unique_ptr<CKIVToolBar>& bar) {
  if (!bar) return;
  // The window may be gone already, for instance with its frame; then only the object is left to
  // delete.
  if (ui::IsWindow(bar.get())) bar->Destroy();
  bar.reset();
}

}  // namespace tool_bar
