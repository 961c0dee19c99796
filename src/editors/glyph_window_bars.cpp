// The glyph window's own bars besides its toolbar: the Paint bar of the
// VectorPaint tool and the Edit bar of the edit tool, each placed once per
// window where the user last left it and then shown and hidden with its
// tool and with the window's activation; the Meter bar that shows what the
// tools measure; the drop-down menus of the bars' buttons; and the places
// of all three kept in the "General" profile values between runs.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "appkit/context_menu.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_bar.h"
#include "editors/tool.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/controls_bars.h"
#include "platform/dialog_bar.h"
#include "platform/controls_basic.h"
#include "platform/docking.h"
#include "platform/resource_images.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace glyph_window_bars_detail {

constexpr const char* kSection = "General";

// The Paint bar's two buttons with a drop-down arrow, and the menus their
// arrows open; the hint bar's button and its menu.
constexpr uint32_t kBrushWidthButton = 40090;
constexpr uint32_t kStrokeButton = 40014;

// The bars' styles: a flat toolbar control, docking anywhere.
constexpr uint32_t kPaintControlStyle = kiv_tbstyle::kFlat | ui::ccs::kTop;
constexpr uint32_t kEditControlStyle = kiv_tbstyle::kFlat;
constexpr uint32_t kBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kGripper |
                               ui::cbrs::kAlignTop | ui::cbrs::kBorderBottom |
                               ui::cbrs::kToolTips | ui::cbrs::kSizeDynamic;
constexpr gfx::Rect kBarBorders{2, 2, 2, 2};
// The Edit bar's title has no string of its own.
constexpr const char* kEditBarTitle = "Edit";

// Defaults of the profile values.
constexpr int32_t kDefaultPaintWidth = 100;
constexpr int32_t kDefaultPaintHeight = 100;
constexpr int kDefaultPaintFloat = 1;
constexpr int kDefaultEditFloat = 0;
constexpr int kMeterNeverSaved = -1;
constexpr int kMeterFloating = 1;

// The Meter bar lies this much over the toolbar's right end when it is
// first docked beside it.
constexpr int32_t kMeterOverlap = 4;

// The profile keys of one bar.
struct BAR_KEYS {
  const char* posX;
  const char* posY;
  const char* width;
  const char* height;
  const char* floats;
  const char* dock;
};
constexpr BAR_KEYS kPaintKeys{"Paint_BarPosX",  "Paint_BarPosY",  "Paint_BarWidth",
                              "Paint_BarHeight", "Paint_BarFloat", "Paint_BarDock"};
constexpr BAR_KEYS kEditKeys{"Edit_BarPosX", "Edit_BarPosY",  nullptr,
                             nullptr,        "Edit_BarFloat", "Edit_BarDock"};
constexpr const char* kMeterVisibleKey = "Meter_BarVisible";
constexpr const char* kMeterPosXKey = "Meter_BarPosX";
constexpr const char* kMeterPosYKey = "Meter_BarPosY";
constexpr const char* kMeterFloatKey = "Meter_BarFloat";
constexpr const char* kMeterDockKey = "Meter_BarDock";

// One of the window's two tool bars and the fields that remember its
// place; the Paint bar also keeps its floating size.
struct TOOL_BAR_PLACE {
  CKIVToolBar& bar;
  int& placed;
  int& shown;
  int& floats;
  int& dock;
  int32_t& x;
  int32_t& y;
  int32_t* width;   // null: the bar keeps its own size
  int32_t* height;
  const BAR_KEYS& keys;
};

// The bar's own visibility, whatever its frame's.
bool OwnVisible(const ui::Window& window) {
  return (window.style() & ui::ws::kVisible) != 0;
}

// The rectangle of every screen together.
ui::Rect VirtualScreen() {
  const std::vector<ui::ScreenArea> screens = ui::GetScreens();
  ui::Rect all = screens.empty() ? ui::Rect{0, 0, 0, 0} : screens.front().bounds;
  for (const ui::ScreenArea& s : screens) {
    all.left = std::min(all.left, s.bounds.left);
    all.top = std::min(all.top, s.bounds.top);
    all.right = std::max(all.right, s.bounds.right);
    all.bottom = std::max(all.bottom, s.bounds.bottom);
  }
  return all;
}

