// The glyph window frame base's messages: the program's glyph and font
// notices, the current tool's floating panel, the commands and command
// states it hands to the current tool, the presses on the rulers and the
// corner box, and the steps to the previous and the next glyph.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/message_box.h"
#include "resources/resources.h"
#include "views/draw_resources.h"

namespace edit_frame_messages_detail {

// The visible-layer bits the handlers test or switch on.
constexpr uint32_t kHintsLayer = 0x10000;
constexpr uint32_t kGuidesLayer = 0x40000;
constexpr uint32_t kAuditLayer = 0x400000;
// GLYPH::HasContent bits: the glyph has horizontal or vertical links.
constexpr uint32_t kHasHLinks = 0x100;
constexpr uint32_t kHasVLinks = 0x200;
// The shared font every control of a tool panel shows its text in.
constexpr int kToolPanelFont = 2;
// What the corner box is told when its press starts nothing: let go.
constexpr ui::WPARAM kCornerReleased = 3;

// The command the frame's own WindowProc routes now: the route it starts
// reaches the frame's OnCmdMsg as well, which must not offer the same
// command to the tool a second time. A stack object per routing, so that
// nothing of the frame is written after a command that destroyed it.
struct OwnRouting {
  const CEditFrame* frame;
  uint32_t id;
  OwnRouting* outer;
};
OwnRouting* g_OwnRouting = nullptr;

// A position from a ruler, within the range the tools keep positions in.
int16_t ClampedPosition(int32_t v) {
  return int16_t(std::clamp(v, -TOOL::kClampLimit, TOOL::kClampLimit));
}

// The sending view of a glyph notice: only a live glyph view counts.
CEditWnd* SendingView(ui::LPARAM lParam) {
  auto* window = reinterpret_cast<ui::Window*>(lParam);
  return ui::IsWindow(window) ? dynamic_cast<CEditWnd*>(window) : nullptr;
}

// A notice about the view's glyph (or the whole font, -1) whose font slot
// no longer holds the view's glyph object: it was deleted elsewhere (another
// window undid the glyph's creation). The view and its painter let go of it
// before anything reads it; the reload that follows the notice takes the
// slot's glyph anyway.
void ForgetReplacedGlyph(CEditWnd* view, const FONT* font, int32_t glyph) {
  if (view == nullptr || view->glyph == nullptr || font == nullptr || font != view->font) return;
  if (glyph != -1 && glyph != view->glyphIndex) return;
  if (font->GetGlyph(view->glyphIndex) == view->glyph) return;
  view->glyph = nullptr;
  view->painter.glyph = nullptr;
}

// The two axes of the rulers, as HINTSET::Hints numbers them.
constexpr int kHorizontalAxis = 1;
constexpr int kVerticalAxis = 2;

// The ruler of the axis shows pressed until the tool its press started
// ends; without a tool it is let go at once.
void ReleaseRuler(CEditFrame& frame, int axis) {
  frame.Send(WMX_RULERUPDATE, axis == kHorizontalAxis ? 1 : 2);
}

// A press with Ctrl on a ruler: a new hint of the ruler's width at
// `position` on every master of the glyph (its hint set made when it has
// none), handed to the hint tool to drag into place.
void AddRulerHint(CEditFrame& frame, int axis, int32_t position) {
  CEditWnd* view = frame.view();
  GLYPH* glyph = view->glyph;
  const bool horizontal = axis == kHorizontalAxis;
  const int toolClass = horizontal ? tool_class::kHHint : tool_class::kVHint;
  // Without the tool that drags it into place (and takes its undo point)
  // the hint would be left where no one put it: nothing is made, and the
  // ruler lets go.
  if (ToolMaker(toolClass) == nullptr) {
    ReleaseRuler(frame, axis);
    return;
  }
  if (!frame.IsLayerShown(kHintsLayer)) frame.SetLayerFlag(1, kHintsLayer);
  if (glyph->hints == nullptr) glyph->hints = std::make_unique<HINTSET>(glyph->Masters());
  HINTSET* hints = glyph->hints.get();
  EXARRAY<SHINT>& list = hints->Hints(axis);
  const std::vector<SHINT> values(
      size_t(hints->masters),
      SHINT(ClampedPosition(position), int16_t(CEditFrame::kRulerHintWidth)));
  list.Append(values.data(), 1);
  if (glyph->HasContent(horizontal ? kHasHLinks : kHasVLinks)) hints->ClearReplaceTable();
  TOOL_ARGS args;
  args.elementIndex = list.Count() - 1;
  args.elementSet = hints;
  args.option1 = horizontal ? 1 : 0;
  args.option2 = 1;
  PushTool(view, toolClass, args);
}

// A press without Ctrl on a ruler: a new guide at `position` with the
// axis's last slant, in the font's guides (Shift) or the glyph's, handed to
// the guide tool. A slanted guide is moved so that it crosses the ruler's
// edge of the view where the cursor is.
void AddRulerGuide(CEditFrame& frame, int axis, int32_t position, bool fontGuide) {
  CEditWnd* view = frame.view();
  GLYPH* glyph = view->glyph;
  const bool horizontal = axis == kHorizontalAxis;
  const int toolClass = horizontal ? tool_class::kHGuideLine : tool_class::kVGuideLine;
  // As for a hint: no guide is made without the tool that places it.
  if (ToolMaker(toolClass) == nullptr) {
    ReleaseRuler(frame, axis);
    return;
  }
  if (!frame.IsLayerShown(kGuidesLayer)) frame.SetLayerFlag(1, kGuidesLayer);
  const int32_t slant = horizontal ? g_LastHGuideSlant : g_LastVGuideSlant;
  if (slant != 0) {
    const ui::Point cursor = view->ScreenToClient(ui::GetCursorPos());
    const int32_t along =
        horizontal ? view->mapping()->ToFontX(cursor.x) : view->mapping()->ToFontY(cursor.y);
    position -= SHINT(ClampedPosition(position), int16_t(slant)).GuideOffsetAt(along) - position;
  }
  GUIDESET* guides = nullptr;
  if (fontGuide) {
    FONT* font = view->font;
    if (font->guides == nullptr) font->guides = std::make_unique<GUIDESET>(FontMasters(*font));
    guides = font->guides.get();
  } else {
    if (glyph->guides == nullptr) glyph->guides = std::make_unique<GUIDESET>(glyph->Masters());
    guides = glyph->guides.get();
  }
  EXARRAY<SHINT>& list = horizontal ? guides->hguides : guides->vguides;
  const std::vector<SHINT> values(size_t(guides->masters),
                                  SHINT(ClampedPosition(position), int16_t(slant)));
  list.Append(values.data(), 1);
  TOOL_ARGS args;
  args.elementIndex = list.Count() - 1;
  args.elementSet = guides;
  args.option1 = 1;
  PushTool(view, toolClass, args);
}

// The code the previous or next glyph command goes to from `start`: the
// codes are stepped through, wrapping at either end, until one shows a glyph
// or the walk comes back to the start; -1 when it finds no other code. A
// start outside the codes never comes back, so the walk rounds them once at
// most.
int32_t SteppedCode(const FONT& font, int32_t start, bool next) {
  const int32_t last = font.last_code;
  if (last < 0) return -1;
  int32_t code = start;
  for (int32_t steps = 0; steps <= last; ++steps) {
    if (next)
      code = code >= last || code < 0 ? 0 : code + 1;
    else
      code = code <= 0 || code > last ? last : code - 1;
    if (code == start) return -1;
    if (font.GlyphIndexAtCode(code) >= 0) return code;
  }
  return -1;
}

}  // namespace edit_frame_messages_detail

