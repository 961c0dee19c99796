#include "app/main_frame_glyph_window.h"

#include <algorithm>
#include <cstdint>

#include "appkit/wmx_messages.h"
#include "editors/tool.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "registry/font_registry.h"
#include "resources/resources.h"

// What the window answers itself (the frame answers the rest):
//   WM_CREATE              the frame's, the marks window, the edit tool
//   WM_CLOSE               every tool goes, then the frame's close
//   WM_DESTROY             the main frame hears when the last window goes
//   WM_SETFOCUS            the focus goes on to the view
//   WMX_GETWINDOWKIND      1971
//   WMX_GETFONT            wParam 0: the font index, else the view's font
//   WMX_GETGLYPH           the view's glyph index
//   WMX_GETVIEWSTATE       the view's master
//   WMX_GETBLEND           the view's blend
//   WMX_GETLAYERMASK       the masters drawn beside the current one
//   WMX_SETFONT            attach to registry font wParam
//   WMX_GOTOGLYPH          show glyph index wParam
//   WMX_UPDATEFONT         font wParam (-1: any) changed as a whole
//   WMX_CLOSEFONT          font wParam closed: close (1) or renumber (0)
//   WMX_CLOSEWINDOW        destroy at once
//   WMX_OPTIONSCHANGED     the frame's, then the zoom again
//   WMX_REQUEST 2006       the focus to the view, then the frame's
//   WMX_UPDATEPROPERTIES,
//   WMX_SYNCPROPERTYPAGE   on to the main frame
//   the strip's menu commands, handed to the strip

namespace glyph_window_detail {

// The strip's popup menu commands, which the window hands to the strip.
constexpr int32_t kStripCommands[] = {
    CGlyphsBar::kShowCaption,  CGlyphsBar::kCaptionName,  CGlyphsBar::kCaptionUnicode,
    CGlyphsBar::kCaptionIndex, CGlyphsBar::kCaptionWidth, CGlyphsBar::kCaptionDecimal,
    CGlyphsBar::kCaptionHex,   CGlyphsBar::kCaptionOctal, CGlyphsBar::kCaptionAnsi,
    CGlyphsBar::kShowMarks,    CGlyphsBar::kAddNote};

// The layer bits only the view keeps: the preference never stores them, so
// a style from the preferences leaves them as the view has them.
constexpr uint32_t kViewOnlyLayers = 0x01000000u | 0x800u | 0x200u;

// The marks window sits 2 pixels below the ruler's top and ends 1 pixel
// above its bottom edge line.
constexpr int32_t kMarksTop = 2;
constexpr int32_t kMarksHeightLoss = 3;

// The edit tool until it exists: a press drags a selection marquee, whose
// rectangle comes back as the view command that selects the nodes inside
// it (the base's handling).
class EditToolStandIn final : public TOOL {
 public:
  using TOOL::TOOL;
  void OnLButtonDown(uint32_t, int32_t x, int32_t y) override {
    const SPOINT corners[2] = {SPOINT::Wrap(x, y), SPOINT::Wrap(x, y)};
    TOOL_ARGS args;
    args.pressed = 1;
    args.corners = corners;
    PushTool(view, tool_class::kSelect, args);
  }
};

TOOL* MakeEditToolStandIn(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new EditToolStandIn(view, previous);
}

FONT* RegistryFont(int32_t index) {
  if (index < 0 || index >= g_FontRegistry.Count()) return nullptr;
  return g_FontRegistry.GetFont(index);
}

// Sets and clears bits through one of the frame's setters (on = 1 sets,
// anything else clears), so that what the setter does besides happens once
// per direction, and only when something changes.
template <class Setter>
void ApplyBits(uint32_t current, uint32_t wanted, Setter set) {
  if (const uint32_t on = wanted & ~current; on != 0) set(1, on);
  if (const uint32_t off = current & ~wanted; off != 0) set(0, off);
}

}  // namespace glyph_window_detail

namespace gwd = glyph_window_detail;