// A toolbar button whose arrow strip asks the frame for its drop-down menu
// (the toolbar notice of a drop-down button) while the rest of it runs its
// command as any button does. The arrow is drawn and measured as a menu
// button's; the button opens no menu of its own.
class DropDownButton : public CKIVToolbarMenuButton {
 public:
  void AttachToBar(ui::Window* bar) override {
    CKIVToolbarMenuButton::AttachToBar(bar);
    m_drawDownArrow = !m_menuMode;
  }

  bool OnClick(ui::Window* bar, bool delay) override {
    m_clickedOnArrow = false;
    if (delay || m_menuMode || bar == nullptr || !ui::IsWindow(bar)) return false;
    const gfx::Point point = bar->ScreenToClient(ui::GetCursorPos());
    if (!OnArrow(point)) return false;
    NotifyDropDown(bar);
    return true;
  }

 private:
  bool OnArrow(gfx::Point point) const {
    gfx::Size arrow = CKIVMenuImages::ImageSize();
    if (CKIVToolBar::IsLargeIcons()) arrow = {arrow.cx * 2, arrow.cy * 2};
    if (!m_rect.Contains(point)) return false;
    return m_horizontal ? point.x >= m_rect.right - arrow.cx - 2
                        : point.y >= m_rect.bottom - arrow.cy - 2;
  }

  // The notice goes to the frame the bar belongs to, also while it floats.
  void NotifyDropDown(ui::Window* bar) {
    auto* control = dynamic_cast<ui::ControlBar*>(bar);
    auto* frame = control != nullptr ? dynamic_cast<ui::Window*>(control->GetDockSite()) : nullptr;
    if (frame == nullptr || !ui::IsWindow(frame)) return;
    ui::ToolBarNotify notify;
    notify.header.from = bar;
    notify.header.idFrom = uintptr_t(bar->id());
    notify.header.code = ui::tbn::kDropDown;
    notify.item = int32_t(m_nCommand);
    notify.rect = m_rect;
    frame->Send(ui::msg::kNotify, ui::WPARAM(bar->id()), reinterpret_cast<ui::LPARAM>(&notify));
  }
};

// Gives the button of a command the drop-down arrow, keeping its image,
// text and style.
void MakeDropDown(CKIVToolBar& bar, uint32_t command) {
  const int index = bar.CommandToIndex(command);
  CKIVToolbarButton* old = bar.GetButton(index);
  if (old == nullptr) return;
  auto* button = new DropDownButton;
  button->CopyFrom(*old);
  if (bar.InsertButton(button, index) != index) {
    delete button;
    return;
  }
  bar.RemoveButton(index + 1);
}

// Makes one of the tool bars from its resource; a bar whose buttons cannot
// be loaded is not kept.
bool MakeToolBar(CKIVToolBar& bar, ui::Window* frame, uint32_t controlStyle, int id,
                 int32_t resource, const std::string& title) {
  if (!bar.CreateEx(frame, controlStyle, kBarStyle, kBarBorders, id)) return false;
  if (!bar.LoadFromResource(uint32_t(resource))) {
    bar.Destroy();
    return false;
  }
  bar.SetText(title);
  bar.EnableDocking(ui::cbrs::kAlignAny);
  return true;
}

void ReadPlace(TOOL_BAR_PLACE& p, ui::Point defaultPlace, int defaultFloat, int defaultDock) {
  const SettingsStore& profile = AppProfile();
  p.x = FGEDIT::ClampStoredX(profile.GetInt(kSection, p.keys.posX, defaultPlace.x));
  p.y = FGEDIT::ClampStoredY(profile.GetInt(kSection, p.keys.posY, defaultPlace.y));
  if (p.width != nullptr)
    *p.width = profile.GetInt(kSection, p.keys.width, kDefaultPaintWidth);
  if (p.height != nullptr)
    *p.height = profile.GetInt(kSection, p.keys.height, kDefaultPaintHeight);
  p.floats = profile.GetInt(kSection, p.keys.floats, defaultFloat);
  p.dock = profile.GetInt(kSection, p.keys.dock, defaultDock);
}

// Docks a bar on a dock bar at a rectangle (screen coordinates); a dock bar
// id the bar cannot use (a stored value from elsewhere) gives the first
// side it accepts.
void DockAt(ui::Window* frame, ui::ControlBar& bar, int dockBarId, const ui::Rect& screenRect) {
  if (!ui::DockControlBar(frame, &bar, dockBarId, &screenRect))
    ui::DockControlBar(frame, &bar, 0, &screenRect);
}