namespace efm = edit_frame_messages_detail;

// ---------------------------------------------------------------------------
// Messages
//
//   WM_CREATE              the base's creation (docking, bars)
//   WM_GETMINMAXINFO       the smallest tracking size
//   WM_HSCROLL, WM_VSCROLL from the frame's scroll bars, or from the view's
//                          wheel (no control)
//   WM_MOUSEACTIVATE       the MDI child's, then the focus to the view
//   WM_DESTROY             the tool panel goes with the window
//   WM_COMMAND             tool commands to the tool only, others to the
//                          tool's frame-command handler first
//   WMX_GLYPHCHANGED       a glyph changed in some window
//   WMX_FONTGLYPHCHANGED   a glyph or the whole font changed
//   WMX_FONTREPLACED       the font gave way to another
//   WMX_GLYPHINFOCHANGED   a name or a code changed: the title
//   WMX_GLYPHMOVED         the shown glyph took another index
//   WMX_GLYPHSREMAPPED     glyphs renumbered (a GLYPH_REMAP record)
//   WMX_GLYPHDELETED       a glyph went
//   WMX_SHOWTOOLPANEL,
//   WMX_HIDETOOLPANEL,
//   WMX_SETTOOLPANELVISIBLE the current tool's floating panel

ui::LRESULT CEditFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::LRESULT result = 0;
  if (OnFrameMessage(message, wParam, lParam, &result)) return result;
  switch (message) {
    case ui::msg::kCreate:
      return OnCreateBase();
    case ui::msg::kGetMinMaxInfo:
      OnGetMinMaxInfo(lParam);
      return 0;
    case ui::msg::kHScroll:
      if (lParam == 0 || lParam == reinterpret_cast<ui::LPARAM>(&hScroll)) {
        OnHScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
        return 0;
      }
      break;
    case ui::msg::kVScroll:
      if (lParam == 0 || lParam == reinterpret_cast<ui::LPARAM>(&vScroll)) {
        OnVScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
        return 0;
      }
      break;
    case ui::msg::kMouseActivate: {
      const ui::LRESULT activated = CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(view_.get())) view_->SetFocus();
      return activated;
    }
    case ui::msg::kDestroy:
      // A floating panel is no child of the frame: it would outlive it.
      OnHideToolPanel();
      break;
    case ui::msg::kCommand: {
      if (RouteToolCommand(wParam, lParam)) return 1;
      efm::OwnRouting routing{this, ui::LowWord(wParam), efm::g_OwnRouting};
      efm::g_OwnRouting = &routing;
      const ui::LRESULT routed = CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
      efm::g_OwnRouting = routing.outer;
      return routed;
    }
    default:
      break;
  }
  return CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
}