GlyphSummaryWindow::GlyphSummaryWindow(int32_t index) : index_(index) {
  contextMenuId = kContextMenu;
  RegisterStripCommands();
}

GlyphSummaryWindow* GlyphSummaryWindow::Open(ui::MDIFrameWindow* frame, int32_t index,
                                             bool maximized) {
  if (gwd::RegistryFont(index) == nullptr) return nullptr;
  auto* window = new GlyphSummaryWindow(index);
  const uint32_t style =
      ui::ws::kOverlappedWindow | ui::ws::kClipChildren | (maximized ? ui::ws::kMaximize : 0);
  if (!window->CreateChild(frame, res::LoadText(kTitleText), style)) {
    if (ui::IsWindow(window)) window->Destroy();
    delete window;
    return nullptr;
  }
  // From here on the window's end is the object's end.
  window->SetAutoDelete(true);
  return window;
}

bool GlyphSummaryWindow::RegisterEditToolStandIn() {
  if (ToolMaker(tool_class::kEdit) != nullptr) return false;
  RegisterToolMaker(tool_class::kEdit, gwd::MakeEditToolStandIn);
  return true;
}

int32_t GlyphSummaryWindow::glyph() const {
  return view() != nullptr ? view()->glyphIndex : -1;
}

void GlyphSummaryWindow::RegisterStripCommands() {
  for (const int32_t id : gwd::kStripCommands) {
    OnCommand(uint32_t(id), [this, id] { glyphsBar.OnBarCommand(id); });
    OnUpdateUI(uint32_t(id), [this, id](ui::CommandUI& ui) {
      bool enabled = false;
      bool checked = false;
      glyphsBar.UpdateBarCommand(id, &enabled, &checked);
      ui.Enable(enabled);
      ui.SetCheck(checked ? 1 : 0);
    });
  }
}

int GlyphSummaryWindow::OnCreateWindow(ui::WPARAM wParam, ui::LPARAM lParam) {
  if (CCompleteEditFrame::WindowProc(ui::msg::kCreate, wParam, lParam) == -1) return -1;
  // Placed by LayoutChildren once the rulers stand.
  CMarksWnd::RegisterClass();
  if (!marks_.Create(CMarksWnd::kClassName, "", ui::ws::kChild | ui::ws::kVisible, 0,
                     ui::Rect{0, 0, 10, 8}, this, CMarksWnd::kControlId))
    return -1;
  RegisterEditToolStandIn();
  StartEditTool();
  LayoutChildren(0, 0, 0);
  return 0;
}

void GlyphSummaryWindow::LayoutChildren(int sizeType, int32_t cx, int32_t cy) {
  CCompleteEditFrame::LayoutChildren(sizeType, cx, cy);
  if (!ui::IsWindow(&marks_) || !ui::IsWindow(&hRuler)) return;
  // The marks stand at the right end of the horizontal ruler, over it, and
  // go with the rulers.
  const ui::Rect ruler = hRuler.GetRectInParent();
  const int32_t height = ruler.Height() - gwd::kMarksHeightLoss;
  if (rulersShown == 0 || height <= 0 || ruler.Width() < kMarksWidth) {
    marks_.Show(ui::sw::kHide);
    return;
  }
  marks_.SetWindowPos(ui::kInsertTop, ruler.right - kMarksWidth, ruler.top + gwd::kMarksTop,
                      kMarksWidth, height, ui::swp::kNoActivate);
  marks_.Show(ui::sw::kShow);
}

void GlyphSummaryWindow::OnGlyphDataChanged(FONT* font, int32_t glyph) {
  // A new glyph may lengthen the font's codes: the strip reads the font
  // again and is drawn whole.
  if (font != nullptr && font == glyphsBar.font() && glyphsBar.count() != font->last_code + 1)
    glyphsBar.SetFont(font);
  if (!HasGlyph() || font != view()->font) return;
  if (glyph < 0) {
    if (ui::IsWindow(&glyphsBar)) glyphsBar.Invalidate();
  } else {
    RefreshGlyphBarGlyph(glyph);
  }
  if (glyph >= 0 && glyph != view()->glyphIndex) return;
  // The marks show the glyph's hint and mask state.
  view()->glyph->CompareWithMask();
  view()->glyph->UpdateHintFlags();
  RedrawMarks();
}