// The floating bar as wide as a stored floating frame; its buttons wrap to
// that width and the height follows from them.
void FloatAtWidth(ui::ControlBar& bar, int32_t frameWidth) {
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&bar);
  if (mini == nullptr) return;
  const int32_t frameEdges = mini->GetWindowRect().Width() - mini->GetClientRect().Width();
  // The width comes from the settings file: a frame no wider than its own
  // edges is no width at all, however far below zero it is.
  if (frameWidth <= frameEdges) return;
  bar.CalcDynamicLayout(frameWidth - frameEdges, ui::lm::kHorz | ui::lm::kCommit);
  mini->RecalcLayout();
}

// The first placement of a bar: floated at the stored screen point, or
// docked at the stored point of the frame's client area.
void PlaceOnce(ui::Window* frame, TOOL_BAR_PLACE& p) {
  if (p.floats != 0) {
    ui::FloatControlBar(frame, &p.bar, ui::Point{p.x, p.y}, ui::cbrs::kAlignTop);
    if (p.width != nullptr) FloatAtWidth(p.bar, *p.width);
    return;
  }
  const bool horizontal = (ui::AlignOfDockBarId(p.dock) & ui::cbrs::kOrientVert) == 0;
  const ui::Size size = p.bar.CalcFixedLayout(false, horizontal);
  const ui::Point at = frame->ClientToScreen(ui::Point{p.x, p.y});
  DockAt(frame, p.bar, p.dock, ui::Rect{at.x, at.y, at.x + size.cx, at.y + size.cy});
}

void ShowToolBar(ui::Window* frame, TOOL_BAR_PLACE p, bool show, bool toggleOnly) {
  if (!ui::IsWindow(frame) || !ui::IsWindow(&p.bar)) return;
  if (toggleOnly) {
    // Floating bars follow the window's activation; docked ones stay.
    if (!show) p.shown = OwnVisible(p.bar) ? 1 : 0;
    if (p.bar.IsFloating()) ui::ShowControlBar(frame, &p.bar, show && p.shown != 0, false);
    return;
  }
  if (show) {
    if (p.placed == 0) PlaceOnce(frame, p);
    p.placed = 1;
    ui::ShowControlBar(frame, &p.bar, true, false);
    p.shown = 1;
    return;
  }
  if (p.placed != 0) ui::ShowControlBar(frame, &p.bar, false, false);
  p.shown = 0;
}

void SavePlace(ui::Window* frame, TOOL_BAR_PLACE p) {
  // A bar this window never placed has no place of its own yet: what the
  // profile holds stays, rather than the spot of a bar that was never shown.
  if (!ui::IsWindow(&p.bar) || p.placed == 0) return;
  SettingsStore& profile = AppProfile();
  ui::Rect r;
  if (p.bar.IsFloating()) {
    ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&p.bar);
    r = mini != nullptr ? mini->GetWindowRect() : p.bar.GetWindowRect();
    p.floats = 1;
    if (p.width != nullptr) *p.width = r.Width();
    if (p.height != nullptr) *p.height = r.Height();
    if (p.keys.width != nullptr) profile.WriteInt(kSection, p.keys.width, r.Width());
    if (p.keys.height != nullptr) profile.WriteInt(kSection, p.keys.height, r.Height());
  } else {
    r = frame->ScreenToClient(p.bar.GetWindowRect());
    p.floats = 0;
    const int dock = ui::LastDockBarId(&p.bar);
    if (dock != 0) p.dock = dock;
    profile.WriteInt(kSection, p.keys.dock, p.dock);
  }
  profile.WriteInt(kSection, p.keys.floats, p.floats);
  p.x = r.left;
  p.y = r.top;
  profile.WriteInt(kSection, p.keys.posX, p.x);
  profile.WriteInt(kSection, p.keys.posY, p.y);
}

