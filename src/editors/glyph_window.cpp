// The glyph window: the complete glyph window frame with its own toolbar and
// dialog bar, the marks window, its font's place in the registry, the
// answers to the main frame, activation with the floating bars following,
// and glyphs dropped on it. The Paint, Edit and Meter bars themselves are
// glyph_window_bars.cpp.
#include "editors/glyph_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_window_bar.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/resource_images.h"
#include "resources/accelerators.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace fgedit_detail {

constexpr const char* kToolBarCaption = "Glyph Window";
constexpr int32_t kToolBarBorder = 2;
constexpr const char* kProfileSection = "General";
constexpr const char* kMeterVisibleKey = "Meter_BarVisible";

// WMX_CONTEXTMENU kind through which a master is chosen.
constexpr int kMasterMenu = 3;
// WMX_DIALOGBARSET codes.
constexpr ui::WPARAM kSetOwner = DGEDIT::kSetOwner;
constexpr ui::WPARAM kEnableMasters = DGEDIT::kEnableMasters;
// WMX_REQUEST codes the window answers before the frame.
constexpr ui::WPARAM kRequestFocusView = 2006;
constexpr ui::WPARAM kRequestAutoHide = 2008;
constexpr ui::WPARAM kRequestShowMeter = 2010;
constexpr ui::WPARAM kRequestSaveBars = 2016;
// The property panel's kind for a node selection.
constexpr ui::WPARAM kNodeProperties = 17;
// WMX_SETCURRENTMASTER's wParam when the window tells the main frame.
constexpr ui::WPARAM kMasterFromWindow = 1;
// The undo kind of a component added by a drop.
constexpr ui::WPARAM kComponentChange = 3;
// Drag kinds: cells of a font window (a code) and glyphs (an index).
constexpr int kDragCells = 2;
constexpr int kDragGlyphs = 3;

// The marks window's place at the right end of the horizontal ruler.
constexpr int32_t kMarksWidth = 37;
constexpr int32_t kMarksTop = 2;
constexpr int32_t kMarksHeightLoss = 3;
constexpr ui::Rect kMarksFirstPlace{0, 0, 10, 8};

// The Edit bar counts as beside the toolbar when its left edge is within
// this many pixels left of the toolbar's right edge (docked bars of a row
// may overlap by that much, or touch).
constexpr int32_t kBesideOverlap = 2;

// The drop-down buttons of the bars and the menus they open.
struct DROP_DOWN_BINDING {
  int barId;
  uint32_t command;
  int32_t menuId;
};
constexpr DROP_DOWN_BINDING kDropDowns[] = {
    {FGEDIT::kPaintBarId, 40090, 441},
    {FGEDIT::kPaintBarId, 40014, 488},
    {FGEDIT::kHintBarId, 33375, 442},
};

// The strip's popup menu commands, which the window hands to the strip.
constexpr int32_t kStripCommands[] = {
    CGlyphsBar::kShowCaption,  CGlyphsBar::kCaptionName,  CGlyphsBar::kCaptionUnicode,
    CGlyphsBar::kCaptionIndex, CGlyphsBar::kCaptionWidth, CGlyphsBar::kCaptionDecimal,
    CGlyphsBar::kCaptionHex,   CGlyphsBar::kCaptionOctal, CGlyphsBar::kCaptionAnsi,
    CGlyphsBar::kShowMarks,    CGlyphsBar::kAddNote};

// The window's picture (the tab of the window shows it too).
const gfx::Icon* GlyphWindowIcon() {
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(FGEDIT::kIcon);
  return icon.get();
}

}  // namespace fgedit_detail

namespace fgd = fgedit_detail;

// The main frame finds the class by its name.
[[maybe_unused]] static const ui::RuntimeClass* const g_GlyphWindowClass = FGEDIT::Class();