void GlyphSummaryWindow::RedrawMarks() {
  if (ui::IsWindow(&marks_)) marks_.Invalidate();
}

// ---------------------------------------------------------------------------
// What the main frame asks beyond messages.

void GlyphSummaryWindow::RequestProperties(int, intptr_t) {}
void GlyphSummaryWindow::EditComponentProperties() {}
void GlyphSummaryWindow::StartPrimitiveTool(int) {}

ui::Window* GlyphSummaryWindow::GlyphView() {
  return view();
}

GLYPH* GlyphSummaryWindow::ViewGlyph() {
  return view() != nullptr ? view()->glyph : nullptr;
}

int GlyphSummaryWindow::ToolKind() {
  if (view() == nullptr || view()->currentTool() == nullptr) return -1;
  return GetToolKind();
}

uint32_t GlyphSummaryWindow::ViewLayerFlags() {
  return view() != nullptr ? view()->context.flags : 0;
}

uint32_t GlyphSummaryWindow::ViewSnapFlags() {
  return view() != nullptr ? view()->context.snap : 0;
}

void GlyphSummaryWindow::SetViewPaintStyle(uint32_t flags) {
  if (view() == nullptr) return;
  const uint32_t current = view()->context.flags;
  const uint32_t wanted = (flags & ~gwd::kViewOnlyLayers) | (current & gwd::kViewOnlyLayers);
  gwd::ApplyBits(current, wanted, [this](int on, uint32_t bits) { SetLayerFlag(on, bits); });
}

void GlyphSummaryWindow::SetViewSnapStyle(uint32_t flags) {
  if (view() == nullptr) return;
  gwd::ApplyBits(view()->context.snap, flags & 0xFFFFu,
                 [this](int on, uint32_t bits) { SetSnapFlag(on, bits); });
}

void GlyphSummaryWindow::SetViewLockStyle(uint32_t flags) {
  if (view() == nullptr) return;
  gwd::ApplyBits(view()->lockFlags, flags & 0xFFFFu,
                 [this](int on, uint32_t bits) { SetLockFlag(on, bits); });
}

// The main frame beeps when these say false; the frame's own undo would
// beep as well, so it is asked only when there is something to take back.
bool GlyphSummaryWindow::Undo() {
  if (!CanUndo()) return false;
  OnUndo();
  return true;
}

bool GlyphSummaryWindow::Redo() {
  if (!CanRedo()) return false;
  OnRedo();
  return true;
}

void GlyphSummaryWindow::SetViewGridSteps(int x, int y) {
  if (view() == nullptr) return;
  constexpr int kLimit = INT16_MAX;
  view()->context.gridX = int16_t(std::clamp(x, -kLimit, kLimit));
  view()->context.gridY = int16_t(std::clamp(y, -kLimit, kLimit));
  view()->Invalidate();
}

// ---------------------------------------------------------------------------
// Messages.

void GlyphSummaryWindow::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                                       ui::MDIChildWindow* deactivated) {
  CKIVMDIChildWnd::OnMDIActivate(active, activated, deactivated);
  if (ui::IsWindow(view())) {
    view()->Invalidate();
    // The tool's floating panel shows only while its window is active.
    if (TOOL* tool = view()->currentTool()) tool->Broadcast(active ? 1 : 0);
  }
  // The main frame follows the active window's font, and hears when the
  // last window went.
  if (active)
    ui::SendToMainWindow(WMX_CHILDACTIVATED, 0, reinterpret_cast<ui::LPARAM>(this));
  else if (activated == nullptr)
    ui::SendToMainWindow(WMX_CHILDACTIVATED, 1, 0);
}