// The Meter bar: its template's contents at the height it is given (the
// toolbar's, so that it sits beside it as one strip).
class MeterBar : public ui::DialogBar {
 public:
  void SetDefaultHeight(int32_t height) { defaultHeight_ = height; }
  // Each field's picture goes into the static that carries its bitmap's
  // number; the bar keeps the bitmaps as long as it lives.
  void LoadPictures() {
    for (const int id : {meter_picture::kPoint, meter_picture::kOffset, meter_picture::kDistance,
                         meter_picture::kAngle}) {
      auto* picture = dynamic_cast<ui::Static*>(GetDlgItem(id));
      if (picture == nullptr) continue;
      pictures_.push_back(gfx::LoadResourceBitmap(id));
      picture->SetBitmap(pictures_.back().get());
    }
  }
  ui::Size CalcFixedLayout(bool stretch, bool horizontal) override {
    ui::Size size = DialogBar::CalcFixedLayout(stretch, horizontal);
    if (defaultHeight_ > 0) size.cy = defaultHeight_;
    return size;
  }

 private:
  int32_t defaultHeight_ = 0;
  std::vector<std::unique_ptr<gfx::Bitmap>> pictures_;
};

// The texts of the Meter bar's fields. Formats are written out per case so
// that each is checked against its arguments.
std::string PairText(const METERRECORD& r, int16_t showA, int16_t showB, int32_t a, int32_t b,
                     bool offset) {
  char text[64] = {};
  const bool hasA = (r.shown & showA) != 0;
  const bool hasB = (r.shown & showB) != 0;
  if (hasA && hasB)
    std::snprintf(text, sizeof text, "(%d,%d)", a, b);
  else if (hasA)
    std::snprintf(text, sizeof text, offset ? "(dx: %d)" : "(x: %d)", a);
  else if (hasB)
    std::snprintf(text, sizeof text, offset ? "(dy: %d)" : "(y: %d)", b);
  return text;
}

std::string NumberText(double value) {
  // Room for the longest double written with one decimal.
  char text[400] = {};
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A field takes a new text only when shown and different, and changes its
// enabled state only when that differs: a bar fed at every mouse move
// repaints what changed and nothing else.
void SetMeterField(ui::DialogBar& bar, int id, const std::string& text, bool shown) {
  ui::Window* field = bar.GetDlgItem(id);
  if (field == nullptr) return;
  if (shown && field->GetText() != text) field->SetText(text);
  if (field->IsEnabled() != shown) field->Enable(shown);
}

}  // namespace glyph_window_bars_detail

namespace gwbsd = glyph_window_bars_detail;

// ---------------------------------------------------------------------------
// The Paint and Edit bars

void FGEDIT::CreateToolBars() {
  const ui::Rect viewRect =
      ui::IsWindow(view()) ? view()->GetWindowRect() : ClientToScreen(GetClientRect());
  if (gwbsd::MakeToolBar(paintBar_, this, gwbsd::kPaintControlStyle, kPaintBarId, kPaintBarResource,
                        res::LoadText(kPaintTitleText))) {
    gwbsd::MakeDropDown(paintBar_, gwbsd::kBrushWidthButton);
    gwbsd::MakeDropDown(paintBar_, gwbsd::kStrokeButton);
    ui::ShowControlBar(this, &paintBar_, false, false);
    paintBarPlaced = paintBar_.IsFloating() ? 1 : 0;
  }
  gwbsd::TOOL_BAR_PLACE paint{paintBar_,      paintBarPlaced,  paintBarShown,
                             paintBarFloats, paintBarDock,    paintBarPosX,
                             paintBarPosY,   &paintBarWidth,  &paintBarHeight,
                             gwbsd::kPaintKeys};
  gwbsd::ReadPlace(paint, ui::Point{viewRect.left, viewRect.top}, gwbsd::kDefaultPaintFloat,
                  kLeftDockBar);

  if (gwbsd::MakeToolBar(editBar_, this, gwbsd::kEditControlStyle, kEditBarId, kEditBarResource,
                        gwbsd::kEditBarTitle)) {
    ui::ShowControlBar(this, &editBar_, false, false);
    editBarPlaced = editBar_.IsFloating() ? 1 : 0;
  }
  const ui::Rect client = GetClientRect();
  gwbsd::TOOL_BAR_PLACE edit{editBar_,      editBarPlaced, editBarShown, editBarFloats,
                            editBarDock,   editBarPosX,   editBarPosY,  nullptr,
                            nullptr,       gwbsd::kEditKeys};
  gwbsd::ReadPlace(edit, ui::Point{client.left, client.top}, gwbsd::kDefaultEditFloat, kTopDockBar);
}