bool CEditFrame::OnFrameMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                ui::LRESULT* result) {
  *result = 0;
  switch (message) {
    case WMX_GLYPHCHANGED:
      OnGlyphChanged(int32_t(wParam), efm::SendingView(lParam));
      return true;
    case WMX_FONTGLYPHCHANGED:
      OnFontGlyphChanged(int32_t(wParam), reinterpret_cast<FONT*>(lParam));
      return true;
    case WMX_FONTREPLACED:
      OnFontReplaced(reinterpret_cast<FONT*>(wParam), reinterpret_cast<FONT*>(lParam));
      return true;
    case WMX_GLYPHINFOCHANGED:
      OnGlyphInfoChanged(int32_t(wParam), reinterpret_cast<FONT*>(lParam));
      return true;
    case WMX_GLYPHMOVED:
      OnGlyphMoved(reinterpret_cast<const int32_t*>(wParam), reinterpret_cast<FONT*>(lParam));
      return true;
    case WMX_GLYPHSREMAPPED:
      OnGlyphsRemapped(reinterpret_cast<const GLYPH_REMAP*>(wParam),
                       reinterpret_cast<FONT*>(lParam));
      return true;
    case WMX_GLYPHDELETED:
      OnGlyphDeleted(int32_t(wParam), reinterpret_cast<FONT*>(lParam));
      return true;
    case WMX_SHOWTOOLPANEL:
      OnShowToolPanel(int32_t(ui::LowWord(wParam)), reinterpret_cast<const char*>(lParam));
      return true;
    case WMX_HIDETOOLPANEL:
      OnHideToolPanel();
      return true;
    case WMX_SETTOOLPANELVISIBLE:
      OnShowToolPanelBar(wParam != 0);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Glyph and font notices

void CEditFrame::OnGlyphChanged(int32_t glyph, CEditWnd* sender) {
  if (sender != nullptr) efm::ForgetReplacedGlyph(view_.get(), sender->font, glyph);
  if (sender != nullptr) OnGlyphDataChanged(sender->font, glyph);
  CEditWnd* own = view_.get();
  if (sender == nullptr || own == nullptr) return;
  // The own view's change is in the view already; only the audit findings
  // may need a refill.
  if (sender == own && !IsLayerShown(efm::kAuditLayer)) return;
  if (sender->font != own->font) return;
  if (glyph != own->glyphIndex && !(own->glyph != nullptr && own->glyph->HasComponent(glyph)))
    return;
  if (sender == own)
    RefreshAudit();
  else
    SetGlyph(own->glyphIndex, true);
  if (ui::IsWindow(view_.get())) view_->Invalidate();
}

void CEditFrame::OnFontGlyphChanged(int32_t glyph, FONT* font) {
  efm::ForgetReplacedGlyph(view_.get(), font, glyph);
  OnGlyphDataChanged(font, glyph);
  CEditWnd* own = view_.get();
  if (own == nullptr || font == nullptr || font != own->font) return;
  if (glyph != -1 && glyph != own->glyphIndex &&
      !(own->glyph != nullptr && own->glyph->HasComponent(glyph)))
    return;
  SetGlyph(own->glyphIndex, true);
  if (ui::IsWindow(view_.get())) view_->Invalidate();
  UpdateTitle(GetGlyphCode());
}

void CEditFrame::OnFontReplaced(FONT* oldFont, FONT* newFont) {
  if (view_ == nullptr) return;
  if (view_->font == nullptr || oldFont == nullptr || oldFont == view_->font) AttachFont(newFont);
}

void CEditFrame::OnGlyphInfoChanged(int32_t glyph, FONT* font) {
  if (!HasGlyph() || font != view_->font) return;
  if (glyph == -1 || glyph == view_->glyphIndex) UpdateTitle(GetGlyphCode());
}

void CEditFrame::OnGlyphMoved(const int32_t* oldAndNew, FONT* font) {
  if (oldAndNew == nullptr || view_ == nullptr || font == nullptr || font != view_->font) return;
  if (view_->glyphIndex != oldAndNew[0]) return;
  view_->glyphIndex = oldAndNew[1];
  UpdateTitle(GetGlyphCode());
}

void CEditFrame::OnGlyphsRemapped(const GLYPH_REMAP* remap, FONT* font) {
  if (view_ == nullptr || font == nullptr || font != view_->font) return;
  const int32_t shown = view_->glyphIndex;
  if (shown < 0) return;
  // A table too short to name the shown glyph says nothing of where it went:
  // the window closes as for a dropped glyph rather than read past the end.
  const bool named = remap != nullptr && remap->table != nullptr && shown < remap->count;
  if (!named || remap->table[shown] < 0) {
    // The frame may be deleted with its window: nothing after this.
    Destroy();
    return;
  }
  view_->glyphIndex = remap->table[shown];
}

void CEditFrame::OnGlyphDeleted(int32_t glyph, FONT* font) {
  if (view_ == nullptr || font == nullptr || font != view_->font) return;
  if (glyph == -1 || glyph == view_->glyphIndex) {
    view_->MarkGlyphGone();
    Destroy();
    return;
  }
  if (glyph >= 0 && glyph < view_->glyphIndex) --view_->glyphIndex;
}

// ---------------------------------------------------------------------------
// The tool panel

void CEditFrame::OnShowToolPanel(int32_t templateId, const char* caption) {
  OnHideToolPanel();
  auto panel = std::make_unique<ui::DialogBar>();
  if (!panel->Create(this, templateId & 0xFFFF, ui::cbrs::kAlignTop, kToolPanelId)) return;
  toolPanel = std::move(panel);
  toolPanel->SetText(caption != nullptr ? caption : res::LoadText(kToolTitleText));
  if (g_DrawResources != nullptr)
    if (const gfx::Font* font = g_DrawResources->Font(efm::kToolPanelFont))
      toolPanel->SendToDescendants(ui::msg::kSetFont, reinterpret_cast<ui::WPARAM>(font), 1);
  // The panel only floats.
  toolPanel->EnableDocking(0);

  ui::Point at;
  if (ui::IsWindow(view_.get())) {
    const ui::Rect viewRect = view_->GetWindowRect();
    at = ui::Point{viewRect.left, viewRect.top};
  }
  if (panelOffsetX != kNoOffset && panelOffsetY != kNoOffset) {
    at.x += panelOffsetX;
    at.y += panelOffsetY;
  }
  at.x = std::max(at.x, 0);
  at.y = std::max(at.y, 0);
  const ui::Size size = toolPanel->CalcFixedLayout(false, true);
  at.x = std::min(at.x, ui::GetSystemMetric(ui::sm::kCxFullScreen) - size.cx);
  at.y = std::min(at.y, ui::GetSystemMetric(ui::sm::kCyFullScreen) - size.cy);
  ui::FloatControlBar(this, toolPanel.get(), at, ui::cbrs::kAlignTop);
  if (ui::IsWindow(view_.get())) view_->SetFocus();
}

void CEditFrame::OnHideToolPanel() {
  if (toolPanel == nullptr) return;
  // Taken out of the member first: destroying it may call back here.
  std::unique_ptr<ui::DialogBar> panel = std::move(toolPanel);
  ui::MiniDockFrameWindow* floating = nullptr;
  if (ui::IsWindow(panel.get())) {
    floating = ui::FloatingFrameOf(panel.get());
    if (ui::IsWindow(view_.get())) {
      const ui::Window* outer = floating != nullptr ? static_cast<ui::Window*>(floating)
                                                    : static_cast<ui::Window*>(panel.get());
      const ui::Rect panelRect = outer->GetWindowRect();
      const ui::Rect viewRect = view_->GetWindowRect();
      panelOffsetX = panelRect.left - viewRect.left;
      panelOffsetY = panelRect.top - viewRect.top;
    }
  }
  panel.reset();
  // The emptied floating frame goes now rather than at the next idle pass.
  if (floating != nullptr && ui::IsWindow(floating) && floating->dockBar()->FirstBar() == nullptr)
    floating->DestroyWhenEmpty();
}

void CEditFrame::OnShowToolPanelBar(bool show) {
  if (toolPanel != nullptr) ui::ShowControlBar(this, toolPanel.get(), show, true);
}

// ---------------------------------------------------------------------------
// Commands and their states, handed to the current tool

bool CEditFrame::RouteToolCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  const uint32_t id = ui::LowWord(wParam);
  TOOL* tool = CurrentToolOf(view_.get());
  if (id >= kFirstToolCommand && id <= kLastToolCommand) {
    // Only the tool takes these; without one they are swallowed. The tool
    // may end itself while handling its command: nothing touches it after.
    if (tool != nullptr) tool->OnCommand(id, ui::HighWord(uintptr_t(lParam)));
    return true;
  }
  if (tool == nullptr) return false;
  return tool->OnFrameCommand(wParam, ui::HighWord(wParam), lParam) != 0;
}

bool CEditFrame::OnCmdMsg(uint32_t id, uint16_t code) {
  // Commands reach the frame through the main frame's route too (menus,
  // accelerators, the tools' context menus): the tool is asked first there
  // as well, unless the frame's own WindowProc asked it already.
  bool askedAlready = false;
  for (const efm::OwnRouting* r = efm::g_OwnRouting; r != nullptr; r = r->outer)
    if (r->frame == this && r->id == id) askedAlready = true;
  if (!askedAlready && RouteToolCommand(ui::MakeWParam(uint16_t(id), code), 0)) return true;
  return CKIVMDIChildWnd::OnCmdMsg(id, code);
}

bool CEditFrame::OnUpdateCmdMsg(ui::CommandUI* ui) {
  if (ui == nullptr || ui->id < kFirstToolCommand || ui->id > kLastPopupUpdate)
    return CKIVMDIChildWnd::OnUpdateCmdMsg(ui);
  TOOL* tool = CurrentToolOf(view_.get());
  if (tool == nullptr) {
    ui->Enable(false);
    return true;
  }
  int enable = 0;
  int check = 0;
  if (ui->id <= kLastToolUpdate)
    tool->OnUpdateToolCommand(ui->id, &enable, &check);
  else
    tool->OnUpdatePopupCommand(ui->id, &enable, &check);
  ui->Enable(enable != 0);
  ui->SetCheck(check);
  return true;
}

bool CEditFrame::UpdateCommandFromTool(ui::CommandUI& ui) {
  TOOL* tool = CurrentToolOf(view_.get());
  if (tool == nullptr) return false;
  int enable = 0;
  int check = 0;
  if (tool->OnUpdateFrameCommand(ui.id & 0xFFFF, &enable, &check) == 0) return false;
  ui.Enable(enable != 0);
  ui.SetCheck(check);
  return true;
}

void CEditFrame::ShowToolContextMenu() {
  if (TOOL* tool = CurrentToolOf(view_.get())) tool->ShowContextMenuAtCursor();
}

void CEditFrame::Nudge(int32_t dx, int32_t dy) {
  if (TOOL* tool = CurrentToolOf(view_.get())) tool->Nudge(dx, dy, 0);
}

// ---------------------------------------------------------------------------
// Presses on the rulers and the corner box

void CEditFrame::OnHRulerButtonDown(uint32_t flags) {
  if (!HasGlyph()) return;
  // The hint starts just above the view's top edge, the guide on it.
  const int32_t top = view_->mapping()->ToFontY(0);
  if ((flags & ui::mk::kControl) != 0)
    efm::AddRulerHint(*this, efm::kHorizontalAxis, top - kRulerHintWidth);
  else
    efm::AddRulerGuide(*this, efm::kHorizontalAxis, top, (flags & ui::mk::kShift) != 0);
}

void CEditFrame::OnVRulerButtonDown(uint32_t flags) {
  if (!HasGlyph()) return;
  const int32_t left = view_->mapping()->ToFontX(0);
  if ((flags & ui::mk::kControl) != 0)
    efm::AddRulerHint(*this, efm::kVerticalAxis, left);
  else
    efm::AddRulerGuide(*this, efm::kVerticalAxis, left, (flags & ui::mk::kShift) != 0);
}

void CEditFrame::OnCornerButtonDown() {
  if (!HasGlyph()) return;
  if (!IsLayerShown(efm::kGuidesLayer)) {
    ui::MessageBeep(ui::mb::kIconError);
    Send(WMX_RULERUPDATE, efm::kCornerReleased);
    return;
  }
  TOOL_ARGS args;
  args.elementSet = view_->glyph->guides.get();
  // The corner stays pressed while the tool runs; without one it lets go.
  if (PushTool(view_.get(), tool_class::kTwoGuide, args) == nullptr)
    Send(WMX_RULERUPDATE, efm::kCornerReleased);
}

// ---------------------------------------------------------------------------
// Previous and next glyph

int32_t CEditFrame::StripCode() const {
  return GetGlyphCode();
}

void CEditFrame::PrevGlyph() {
  if (view_ == nullptr || view_->font == nullptr) return;
  if (ui::IsWindow(&view_->placeEdit) && view_->placeEdit.IsVisible()) return;
  const int32_t code = efm::SteppedCode(*view_->font, StripCode(), false);
  if (code >= 0) SetGlyphByCode(code);
}

void CEditFrame::NextGlyph() {
  if (view_ == nullptr || view_->font == nullptr) return;
  if (ui::IsWindow(&view_->placeEdit) && view_->placeEdit.IsVisible()) return;
  const int32_t code = efm::SteppedCode(*view_->font, StripCode(), true);
  if (code >= 0) SetGlyphByCode(code);
}

bool CEditFrame::CanStepGlyph(bool next) const {
  if (!HasGlyph()) return false;
  const FONT* font = view_->font;
  const int32_t g = view_->glyphIndex;
  return (next ? font->NextGlyphInChart(g, FONT::kSkipEmpty, nullptr)
               : font->PrevGlyphInChart(g, FONT::kSkipEmpty, nullptr)) >= 0;
}