void GlyphSummaryWindow::OnSetFont(int32_t index) {
  // An index the registry does not hold leaves the window without a font.
  FONT* font = gwd::RegistryFont(index);
  index_ = font != nullptr ? index : -1;
  glyphsBar.SetFont(font);
  AttachFont(font);
}

void GlyphSummaryWindow::OnGotoGlyph(int32_t glyph) {
  // No glyph chosen where the window was asked for (-1), or an index the
  // font does not have: the window keeps the glyph it shows (the one at
  // "DefaultGlyph" after attaching).
  const FONT* font = view() != nullptr ? view()->font : nullptr;
  if (font == nullptr || glyph < 0 || glyph >= font->GlyphCount()) return;
  SetGlyph(glyph, true);
  UpdateTitle(GetGlyphCode());
  ApplyZoom();
}

void GlyphSummaryWindow::OnUpdateFont(int32_t index) {
  if (view() == nullptr) return;
  if (index == -1 || index == index_) SetGlyph(view()->glyphIndex, true);
  if (index == index_) {
    OnGlyphDataChanged(view()->font, view()->glyphIndex);
    glyphsBar.SetFont(view()->font);
  }
  view()->Invalidate();
  UpdateTitle(GetGlyphCode());
}

int GlyphSummaryWindow::OnCloseFont(int32_t index) {
  if (!FollowClosedFont(index, &index_)) return 0;
  DeleteTools();
  glyphsBar.SetFont(nullptr);
  AttachFont(nullptr);
  Post(WMX_CLOSEWINDOW);
  return 1;
}

ui::LRESULT GlyphSummaryWindow::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate:
      return OnCreateWindow(wParam, lParam);
    case ui::msg::kClose:
      DeleteTools();
      break;
    case ui::msg::kDestroy:
      TellFrameIfLastDocument(this);
      break;
    case ui::msg::kSetFocus: {
      const ui::LRESULT result = CCompleteEditFrame::WindowProc(message, wParam, lParam);
      if (view() != nullptr && ui::IsWindow(view())) view()->SetFocus();
      return result;
    }
    case WMX_GETWINDOWKIND:
      return kGlyphWindowKind;
    case WMX_GETFONT:
      if (wParam == 0) return ui::LRESULT(index_);
      return reinterpret_cast<ui::LRESULT>(view() != nullptr ? view()->font : nullptr);
    case WMX_GETGLYPH:
      return glyph();
    case WMX_GETVIEWSTATE:
      return view() != nullptr ? ui::LRESULT(view()->context.master) : 0;
    case WMX_GETBLEND:
      return reinterpret_cast<ui::LRESULT>(view() != nullptr ? &view()->weights : nullptr);
    case WMX_GETLAYERMASK:
      return view() != nullptr ? ui::LRESULT(view()->context.shownMasters) : 0;
    case WMX_SETFONT:
      OnSetFont(int32_t(wParam));
      return 0;
    case WMX_GOTOGLYPH:
      OnGotoGlyph(int32_t(wParam));
      return 0;
    case WMX_UPDATEFONT:
      OnUpdateFont(int32_t(wParam));
      return 0;
    case WMX_CLOSEFONT:
      return OnCloseFont(int32_t(wParam));
    case WMX_CLOSEWINDOW:
      Destroy();
      return 0;
    case WMX_OPTIONSCHANGED:
      CCompleteEditFrame::WindowProc(message, wParam, lParam);
      ApplyZoom();
      return 0;
    case WMX_REQUEST:
      if (wParam == ui::WPARAM(kRequestFocusBack) && view() != nullptr && ui::IsWindow(view()))
        view()->SetFocus();
      break;
    case WMX_UPDATEPROPERTIES:
    case WMX_SYNCPROPERTYPAGE:
      return ui::SendToMainWindow(message, wParam, lParam);
    default:
      break;
  }
  return CCompleteEditFrame::WindowProc(message, wParam, lParam);
}