void FGEDIT::ShowPaintBar(bool show, bool toggleOnly) {
  gwbsd::ShowToolBar(this,
                    {paintBar_, paintBarPlaced, paintBarShown, paintBarFloats, paintBarDock,
                     paintBarPosX, paintBarPosY, &paintBarWidth, &paintBarHeight, gwbsd::kPaintKeys},
                    show, toggleOnly);
}

void FGEDIT::ShowEditBar(bool show, bool toggleOnly) {
  gwbsd::ShowToolBar(this,
                    {editBar_, editBarPlaced, editBarShown, editBarFloats, editBarDock, editBarPosX,
                     editBarPosY, nullptr, nullptr, gwbsd::kEditKeys},
                    show, toggleOnly);
}

void FGEDIT::SaveBarPlacement() {
  if (!ui::IsWindow(this)) return;
  gwbsd::SavePlace(this, {paintBar_, paintBarPlaced, paintBarShown, paintBarFloats, paintBarDock,
                         paintBarPosX, paintBarPosY, &paintBarWidth, &paintBarHeight,
                         gwbsd::kPaintKeys});
  gwbsd::SavePlace(this, {editBar_, editBarPlaced, editBarShown, editBarFloats, editBarDock,
                         editBarPosX, editBarPosY, nullptr, nullptr, gwbsd::kEditKeys});
}

// A stored place may come from another arrangement of screens: it is kept
// where it is when some screen still covers its coordinate, and pulled to
// the nearest edge of all the screens together otherwise. Screens left of
// or above the primary one have negative coordinates, which are as good as
// any.
int32_t FGEDIT::ClampStoredX(int32_t x) {
  const ui::Rect all = gwbsd::VirtualScreen();
  return std::clamp(x, all.left, std::max(all.left, all.right));
}

int32_t FGEDIT::ClampStoredY(int32_t y) {
  const ui::Rect all = gwbsd::VirtualScreen();
  return std::clamp(y, all.top, std::max(all.top, all.bottom));
}

void FGEDIT::ShowToolBarDropDown(int barId, uint32_t command, int32_t menuId) {
  ui::ControlBar* found = GetControlBar(barId);
  ui::Window* buttons = nullptr;
  ui::Rect item;
  if (auto* bar = dynamic_cast<CKIVToolBar*>(found)) {
    const int index = bar->CommandToIndex(command);
    if (index < 0) return;
    bar->GetItemRect(index, &item);
    buttons = bar;
  } else if (auto* plainBar = dynamic_cast<ui::ToolBar*>(found)) {
    ui::ToolBarCtrl* control = plainBar->GetToolBarCtrl();
    if (control == nullptr) return;
    const int index = control->CommandToIndex(int(command));
    if (index < 0 || !control->GetItemRect(index, &item)) return;
    buttons = control;
  }
  if (buttons == nullptr || !ui::IsWindow(buttons)) return;
  const ui::Point at = buttons->ClientToScreen(ui::Point{item.left, item.bottom});
  ShowAppContextMenu(menuId, 0, at.x, at.y, -1, this);
}

// ---------------------------------------------------------------------------
// The Meter bar