// ---------------------------------------------------------------------------
// Messages
//
//   WM_CREATE              the frame's, then the bars, marks and edit tool
//   WM_CLOSE               the bars' places saved, the tools and the Meter
//                          bar gone, then the frame's close
//   WM_DESTROY             the main frame hears when the last window went
//   WM_SIZE                the frame's, then the marks placed
//   WM_SETFOCUS            the frame's, then the focus to the view
//   WM_NOTIFY TBN_DROPDOWN the drop-down menus of the Paint and hint bars
//   WMX_SHOWCOORDINATES    the Meter bar's fields
//   WMX_RESETBLEND         the view's blend back to master 0
//   WMX_SHOWPAINTBAR,
//   WMX_SHOWEDITBAR        the Paint and Edit bars shown, hidden, following
//   WMX_UPDATEPROPERTIES,
//   WMX_SYNCPROPERTYPAGE   on to the main frame
//   WMX_GETFONT            wParam 0: the font index; else the view's FONT*
//   WMX_GETGLYPH           the view's glyph index
//   WMX_GETVIEWSTATE       the view's current master
//   WMX_GETBLEND           the view's blend
//   WMX_GETLAYERMASK       the masters drawn beside the current one
//   WMX_GETWINDOWKIND      1971
//   WMX_SETFONT            attach to registry font wParam
//   WMX_GOTOGLYPH          show glyph index wParam
//   WMX_CLOSEFONT          font wParam closed: close (1) or renumber (0)
//   WMX_UPDATEFONT         font wParam (-1: any) changed as a whole
//   WMX_OPTIONSCHANGED     the frame's, then the zoom again
//   WMX_REQUEST            2006 focus, 2008 auto-hide, 2010 Meter bar,
//                          2016 save the bars; then the frame's
//   WMX_CLOSEWINDOW        destroy at once, saving nothing
//   WMX_DRAGQUERY          every drag is accepted
//   WMX_DRAGENTER          the window comes to the front
//   WMX_DRAGLEAVE          nothing
//   WMX_DROPSOURCE         the window the next drop comes from
//   WMX_DROP               a glyph or cell dropped

