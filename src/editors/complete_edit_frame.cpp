// The complete glyph window frame: the rulers and their corner box above
// and left of the view, the two scroll bars, the glyph strip along the
// bottom with the button that opens and closes it, the window's toolbar
// with its dialog bar, and the layout of all these around the view.
#include "editors/edit_frame.h"

#include <algorithm>
#include <vector>

#include "appkit/wmx_messages.h"
#include "framework/kiv_toolbar.h"
#include "model/font.h"
#include "model/program_options.h"
#include "platform/control_bar.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/resource_images.h"
#include "views/draw_resources.h"

namespace complete_edit_frame_detail {

// The shared pen of the line along the client area's bottom edge.
constexpr int kEdgePen = 25;
// The rulers are at least this thick.
constexpr int32_t kRulerMinimum = CCompleteEditFrame::kRulerMinimum;
// The dialog bar's code that selects an item of its zoom list.
constexpr ui::WPARAM kSelectZoomItem = 1;
// The separators beside the dialog bar's place in the toolbar.
constexpr int kSlotSeparatorWidth = 12;
// The control ids the bars of the frame are laid out over (the children
// of the layout below have ids in it too and simply take no strip).
constexpr uint32_t kLastBarId = 0xE8FF;

void Place(ui::DeferredPositions& moves, ui::Window* window, int32_t x, int32_t y, int32_t cx,
           int32_t cy) {
  if (!ui::IsWindow(window)) return;
  moves.Add(window, nullptr, x, y, std::max(cx, 0), std::max(cy, 0),
            ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

void ShowWindow(ui::Window& window, bool show) {
  if (ui::IsWindow(&window)) window.Show(show ? ui::sw::kShow : ui::sw::kHide);
}

// A separator of the toolbar at an index (none outside it) takes a width.
void SetSeparatorWidth(CKIVToolBar& bar, int index, int width) {
  if (index < 0 || index >= bar.GetCount()) return;
  CKIVToolbarButton* button = bar.GetButton(index);
  if (button != nullptr && button->IsSeparator()) button->m_iImage = width;
}

// The toolbar item the dialog bar sits on: as wide as the bar, drawn by
// nobody (the bar covers it), never saved or customised. Our toolbar drops
// a separator that follows another, so the place is an item of its own
// rather than a wide separator; it keeps the bar on it when the toolbar
// places its items again.
class DialogBarPlace : public CKIVToolbarButton {
 public:
  DialogBarPlace(CCompleteEditFrame* frame, int32_t width) : frame_(frame), width_(width) {}

  // As wide as the bar is now, so that a bar that narrows or widens (the
  // glyph window's, when its master part shows or hides) keeps its place
  // at the next layout; the width it had when placed while it has none.
  gfx::Size MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool horizontal) override {
    if (!horizontal) return sizeDefault;
    const ui::Window* bar = Bar();
    return gfx::Size{bar != nullptr ? bar->GetWindowRect().Width() : width_, sizeDefault.cy};
  }
  void Draw(gfx::DrawContext&, const gfx::Rect&, CKIVImageList*, bool, bool, bool, bool,
            bool) override {}
  bool OnClick(ui::Window*, bool) override { return true; }
  bool IsStorable() const override { return false; }
  bool IsCustomizable() const override { return false; }
  bool HasHotBorder() const override { return false; }
  void OnMoved() override {
    if (ui::Window* bar = Bar())
      bar->SetWindowPos(nullptr, m_rect.left, m_rect.top, 0, 0,
                        ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
  void OnShow(bool shown) override {
    if (ui::Window* bar = Bar()) bar->Show(shown ? ui::sw::kShow : ui::sw::kHide);
  }

 private:
  // Asked of the frame each time: the dialog bar goes before the toolbar.
  ui::Window* Bar() const {
    ui::Window* bar = frame_->dialogBar.get();
    return bar != nullptr && ui::IsWindow(bar) ? bar : nullptr;
  }
  CCompleteEditFrame* frame_;
  int32_t width_;
};

}  // namespace complete_edit_frame_detail

namespace cefd = complete_edit_frame_detail;

// ---------------------------------------------------------------------------
// Life

CCompleteEditFrame::CCompleteEditFrame() {
  glyphsBarShown = g_Options->GlyphsBarOpen != 0 ? 1 : 0;
  rulersShown = g_Options->EditRulers != 0 ? 1 : 0;
  closedIcon = gfx::LoadResourceIcon(kStripClosedIcon);
  openIcon = gfx::LoadResourceIcon(kStripOpenIcon);
  RegisterFrameCommands();
  RegisterRoutingCommands();
  NotifyToolChanged();
}

CCompleteEditFrame::~CCompleteEditFrame() {
  // The children are members: their windows go with the frame's while
  // the objects are whole.
  SetAutoDelete(false);
  if (ui::IsWindow(this)) Destroy();
}

const ui::RuntimeClass* CCompleteEditFrame::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CCompleteEditFrame", CEditFrame::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CCompleteEditFrame); });
  return cls;
}
const ui::RuntimeClass* CCompleteEditFrame::GetRuntimeClass() const {
  return Class();
}

void CCompleteEditFrame::RegisterFrameCommands() {
  OnCommand(kRulersCommand, [this] { ToggleRulers(); });
  OnUpdateUI(kRulersCommand, [this](ui::CommandUI& ui) {
    ui.Enable(true);
    ui.SetCheck(rulersShown != 0 ? 1 : 0);
  });
  OnCommand(kStripCommand, [this] { ToggleGlyphsBar(); });
  OnCommand(kStripFocusCommand, [this] { FocusGlyphsBar(); });
}

int CCompleteEditFrame::OnCreate() {
  if (OnCreateBase() == -1) return -1;

  // The window's new size: a square view of the mean of the client's width
  // and height, a little lower than wide, within the MDI client.
  const ui::Rect client = GetClientRect();
  const ui::Rect outer = GetWindowRect();
  const int32_t average = (client.Width() + client.Height()) / 2;
  int32_t width = average + (outer.Width() - client.Width());
  int32_t height =
      average - (client.Width() + client.Height()) / 20 + (outer.Height() - client.Height());
  if (ui::MDIFrameWindow* frame = GetMDIFrame();
      frame != nullptr && ui::IsWindow(frame->client())) {
    const ui::Rect room = frame->client()->GetClientRect();
    const ui::Rect place = GetRectInParent();
    width = std::min(width, room.right - place.left);
    height = std::min(height, room.bottom - place.top);
  }

  CEditWnd::RegisterClass();
  view_ = std::make_unique<WGEDIT>();
  view_->SetDeleteOnDestroy(false);
  if (!view_->ui::Window::Create(CEditWnd::kClassName, "",
                                 ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipSiblings, 0,
                                 ui::Rect{}, this, kViewId))
    return -1;
  view_->DragAcceptFiles(true);
  if (dialogBar != nullptr)
    dialogBar->Send(WMX_DIALOGBARSET, cefd::kSelectZoomItem, zoom_mode::k100Percent);

  RULER_BASE::RegisterClasses();
  constexpr uint32_t kChildStyle = ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipSiblings;
  if (!hRuler.Create(RULER_BASE::kHClassName, "", kChildStyle, 0, ui::Rect{}, this,
                     RULER_BASE::kHRulerId) ||
      !vRuler.Create(RULER_BASE::kVClassName, "", kChildStyle, 0, ui::Rect{}, this,
                     RULER_BASE::kVRulerId) ||
      !corner.Create(RULER_BASE::kCornerClassName, "", kChildStyle, 0, ui::Rect{}, this,
                     RULER_BASE::kCornerId))
    return -1;

  if (!hScroll.Create(ui::control_class::kScrollBar, "",
                      ui::ws::kChild | ui::ws::kVisible | ui::sbs::kHorz | ui::sbs::kTopAlign, 0,
                      ui::Rect{}, this, 0) ||
      !vScroll.Create(ui::control_class::kScrollBar, "",
                      ui::ws::kChild | ui::ws::kVisible | ui::sbs::kVert | ui::sbs::kRightAlign, 0,
                      ui::Rect{}, this, 0))
    return -1;

  glyphsBar.SetFrame(this);
  if (!glyphsBar.Create("", ui::Rect{}, this, ui::ws::kChild | ui::ws::kTabStop, kStripId))
    return -1;
  if (glyphsBarShown) glyphsBar.Show(ui::sw::kShow);

  if (!glyphsBarButton.Create(ui::control_class::kButton, "",
                              ui::ws::kChild | ui::ws::kVisible | ui::bs::kIcon, 0, ui::Rect{},
                              this, kStripButtonId))
    return -1;
  glyphsBarButton.SetIcon(glyphsBarShown ? openIcon.get() : closedIcon.get());

  SetWindowPos(nullptr, 0, 0, std::max(width, 0), std::max(height, 0),
               ui::swp::kNoActivate | ui::swp::kNoZOrder | ui::swp::kNoMove);
  return 0;
}

void CCompleteEditFrame::OnDestroyFrame() {
  dialogBar.reset();
}

// ---------------------------------------------------------------------------
// The base's operations

void CCompleteEditFrame::OnViewScrolled(int32_t dx, int32_t dy) {
  if (dx != 0 && ui::IsWindow(&hRuler)) hRuler.Invalidate();
  if (dy != 0 && ui::IsWindow(&vRuler)) vRuler.Invalidate();
}

// The strip shows the view's font: the title (and so this) follows every
// change of font or glyph, so the strip takes the font here.
void CCompleteEditFrame::ShowGlyphCode(int32_t code) {
  if (!ui::IsWindow(&glyphsBar)) return;
  FONT* font = view_ != nullptr ? view_->font : nullptr;
  if (glyphsBar.font() != font) glyphsBar.SetFont(font);
  if (code < 0 || code >= glyphsBar.count()) return;
  // A hidden strip only keeps the code; a shown one scrolls to it and
  // repaints.
  if (glyphsBarShown) glyphsBar.Invalidate();
  glyphsBar.SetCurrent(code);
}

void CCompleteEditFrame::RefreshGlyphBarGlyph(int32_t glyph) {
  if (glyphsBarShown && ui::IsWindow(&glyphsBar)) glyphsBar.RefreshGlyph(glyph);
}

void CCompleteEditFrame::StartZoomTool() {
  CEditFrame::StartZoomTool();
  if (dialogBar != nullptr)
    dialogBar->Send(WMX_DIALOGBARSET, cefd::kSelectZoomItem, zoom_mode::kCustom);
}

void CCompleteEditFrame::ApplyZoom() {
  CEditFrame::ApplyZoom();
  if (dialogBar != nullptr)
    dialogBar->Send(WMX_DIALOGBARSET, cefd::kSelectZoomItem, ui::LPARAM(zoomMode));
  for (RULER_BASE* ruler : {static_cast<RULER_BASE*>(&hRuler), static_cast<RULER_BASE*>(&vRuler)})
    if (ui::IsWindow(ruler)) {
      ruler->Invalidate();
      ruler->Update();
    }
}

int CCompleteEditFrame::CreateBars() {
  if (CreateToolBar() == 0) return 0;
  if (toolBar == nullptr) return 1;
  toolBar->CalcFixedLayout(false, true);
  if (CreateDialogBar() == 0) return 0;
  if (dialogBar == nullptr) return 1;

  // The dialog bar takes the place of the slot's button, with narrow
  // separators on either side.
  const int32_t barWidth = dialogBar->GetWindowRect().Width();
  const int slot = dialogBarSlot;
  if (slot < 0 || slot >= toolBar->GetCount()) return 1;
  if (slot > 0) cefd::SetSeparatorWidth(*toolBar, slot - 1, cefd::kSlotSeparatorWidth);
  if (slot < toolBar->GetCount() - 1)
    cefd::SetSeparatorWidth(*toolBar, slot + 1, cefd::kSlotSeparatorWidth);
  // The toolbar places its items again whenever their widths change, so
  // that the slot's rectangle is where it will stay.
  toolBar->CalcFixedLayout(false, true);
  gfx::Rect place;
  toolBar->GetItemRect(slot, &place);
  dialogBar->SetWindowPos(nullptr, place.left, place.top, 0, 0,
                          ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  // The place goes in first, so that the button's removal finds no two
  // separators meeting.
  if (toolBar->InsertButton(new cefd::DialogBarPlace(this, barWidth), slot) == slot)
    toolBar->RemoveButton(slot + 1);
  toolBar->CalcFixedLayout(false, true);
  return 1;
}

// ---------------------------------------------------------------------------
// The complete frame's own operations

int CCompleteEditFrame::CreateDialogBar() {
  return 0;
}

int CCompleteEditFrame::CreateToolBar() {
  return 0;
}

int CCompleteEditFrame::IsToolBarButtonChecked(uint32_t id) {
  if (toolBar == nullptr) return 0;
  const int index = toolBar->CommandToIndex(id);
  const CKIVToolbarButton* button = index >= 0 ? toolBar->GetButton(index) : nullptr;
  return button != nullptr && button->IsChecked() ? 1 : 0;
}

void CCompleteEditFrame::LayoutChildren(int sizeType, int32_t, int32_t) {
  if (sizeType == int(ui::sizekind::kMinimized) || view_ == nullptr || !ui::IsWindow(view_.get()))
    return;
  ui::Rect area;
  ui::RepositionBars(this, 0, cefd::kLastBarId, uint32_t(ui::idw::kPaneFirst), ui::repos::kQuery,
                     &area);
  const int32_t left = area.left;
  const int32_t top = area.top;
  const int32_t right = isMaximizedInClient() ? area.right - 1 : area.right;
  const int32_t bottom = area.bottom - 1;

  const int32_t cxa = ui::GetSystemMetric(ui::sm::kCxHScroll);
  const int32_t cya = ui::GetSystemMetric(ui::sm::kCyVScroll);
  const int32_t rw = rulersShown ? std::max(cxa, cefd::kRulerMinimum) : 0;
  const int32_t rh = rulersShown ? std::max(cya, cefd::kRulerMinimum) : 0;
  const int32_t bh = glyphsBar.cellHeight();
  const int32_t stripTop = glyphsBarShown ? bottom - bh : bottom;
  const int32_t w = right - left;
  const int32_t h = stripTop - top;

  ui::DeferredPositions moves;
  cefd::Place(moves, &hScroll, left + rw, stripTop - cya, w - rw - cxa + 1, cya);
  cefd::Place(moves, &vScroll, right - cxa, top + rh, cxa, h - rh - cya + 1);
  cefd::Place(moves, &corner, left, top, rw, rh);
  cefd::Place(moves, &hRuler, left + rw, top, w - rw + 1, rh);
  cefd::Place(moves, &vRuler, left, top + rh, rw, h - rh);
  cefd::Place(moves, view_.get(), left + rw, top + rh, w - rw - cxa, h - rh - cya);
  if (glyphsBarShown) cefd::Place(moves, &glyphsBar, left, bottom - bh, w, bh);
  cefd::Place(moves, &glyphsBarButton, right - cxa, stripTop - cya, cxa, cya);
  moves.Apply();

  if ((int16_t(w) != lastLayoutWidth || int16_t(h) != lastLayoutHeight) && customZoom == 0) {
    ApplyZoom();
  } else {
    hRuler.Invalidate();
    vRuler.Invalidate();
  }
  hScroll.Invalidate(nullptr, true);
  vScroll.Invalidate(nullptr, true);
  if (ui::IsWindow(&glyphsBar)) glyphsBar.Invalidate(nullptr, true);
  Invalidate(nullptr, true);
  lastLayoutWidth = int16_t(w);
  lastLayoutHeight = int16_t(h);
}

void CCompleteEditFrame::SelectElement(int kind, int32_t index) {
  if (view_ != nullptr) view_->SetCurrentElement(kind, index, 0);
}

void CCompleteEditFrame::SetZoomMode(int mode) {
  if (mode == zoom_mode::kCustom) {
    StartZoomTool();
    return;
  }
  zoomMode = mode;
  if (mode < 0)
    StartZoomTool();
  else if (mode < zoom_mode::kCount)
    SetZoom(zoom_mode::ValueOf(mode));
}

void CCompleteEditFrame::ToggleRulers() {
  rulersShown = rulersShown ? 0 : 1;
  g_Options->EditRulers = rulersShown;
  for (ui::Window* w : {static_cast<ui::Window*>(&hRuler), static_cast<ui::Window*>(&vRuler),
                        static_cast<ui::Window*>(&corner)})
    cefd::ShowWindow(*w, rulersShown != 0);
  RecalcLayout(true);
}

void CCompleteEditFrame::ToggleGlyphsBar() {
  glyphsBarShown = glyphsBarShown ? 0 : 1;
  g_Options->GlyphsBarOpen = glyphsBarShown;
  cefd::ShowWindow(glyphsBar, glyphsBarShown != 0);
  if (ui::IsWindow(&glyphsBarButton))
    glyphsBarButton.SetIcon(glyphsBarShown ? openIcon.get() : closedIcon.get());
  RecalcLayout(true);
  if (!ui::IsWindow(this)) return;
  if (glyphsBarShown) {
    if (ui::IsWindow(&glyphsBar) && glyphsBar.count() > 0)
      glyphsBar.SetCurrent(glyphsBar.current());
  } else {
    SetFocus();
  }
}

void CCompleteEditFrame::FocusGlyphsBar() {
  if (!ui::IsWindow(&glyphsBar)) return;
  if (glyphsBarShown) {
    if (ui::Window::GetFocus() == &glyphsBar)
      SetFocus();
    else
      glyphsBar.SetFocus();
    return;
  }
  glyphsBarShown = 1;
  g_Options->GlyphsBarOpen = 1;
  glyphsBar.Show(ui::sw::kShow);
  if (ui::IsWindow(&glyphsBarButton)) glyphsBarButton.SetIcon(openIcon.get());
  RecalcLayout(true);
  if (!ui::IsWindow(this) || !ui::IsWindow(&glyphsBar)) return;
  if (glyphsBar.count() > 0) glyphsBar.SetCurrent(glyphsBar.current());
  glyphsBar.SetFocus();
}

void CCompleteEditFrame::RecalcLayout(bool notify) {
  CEditFrame::RecalcLayout(notify);
  // A floating toolbar's frame has no close box: the window's toolbar
  // cannot be closed on its own.
  if (toolBar != nullptr && toolBar->IsFloating()) {
    if (ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(toolBar.get());
        mini != nullptr && ui::IsWindow(mini) && (mini->style() & ui::ws::kSysMenu) != 0) {
      mini->ModifyStyle(ui::ws::kSysMenu, 0);
      mini->SetWindowPos(nullptr, 0, 0, 0, 0,
                         ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoZOrder |
                             ui::swp::kNoActivate | ui::swp::kFrameChanged);
    }
  }
  LayoutChildren(0, 0, 0);
}

// A line along the bottom of the client area (and up its right edge when
// maximised, where the window has no frame of its own).
void CCompleteEditFrame::OnPaint() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  const gfx::Pen* pen = g_DrawResources != nullptr ? g_DrawResources->Pen(cefd::kEdgePen) : nullptr;
  if (dc != nullptr && pen != nullptr) {
    const ui::Rect r = GetClientRect();
    const gfx::Pen* before = dc->SelectPen(pen);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.right - 1, r.bottom - 1);
    if (isMaximizedInClient()) dc->LineTo(r.right - 1, r.top - 1);
    dc->SelectPen(before);
  }
  EndPaint(&info);
}