void FGEDIT::ShowMeterBar(int visible) {
  if (meterBar_ == nullptr) meterBar_ = std::make_unique<gwbsd::MeterBar>();
  if (ui::IsWindow(meterBar_.get())) return;
  ui::DialogBar& bar = *meterBar_;
  RegisterGlyphWindowTemplates();
  if (!bar.Create(this, kMeterBarTemplate, ui::cbrs::kGripper | ui::cbrs::kBorder3D,
                  kMeterBarId)) {
    meterBar_.reset();
    return;
  }
  bar.SetText(res::LoadText(kMeterTitleText));
  if (auto* meter = dynamic_cast<gwbsd::MeterBar*>(&bar)) meter->LoadPictures();

  int32_t toolBarWidth = 0;
  if (toolBar != nullptr && ui::IsWindow(toolBar.get())) {
    const ui::Rect r = toolBar->GetWindowRect();
    if (auto* meter = dynamic_cast<gwbsd::MeterBar*>(&bar)) meter->SetDefaultHeight(r.Height());
    toolBarWidth = r.Width() - gwbsd::kMeterOverlap;
  }
  bar.EnableDocking(ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);

  const ui::Point origin = ClientToScreen(ui::Point{0, 0});
  const ui::Point defaultPoint{origin.x + toolBarWidth, origin.y};
  const ui::Size size = bar.CalcFixedLayout(false, true);

  const SettingsStore& profile = AppProfile();
  const int32_t x = ClampStoredX(profile.GetInt(gwbsd::kSection, gwbsd::kMeterPosXKey, defaultPoint.x));
  const int32_t y = ClampStoredY(profile.GetInt(gwbsd::kSection, gwbsd::kMeterPosYKey, defaultPoint.y));
  const int floats = profile.GetInt(gwbsd::kSection, gwbsd::kMeterFloatKey, gwbsd::kMeterNeverSaved);
  meterBarDock = profile.GetInt(gwbsd::kSection, gwbsd::kMeterDockKey, kTopDockBar);

  if (visible == 0) ui::ShowControlBar(this, &bar, false, false);
  if (floats == gwbsd::kMeterFloating) {
    ui::FloatControlBar(this, &bar, ui::Point{x, y}, ui::cbrs::kAlignTop);
  } else {
    const ui::Point at =
        floats == gwbsd::kMeterNeverSaved ? defaultPoint : ClientToScreen(ui::Point{x, y});
    gwbsd::DockAt(this, bar, meterBarDock, ui::Rect{at.x, at.y, at.x + size.cx, at.y + size.cy});
  }
  meterBarVisible = visible;
}

void FGEDIT::SaveMeterBar() {
  if (meterBar_ != nullptr && ui::IsWindow(meterBar_.get()) && ui::IsWindow(this)) {
    ui::DialogBar& bar = *meterBar_;
    SettingsStore& profile = AppProfile();
    ui::Rect r;
    if (bar.IsFloating()) {
      ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&bar);
      r = mini != nullptr ? mini->GetWindowRect() : bar.GetWindowRect();
      profile.WriteInt(gwbsd::kSection, gwbsd::kMeterFloatKey, 1);
    } else {
      r = ScreenToClient(bar.GetWindowRect());
      profile.WriteInt(gwbsd::kSection, gwbsd::kMeterFloatKey, 0);
      const int dock = ui::LastDockBarId(&bar);
      if (dock != 0) meterBarDock = dock;
      profile.WriteInt(gwbsd::kSection, gwbsd::kMeterDockKey, meterBarDock);
    }
    profile.WriteInt(gwbsd::kSection, gwbsd::kMeterPosXKey, r.left);
    profile.WriteInt(gwbsd::kSection, gwbsd::kMeterPosYKey, r.top);
    const int shown = active != 0 ? (gwbsd::OwnVisible(bar) ? 1 : 0) : meterBarVisible;
    profile.WriteInt(gwbsd::kSection, gwbsd::kMeterVisibleKey, shown);
  }
  meterBar_.reset();
}

void FGEDIT::OnShowCoordinates(const METERRECORD* record) {
  if (record == nullptr || meterBar_ == nullptr || !ui::IsWindow(meterBar_.get())) return;
  const METERRECORD& r = *record;
  ui::DialogBar& bar = *meterBar_;
  const bool point = (r.shown & (METERRECORD::kShowX | METERRECORD::kShowY)) != 0;
  const bool offset = (r.shown & (METERRECORD::kShowDx | METERRECORD::kShowDy)) != 0;
  const bool distance = (r.shown & METERRECORD::kShowDistance) != 0;
  const bool angle = (r.shown & METERRECORD::kShowAngle) != 0;
  gwbsd::SetMeterField(bar, kMeterPointField,
                      gwbsd::PairText(r, METERRECORD::kShowX, METERRECORD::kShowY, r.x, r.y, false),
                      point);
  gwbsd::SetMeterField(
      bar, kMeterOffsetField,
      gwbsd::PairText(r, METERRECORD::kShowDx, METERRECORD::kShowDy, r.dx, r.dy, true), offset);
  gwbsd::SetMeterField(bar, kMeterDistanceField, distance ? gwbsd::NumberText(r.distance) : "",
                      distance);
  gwbsd::SetMeterField(bar, kMeterAngleField, angle ? gwbsd::NumberText(r.angle) : "", angle);
}