ui::LRESULT FGEDIT::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  CEditWnd* view = view_.get();
  switch (message) {
    case ui::msg::kCreate:
      return OnCreate();
    case ui::msg::kClose:
      OnClose();
      return 0;
    case ui::msg::kDestroy: {
      const ui::LRESULT result = CCompleteEditFrame::WindowProc(message, wParam, lParam);
      TellFrameIfLastDocument(this);
      return result;
    }
    case ui::msg::kSize: {
      const ui::LRESULT result = CCompleteEditFrame::WindowProc(message, wParam, lParam);
      OnSize();
      return result;
    }
    case ui::msg::kSetFocus: {
      const ui::LRESULT result = CCompleteEditFrame::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(view)) view->SetFocus();
      return result;
    }
    case ui::msg::kNotify: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header == nullptr || header->code != ui::tbn::kDropDown) break;
      const auto* notice = reinterpret_cast<const ui::ToolBarNotify*>(lParam);
      for (const fgd::DROP_DOWN_BINDING& binding : fgd::kDropDowns)
        if (header->idFrom == uintptr_t(binding.barId) &&
            uint32_t(notice->item) == binding.command) {
          ShowToolBarDropDown(binding.barId, binding.command, binding.menuId);
          return ui::tbddret::kDefault;
        }
      break;
    }
    case WMX_SHOWCOORDINATES:
      OnShowCoordinates(reinterpret_cast<const METERRECORD*>(lParam));
      return 0;
    case WMX_RESETBLEND:
      OnResetBlend(int32_t(wParam));
      return 0;
    case WMX_SHOWPAINTBAR:
      ShowPaintBar(wParam != 0, lParam != 0);
      return 0;
    case WMX_SHOWEDITBAR:
      ShowEditBar(wParam != 0, lParam != 0);
      return 0;
    case WMX_UPDATEPROPERTIES:
    case WMX_SYNCPROPERTYPAGE:
      return ui::SendToMainWindow(message, wParam, lParam);
    case WMX_GETFONT:
      if (wParam == 0) return ui::LRESULT(fontIndex);
      return reinterpret_cast<ui::LRESULT>(view != nullptr ? view->font : nullptr);
    case WMX_GETGLYPH:
      return view != nullptr ? ui::LRESULT(view->glyphIndex) : -1;
    case WMX_GETVIEWSTATE:
      return view != nullptr ? ui::LRESULT(view->context.master) : 0;
    case WMX_GETBLEND:
      return reinterpret_cast<ui::LRESULT>(view != nullptr ? &view->weights : nullptr);
    case WMX_GETLAYERMASK:
      return view != nullptr ? ui::LRESULT(view->context.shownMasters) : 0;
    case WMX_GETWINDOWKIND:
      return kGlyphWindowKind;
    case WMX_SETFONT:
      OnSetFont(int32_t(wParam));
      return 0;
    case WMX_GOTOGLYPH:
      OnGotoGlyph(int32_t(wParam));
      return 0;
    case WMX_CLOSEFONT:
      return OnCloseFont(int32_t(wParam));
    case WMX_UPDATEFONT:
      OnUpdateFont(int32_t(wParam));
      return 0;
    case WMX_OPTIONSCHANGED:
      CCompleteEditFrame::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(this)) ApplyZoom();
      return 0;
    case WMX_REQUEST:
      return OnRequest(wParam, lParam);
    case WMX_CLOSEWINDOW:
      // The window may go with its object: nothing of it is touched after.
      Destroy();
      return 0;
    case WMX_DRAGQUERY:
      return kAcceptDrag;
    case WMX_DRAGENTER:
      if (IsMinimized()) MDIRestore();
      if ((style() & ui::ws::kVisible) == 0) Show(ui::sw::kShow);
      MDIActivate();
      return 0;
    case WMX_DRAGLEAVE:
      return 0;
    case WMX_DROPSOURCE:
      dragSource = reinterpret_cast<ui::Window*>(lParam);
      return 0;
    case WMX_DROP:
      OnDrop(int(wParam), lParam);
      return 0;
    default:
      break;
  }
  return CCompleteEditFrame::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Life

FGEDIT::FGEDIT() {
  contextMenuId = kContextMenu;
  // The strip's popup menu commands are the frame's to handle, on the strip.
  for (const int32_t id : fgd::kStripCommands) {
    OnCommand(uint32_t(id), [this, id] { glyphsBar.OnBarCommand(id); });
    OnUpdateUI(uint32_t(id), [this, id](ui::CommandUI& ui) {
      bool enabled = false;
      bool checked = false;
      glyphsBar.UpdateBarCommand(id, &enabled, &checked);
      ui.Enable(enabled);
      ui.SetCheck(checked ? 1 : 0);
    });
  }
  BindGlyphCommands();
}

FGEDIT::~FGEDIT() {
  meterBar_.reset();
  // The bars and the marks are members: their windows go with the frame's
  // while the objects are whole.
  SetAutoDelete(false);
  if (ui::IsWindow(this)) Destroy();
}

const ui::RuntimeClass* FGEDIT::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("FGEDIT", CCompleteEditFrame::Class(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new FGEDIT); });
  return cls;
}
const ui::RuntimeClass* FGEDIT::GetRuntimeClass() const {
  return Class();
}

int FGEDIT::OnCreate() {
  Send(ui::msg::kSetIcon, ui::icon::kSmall, reinterpret_cast<ui::LPARAM>(fgd::GlyphWindowIcon()));
  Send(ui::msg::kSetIcon, ui::icon::kBig, reinterpret_cast<ui::LPARAM>(fgd::GlyphWindowIcon()));
  // The children draw themselves; the frame paints only around them.
  ModifyStyle(0, ui::ws::kClipChildren);
  // One copy of the window's keys serves every glyph window for the run.
  static const ui::AccelTable keys = ui::LoadAccelTable(kAccelerators);
  SetAccelerators(keys);
  if (CCompleteEditFrame::WindowProc(ui::msg::kCreate, 0, 0) == -1) return -1;

  // No master list until a font is attached.
  if (dialogBar != nullptr) dialogBar->Send(WMX_DIALOGBARSET, fgd::kEnableMasters, 0);

  ShowMeterBar(AppProfile().GetInt(fgd::kProfileSection, fgd::kMeterVisibleKey, 0));
  CreateToolBars();

  CMarksWnd::RegisterClass();
  // The marks are a picture only: a window without them still edits.
  if (marks.Create(CMarksWnd::kClassName, "", ui::ws::kChild | ui::ws::kVisible, 0,
                   fgd::kMarksFirstPlace, this, CMarksWnd::kControlId))
    OnSize();

  StartEditTool();
  return 0;
}

void FGEDIT::OnClose() {
  SaveBarPlacement();
  DeleteTools();
  SaveMeterBar();
  CCompleteEditFrame::WindowProc(ui::msg::kClose, 0, 0);
}

// The marks sit over the right end of the horizontal ruler, 2 pixels below
// its top and 1 above its bottom edge line.
void FGEDIT::OnSize() {
  if (!ui::IsWindow(&hRuler) || !ui::IsWindow(&marks)) return;
  const ui::Rect ruler = hRuler.GetRectInParent();
  marks.SetWindowPos(ui::kInsertTop, ruler.right - fgd::kMarksWidth, fgd::kMarksTop,
                     fgd::kMarksWidth, std::max(ruler.Height() - fgd::kMarksHeightLoss, 0),
                     ui::swp::kNoActivate);
}

// ---------------------------------------------------------------------------
// The bars on the frame's toolbar

int FGEDIT::CreateToolBar() {
  auto bar = std::make_unique<CKIVToolBar>();
  windowToolBar_ = bar.get();
  toolBar = std::move(bar);
  constexpr uint32_t kStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kGripper |
                              ui::cbrs::kAlignTop | ui::cbrs::kBorderBottom |
                              ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kSizeFixed;
  constexpr gfx::Rect kBorders{fgd::kToolBarBorder, fgd::kToolBarBorder, fgd::kToolBarBorder,
                               fgd::kToolBarBorder};
  if (!windowToolBar_->CreateEx(this, kiv_tbstyle::kFlat, kStyle, kBorders, kToolBarId) ||
      !windowToolBar_->LoadFromResource(uint32_t(kToolBarResource)))
    return 0;
  windowToolBar_->SetText(fgd::kToolBarCaption);
  windowToolBar_->EnableDocking(ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
  ui::DockControlBar(this, windowToolBar_);
  return 1;
}

int FGEDIT::CreateDialogBar() {
  auto bar = std::make_unique<DGEDIT>();
  DGEDIT* made = bar.get();
  dialogBar = std::move(bar);
  if (!made->CreateOn(windowToolBar_)) return 0;
  made->Send(WMX_DIALOGBARSET, fgd::kSetOwner,
             reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
  return 1;
}

DGEDIT* FGEDIT::glyphBar() const {
  return dynamic_cast<DGEDIT*>(dialogBar.get());
}

void FGEDIT::FillMasterCombo() {
  DGEDIT* bar = glyphBar();
  ui::ComboBox* list = bar != nullptr ? bar->masterList() : nullptr;
  if (!ui::IsWindow(list)) return;
  list->ResetContent();
  FONT* font = view_ != nullptr ? view_->font : nullptr;
  if (font == nullptr) return;

  const int32_t masters = FontMasters(*font);
  const ui::Rect toolRect =
      windowToolBar_ != nullptr ? windowToolBar_->GetWindowRect() : ui::Rect{};
  const ui::Rect editRect = ui::IsWindow(&editBar_) ? editBar_.GetWindowRect() : ui::Rect{};
  // Beside the toolbar: docked on the same dock bar, its left edge where
  // the toolbar ends.
  const bool editBeside = windowToolBar_ != nullptr && ui::IsWindow(windowToolBar_) &&
                          ui::IsWindow(&editBar_) && !editBar_.IsFloating() &&
                          !windowToolBar_->IsFloating() &&
                          editBar_.GetParent() == windowToolBar_->GetParent() &&
                          editRect.left >= toolRect.right - fgd::kBesideOverlap &&
                          editRect.left <= toolRect.right;
  const int32_t widthBefore = bar->GetWindowRect().Width();
  if (bar->ShowMasterSelector(masters > 1) && windowToolBar_ != nullptr &&
      ui::IsWindow(windowToolBar_)) {
    const int32_t shift = bar->GetWindowRect().Width() - widthBefore;
    // The bar's place on the toolbar follows its width at this layout.
    windowToolBar_->CalcFixedLayout(false, true);
    RecalcLayout(true);
    // A narrower bar would leave a gap before an Edit bar that stood right
    // beside the toolbar: it moves left with the toolbar's end.
    if (editBeside && shift < 0 && ui::IsWindow(&editBar_)) {
      ui::Rect moved = editRect;
      moved.left += shift;
      moved.right += shift;
      ui::DockControlBar(this, &editBar_, ui::LastDockBarId(&editBar_), &moved);
    }
  }

  if (!ui::IsWindow(list)) return;
  if (masters <= 1) {
    list->AddString(res::LoadTextOr(kSingleMasterText, ""));
    list->SetCurSel(0);
    list->Enable(false);
    return;
  }
  for (int32_t m = 0; m < masters; ++m) {
    const char* name = font->mm_space != nullptr ? font->mm_space->masters[m].name : "";
    list->AddString(std::string(name, strnlen(name, sizeof(MMMASTER::name))));
  }
  list->SetCurSel(0);
  list->Enable(true);
}

void FGEDIT::OnPopupMenu(int kind, ui::LPARAM data) {
  if (kind == fgd::kMasterMenu) {
    ChooseMaster(int32_t(data));
    return;
  }
  CCompleteEditFrame::OnPopupMenu(kind, data);
}

void FGEDIT::ChooseMaster(int32_t master) {
  CEditWnd* view = view_.get();
  // Only a master the font has: the view indexes its glyph's masters by it.
  if (view == nullptr || view->font == nullptr || master < 0 || master >= FontMasters(*view->font))
    return;
  view->context.master = master;
  if (ui::IsWindow(view)) view->Invalidate(nullptr, false);

  if (HasGlyph()) {
    const GLYPH* glyph = view->glyph;
    if (glyph->IsNodeSelection())
      ui::SendToMainWindow(WMX_UPDATEPROPERTIES, fgd::kNodeProperties,
                           ui::LPARAM(glyph->selectedElement));
    else
      Send(WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
  }

  DGEDIT* bar = glyphBar();
  ui::ComboBox* list = bar != nullptr ? bar->masterList() : nullptr;
  if (ui::IsWindow(list) && list->GetCurSel() != master) {
    list->SetCurSel(master);
    ui::SendToMainWindow(WMX_SETCURRENTMASTER, fgd::kMasterFromWindow, ui::LPARAM(master));
  }

  if (TOOL* tool = CurrentToolOf(view_.get())) tool->OnMasterChanged();
}

// ---------------------------------------------------------------------------
// The font and the glyph

void FGEDIT::OnSetFont(int32_t index) {
  fontIndex = -1;
  auto* font =
      reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(index), 0));
  // The index the window keeps is the one of the font it shows, whichever
  // font the main frame has current.
  if (font != nullptr) {
    fontIndex = index;
    glyphsBar.SetFont(font);
  }
  AttachFont(font);
  if (font != nullptr) FillMasterCombo();
}

// No glyph chosen (-1), or an index the font does not have: the window
// keeps the glyph it shows.
void FGEDIT::OnGotoGlyph(int32_t glyph) {
  const FONT* font = view_ != nullptr ? view_->font : nullptr;
  if (font == nullptr || glyph < 0 || glyph >= font->GlyphCount()) return;
  SetGlyph(glyph, true);
  UpdateTitle(GetGlyphCode());
  ApplyZoom();
}

ui::LRESULT FGEDIT::OnCloseFont(int32_t index) {
  if (!FollowClosedFont(index, &fontIndex)) return 0;
  if (CEditWnd* shown = view()) shown->MarkGlyphGone();
  DeleteTools();
  AttachFont(nullptr);
  fontIndex = -1;
  Post(WMX_CLOSEWINDOW);
  return 1;
}

void FGEDIT::OnUpdateFont(int32_t index) {
  if (view_ == nullptr) return;
  if (index == -1 || index == fontIndex) SetGlyph(view_->glyphIndex, true);
  if (index == fontIndex) {
    OnGlyphDataChanged(view_->font, view_->glyphIndex);
    glyphsBar.SetFont(view_->font);
  }
  view_->Invalidate(nullptr, true);
  UpdateTitle(GetGlyphCode());
}

void FGEDIT::OnResetBlend(int32_t index) {
  if (view_ == nullptr || view_->font == nullptr || index != fontIndex) return;
  view_->weights = WEIGHTVECTOR(FontMasters(*view_->font));
  FillMasterCombo();
  view_->Invalidate(nullptr, true);
}

ui::LRESULT FGEDIT::OnRequest(ui::WPARAM code, ui::LPARAM lParam) {
  switch (code) {
    case fgd::kRequestFocusView:
      if (ui::IsWindow(view_.get())) view_->SetFocus();
      break;
    case fgd::kRequestAutoHide:
      if (g_Options->ChartAutoHide != 0)
        Show(lParam == ui::LPARAM(fontIndex) ? ui::sw::kShow : ui::sw::kHide);
      break;
    case fgd::kRequestShowMeter:
      if (meterBar_ != nullptr && ui::IsWindow(meterBar_.get()))
        ui::ShowControlBar(this, meterBar_.get(), true, false);
      else
        ShowMeterBar(1);
      break;
    case fgd::kRequestSaveBars:
      SaveBarPlacement();
      SaveMeterBar();
      break;
    default:
      break;
  }
  return CCompleteEditFrame::WindowProc(WMX_REQUEST, code, lParam);
}

void FGEDIT::OnGlyphDataChanged(FONT* font, int32_t glyph) {
  CEditWnd* view = view_.get();
  if (!HasGlyph() || font != view->font) return;
  RefreshGlyphBarGlyph(glyph);
  if (glyph != -1 && glyph != view->glyphIndex) return;
  view->glyph->CompareWithMask();
  view->glyph->UpdateHintFlags();
  if (ui::IsWindow(&marks)) marks.Invalidate(nullptr, true);

  // Every tool of the stack, from the current one down, however deep the
  // stack is. The stack is taken first: a tool may change it during its
  // call, so each one is called only while it is still there.
  std::vector<TOOL*> stack;
  for (TOOL* t = CurrentToolOf(view); t != nullptr; t = t->previous) stack.push_back(t);
  for (TOOL* tool : stack)
    if (IsToolOnStack(view_.get(), tool)) tool->OnGlyphChanged();
}

void FGEDIT::RedrawMarks() {
  if (ui::IsWindow(&marks)) marks.Invalidate(nullptr, true);
}

// ---------------------------------------------------------------------------
// Activation

void FGEDIT::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                           ui::MDIChildWindow* deactivated) {
  // Only the framework's part (the window's tab follows); the frame's own
  // steps come below.
  CKIVMDIChildWnd::OnMDIActivate(active, activated, deactivated);
  const int a = active ? 1 : 0;

  if (CEditWnd* view = view_.get(); ui::IsWindow(view)) {
    if (view->quickPreview != 0) {
      view->quickPreview = 0;
      // The preview held the mouse while its key was down.
      if (ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
    }
    view->Invalidate(nullptr, true);
  }

  // The floating bars follow the activation.
  Send(WMX_SHOWEDITBAR, ui::WPARAM(a), 1);
  if (!ui::IsWindow(this)) return;
  Send(WMX_SHOWPAINTBAR, ui::WPARAM(a), 1);
  if (!ui::IsWindow(this)) return;
  if (TOOL* tool = CurrentToolOf(view_.get())) tool->Broadcast(a);
  if (windowToolBar_ != nullptr && ui::IsWindow(windowToolBar_) && windowToolBar_->IsFloating())
    ui::ShowControlBar(this, windowToolBar_, active, false);
  this->active = a;

  ui::DialogBar* meter =
      meterBar_ != nullptr && ui::IsWindow(meterBar_.get()) ? meterBar_.get() : nullptr;
  if (active) {
    if (meter != nullptr && meter->IsFloating())
      ui::ShowControlBar(this, meter, meterBarVisible != 0, false);
    ui::SendToMainWindow(WMX_CHILDACTIVATED, 0,
                         reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
    return;
  }
  if (meter != nullptr && meter->IsFloating()) {
    // The bar's own state: its floating frame may be hidden for other
    // reasons.
    meterBarVisible = (meter->style() & ui::ws::kVisible) != 0 ? 1 : 0;
    if (meterBarVisible != 0) ui::ShowControlBar(this, meter, false, false);
  }
  if (view_ != nullptr)
    Send(WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view_.get()));
  // The main frame hears when no glyph window is left active.
  if (activated == nullptr) ui::SendToMainWindow(WMX_CHILDACTIVATED, 1, 0);
}

// ---------------------------------------------------------------------------
// Dropping glyphs

void FGEDIT::OnDrop(int kind, ui::LPARAM data) {
  ui::Window* source = dragSource;
  dragSource = nullptr;
  CEditWnd* view = view_.get();
  if (view == nullptr) return;
  // Only a drop from a window that named itself just before, and whose
  // font the registry still has: anything else would re-attach the window
  // to a font it cannot know.
  if (!ui::IsWindow(source)) return;
  const auto sourceIndex = int32_t(source->Send(WMX_GETFONT, 0, 0));
  auto* font =
      reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(sourceIndex), 0));
  if (font == nullptr || !ui::IsWindow(this)) return;
  const bool ctrl = ui::GetKeyState(ui::vk::kControl) < 0;

  if (sourceIndex != fontIndex) {
    // A component cannot come from another font.
    if (ctrl) {
      ui::MessageBeep(ui::mb::kOk);
      return;
    }
    fontIndex = sourceIndex;
    AttachFont(font);
    glyphsBar.SetFont(font);
  }
  FONT* shown = view->font;
  if (shown == nullptr) return;

  int32_t dropped = -1;
  if (kind == fgd::kDragCells)
    dropped = shown->GlyphIndexAtCode(int32_t(data));
  else if (kind == fgd::kDragGlyphs)
    dropped = int32_t(data);
  else
    return;

  if (ctrl) {
    // Without a glyph of its own there is nothing to add a component to.
    if (!HasGlyph()) {
      ui::MessageBeep(ui::mb::kOk);
      return;
    }
    const ui::Point at = view->ScreenToClient(ui::GetCursorPos());
    const ui::WPARAM target = ui::WPARAM(intptr_t(view->glyphIndex));
    ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, target, fgd::kComponentChange);
    if (!HasGlyph()) return;
    if (dropped == view->glyphIndex ||
        view->glyph->AddComponentAtPoint(dropped, &shown->glyphs, &view->context,
                                         SPOINT::Wrap(at.x, at.y)) != 0) {
      ui::MessageBeep(ui::mb::kOk);
      return;
    }
    view->Invalidate(nullptr, true);
    ui::SendToMainWindow(WMX_GLYPHCHANGED, target, reinterpret_cast<ui::LPARAM>(view));
    return;
  }
  if (kind == fgd::kDragCells)
    SetGlyphByCode(int32_t(data));
  else
    OnGotoGlyph(dropped);
}
