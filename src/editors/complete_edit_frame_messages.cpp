// The complete glyph window frame's messages: the notices that concern its
// glyph strip, rulers and scroll bars, the panels' requests, the context
// menus with the system macros of their event, the macro commands, the
// previous and next glyph commands and the coordinate panes of the status
// bar.
#include <cstdint>
#include <cstdio>
#include <string>

#include "appkit/context_menu.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/dialog_bar.h"
#include "platform/menu.h"

namespace complete_edit_frame_messages_detail {

// The status bar's coordinate panes.
constexpr uint32_t kXPane = 35002;
constexpr uint32_t kYPane = 35003;
// TOOL::ShowCoordinates flags.
constexpr int kXValid = 1;
constexpr int kYValid = 2;
constexpr int kXText = 4;
constexpr int kYText = 8;
constexpr const char* kXFormat = "X: %i";
constexpr const char* kYFormat = "Y: %i";

// WMX_CONTEXTMENU kinds this frame opens.
constexpr int kZoomMenu = 1;
constexpr int kContextMenu = 2;
// WMX_CONTEXTMENU kind through which the glyph window chooses a master.
constexpr ui::WPARAM kMasterMenu = 3;
// WMX_RULERUPDATE codes.
constexpr ui::WPARAM kHRulerReleased = 1;
constexpr ui::WPARAM kVRulerReleased = 2;
constexpr ui::WPARAM kCornerReleased = 3;
constexpr ui::WPARAM kBothRulers = 4;
constexpr ui::WPARAM kHRulerOnly = 5;
constexpr ui::WPARAM kVRulerOnly = 6;
// WMX_QUERY codes.
constexpr ui::WPARAM kQueryHasGlyph = 3;
constexpr ui::WPARAM kQueryHasGlyphToo = 4;
constexpr ui::WPARAM kQueryToolPanel = 8;
// WMX_REQUEST codes.
constexpr ui::WPARAM kRequestBitmapTool = 2003;
constexpr ui::WPARAM kRequestZoomItem = 2007;
// WMX_DIALOGBARSET code that selects an item of the zoom list.
constexpr ui::WPARAM kSelectZoomItem = 1;
// The box of the view's client area, in its bottom-right corner, where the
// glyph's mark shows.
constexpr int32_t kMarkBox = 11;

// The context menus that list system macros: the menu resource, its
// submenu (-1: any) and the macro event.
struct MACRO_BASE_ENTRY {
  int32_t menuId;
  int position;
  int base;
};
constexpr MACRO_BASE_ENTRY kMacroBases[] = {
    {417, -1, kMacroEventGlyph},  {153, 0, kMacroEventNode}, {153, 2, kMacroEventSelection},
    {153, 3, kMacroEventGuide},   {153, 4, kMacroEventHint}, {271, -1, kMacroEventComponent},
    {272, -1, kMacroEventBitmap}, {319, 0, kMacroEventTTH},
};

// The pane text of a coordinate: the value when the tool gave one, else
// the tool's own text.
std::string PaneText(const char* format, int32_t value, bool valid, const std::string& text) {
  if (!valid) return text;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, int(value));
  return buffer;
}

// A coordinate pane (x or y) from the current tool's answer: disabled
// without a tool or when the tool gives the axis neither a value nor a text.
void UpdateCoordinatePane(const CEditWnd* view, ui::CommandUI& ui, bool xAxis) {
  TOOL* tool = CurrentToolOf(view);
  int32_t x = 0;
  int32_t y = 0;
  std::string xText;
  std::string yText;
  const int flags = tool != nullptr ? tool->ShowCoordinates(&x, &y, &xText, &yText) : 0;
  const int valid = xAxis ? kXValid : kYValid;
  const int given = xAxis ? kXText : kYText;
  if ((flags & (valid | given)) == 0) {
    ui.Enable(false);
    return;
  }
  ui.Enable(true);
  ui.SetText(PaneText(xAxis ? kXFormat : kYFormat, xAxis ? x : y, (flags & valid) != 0,
                      xAxis ? xText : yText));
}

// WMX_RULERUPDATE: a ruler or the corner box lets go of its press, or the
// rulers (and, as the user wants, the scroll bars) follow a scroll of the
// view.
void RulerUpdate(CCompleteEditFrame& frame, ui::WPARAM code) {
  const bool follow = g_Options->EditFollowScroll != 0;
  auto release = [](RULER_BASE& element) {
    element.pressed = 0;
    if (ui::IsWindow(&element)) element.Invalidate();
  };
  auto repaint = [](RULER_BASE& element) {
    if (ui::IsWindow(&element)) element.Invalidate();
  };
  switch (code) {
    case kHRulerReleased:
      release(frame.hRuler);
      break;
    case kVRulerReleased:
      release(frame.vRuler);
      break;
    case kCornerReleased:
      release(frame.corner);
      break;
    case kBothRulers:
      repaint(frame.hRuler);
      repaint(frame.vRuler);
      if (follow)
        frame.UpdateScrollBars(CEditFrame::kScrollHorizontal | CEditFrame::kScrollVertical);
      break;
    case kHRulerOnly:
      repaint(frame.hRuler);
      if (follow) frame.UpdateScrollBars(CEditFrame::kScrollHorizontal);
      break;
    case kVRulerOnly:
      repaint(frame.vRuler);
      if (follow) frame.UpdateScrollBars(CEditFrame::kScrollVertical);
      break;
    default:
      break;
  }
}

}  // namespace complete_edit_frame_messages_detail

namespace cefm = complete_edit_frame_messages_detail;

// ---------------------------------------------------------------------------
// Messages
//
//   WM_CREATE              the base's, then the child windows
//   WM_SIZE                the MDI child's, then the children laid out
//   WM_SETTINGCHANGE       the same with the client size
//   WM_PAINT               the line along the bottom edge
//   WM_DESTROY             the dialog bar goes, then the base's
//   WM_EXITMENULOOP        a popup closed: the current tool hears
//   WMX_GLYPHSREMAPPED,
//   WMX_GLYPHDELETED       the strip reloads, then the base's handler
//   WMX_GLYPHMARKCHANGED   the strip's cell and the view's mark box
//   WMX_OPTIONSCHANGED     the strip re-reads its preferences
//   WMX_VIEWCHANGED        rulers and scroll bars follow the mapping
//   WMX_RULERUPDATE        a ruler lets go or follows a scroll
//   WMX_CONTEXTMENU        the zoom choice or a context menu
//   WMX_REFRESHPANELS      the main frame hears the tool's kind
//   WMX_PAINTCHANGED       a paint stroke ended over selected nodes
//   WMX_TOOLBARCHANGED     a bar of the frame changed: the tool ends
//   WMX_SHOWTOOLPANELBAR   the tool panel shown or hidden
//   WMX_SETLAYERMASK       the masters drawn beside the current one
//   WMX_SETCURRENTMASTER   the glyph window chooses the master
//   WMX_BLENDCHANGED       a new blend for the view (wParam 0 only)
//   WMX_QUERY              3, 4 a glyph is shown; 8 the tool panel
//   WMX_REQUEST            2003 the bitmap tool; 2007 the zoom list's item

ui::LRESULT CCompleteEditFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::LRESULT result = 0;
  if (OnCompleteMessage(message, wParam, lParam, &result)) return result;
  switch (message) {
    case ui::msg::kCreate:
      return OnCreate();
    case ui::msg::kSize:
      result = CEditFrame::WindowProc(message, wParam, lParam);
      LayoutChildren(int(wParam), int16_t(ui::LowWord(uintptr_t(lParam))),
                     int16_t(ui::HighWord(uintptr_t(lParam))));
      return result;
    case ui::msg::kSettingChange: {
      result = CEditFrame::WindowProc(message, wParam, lParam);
      const ui::Rect client = GetClientRect();
      LayoutChildren(IsMinimized() ? 1 : 0, client.Width(), client.Height());
      return result;
    }
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kDestroy:
      OnDestroyFrame();
      break;
    case ui::msg::kExitMenuLoop:
      if (wParam != 0)
        if (TOOL* tool = CurrentToolOf(view_.get())) tool->OnExitMenuLoop();
      break;
    default:
      break;
  }
  return CEditFrame::WindowProc(message, wParam, lParam);
}

bool CCompleteEditFrame::OnCompleteMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                           ui::LRESULT* result) {
  *result = 0;
  switch (message) {
    case WMX_GLYPHSREMAPPED:
    case WMX_GLYPHDELETED:
      // The strip first: the base's handler may close the window.
      if (ui::IsWindow(&glyphsBar)) glyphsBar.SetFont(glyphsBar.font());
      return false;
    case WMX_GLYPHMARKCHANGED: {
      const int32_t code = int32_t(wParam);
      auto* font = reinterpret_cast<FONT*>(lParam);
      if (font != nullptr && font == glyphsBar.font() && glyphsBarShown != 0 &&
          ui::IsWindow(&glyphsBar)) {
        if (code == -1)
          glyphsBar.Invalidate();
        else
          glyphsBar.InvalidateCell(code);
      }
      if (HasGlyph() && font == view_->font) {
        const int32_t glyph = code < 0 ? code : font->GlyphIndexAtCode(code);
        if (glyph == -1 || glyph == view_->glyphIndex) {
          const ui::Rect client = view_->GetClientRect();
          const ui::Rect box{client.right - cefm::kMarkBox, client.bottom - cefm::kMarkBox,
                             client.right, client.bottom};
          view_->Invalidate(&box, true);
        }
      }
      return true;
    }
    case WMX_OPTIONSCHANGED:
      glyphsBar.ReadPreferences();
      if (glyphsBarShown != 0) RecalcLayout(true);
      return true;
    case WMX_VIEWCHANGED:
      if (ui::IsWindow(&hRuler)) hRuler.Invalidate();
      if (ui::IsWindow(&vRuler)) vRuler.Invalidate();
      UpdateScrollBars(kScrollHorizontal | kScrollVertical | kScrollRanges);
      return true;
    case WMX_RULERUPDATE:
      cefm::RulerUpdate(*this, wParam);
      return true;
    case WMX_CONTEXTMENU:
      OnPopupMenu(int(wParam), lParam);
      return true;
    case WMX_REFRESHPANELS:
      NotifyToolChanged();
      return true;
    case WMX_PAINTCHANGED:
      if (HasGlyph() && view_->glyph->IsAnySelected()) StartTransformTool();
      return true;
    case WMX_TOOLBARCHANGED:
      if (GetControlBar(int(wParam)) != nullptr && CurrentToolOf(view_.get()) != nullptr) {
        if (mainTool == main_tool::kMeter)
          StartEditTool();
        else
          CurrentToolOf(view_.get())->Cancel();
      }
      return true;
    case WMX_SHOWTOOLPANELBAR:
      OnShowToolPanelBar(wParam != 0);
      return true;
    case WMX_SETLAYERMASK:
      if (view_ != nullptr) {
        view_->context.shownMasters = uint16_t(wParam);
        if (ui::IsWindow(view_.get())) view_->Invalidate();
      }
      return true;
    case WMX_SETCURRENTMASTER:
      *result = Send(WMX_CONTEXTMENU, cefm::kMasterMenu, lParam);
      return true;
    case WMX_BLENDCHANGED:
      // A non-zero wParam is meant for the main frame's panels.
      if (wParam == 0 && lParam != 0 && view_ != nullptr) {
        view_->weights.CopyFrom(reinterpret_cast<const WEIGHTVECTOR*>(lParam));
        if (ui::IsWindow(view_.get())) view_->Invalidate();
        if (TOOL* tool = CurrentToolOf(view_.get())) tool->OnBlendChanged();
      }
      return true;
    case WMX_QUERY:
      if (wParam == cefm::kQueryHasGlyph || wParam == cefm::kQueryHasGlyphToo)
        *result = HasGlyph() ? 1 : 0;
      else if (wParam == cefm::kQueryToolPanel)
        *result = reinterpret_cast<ui::LRESULT>(static_cast<ui::Window*>(toolPanel.get()));
      return true;
    case WMX_REQUEST:
      if (wParam == cefm::kRequestBitmapTool)
        StartBitmapTool();
      else if (wParam == cefm::kRequestZoomItem && dialogBar != nullptr &&
               ui::IsWindow(dialogBar.get()))
        dialogBar->Send(WMX_DIALOGBARSET, cefm::kSelectZoomItem, lParam);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Context menus

void CCompleteEditFrame::OnPopupMenu(int kind, ui::LPARAM data) {
  if (kind == cefm::kZoomMenu) {
    SetZoomMode(int(data));
    return;
  }
  if (kind != cefm::kContextMenu || data == 0) return;
  const CONTEXT_MENU_RECORD record = *reinterpret_cast<const CONTEXT_MENU_RECORD*>(data);
  if (record.popup != nullptr)
    ShowContextMenu(record.x, record.y, record.popup, record.position, record.menuId);
  else
    ShowContextMenuById(record.x, record.y, record.position, record.menuId);
}

void CCompleteEditFrame::ShowContextMenuById(int32_t x, int32_t y, int position, int32_t menuId) {
  if (menuId == -1) menuId = contextMenuId;
  if (position == -1) position = contextMenuPosition;
  if (menuId < 0 || !ui::IsWindow(view_.get())) return;
  const ui::Point screen = view_->ClientToScreen(ui::Point{x, y});
  // Set before the menu shows: its commands arrive while it is open.
  macroBase = MacroBaseOf(menuId, position);
  ShowAppContextMenu(menuId, position, screen.x, screen.y, macroBase, ui::MainWindow());
}

void CCompleteEditFrame::ShowContextMenu(int32_t x, int32_t y, ui::Menu* popup, int position,
                                         int32_t menuId) {
  if (popup == nullptr || !ui::IsWindow(view_.get())) return;
  if (menuId == -1) menuId = contextMenuId;
  if (position == -1) position = contextMenuPosition;
  const ui::Point screen = view_->ClientToScreen(ui::Point{x, y});
  macroBase = MacroBaseOf(menuId, position);
  TrackContextMenu(popup, screen.x, screen.y, macroBase, ui::MainWindow());
}

int CCompleteEditFrame::MacroBaseOf(int32_t menuId, int position) {
  for (const cefm::MACRO_BASE_ENTRY& entry : cefm::kMacroBases)
    if (entry.menuId == menuId && (entry.position == -1 || entry.position == position))
      return entry.base;
  return -1;
}

void CCompleteEditFrame::OnMacroCommand(uint32_t id) {
  if (id < kFirstMacroCommand || id > kLastMacroCommand) return;
  const int32_t ordinal = int32_t(id - kFirstMacroCommand) - macroBase;
  const int32_t macro = g_SystemMacros.FindNth(macroBase, ordinal);
  ui::SendToMainWindow(WMX_RUNMACRO, ui::WPARAM(intptr_t(macro)), 0);
}

// ---------------------------------------------------------------------------
// Commands: previous and next glyph, macros, the coordinate panes

int32_t CCompleteEditFrame::StripCode() const {
  return glyphsBar.current();
}

void CCompleteEditFrame::RegisterRoutingCommands() {
  OnCommand(kPreviousGlyphCommand, [this] { PrevGlyph(); });
  OnUpdateUI(kPreviousGlyphCommand, [this](ui::CommandUI& ui) { ui.Enable(CanStepGlyph(false)); });
  OnCommand(kNextGlyphCommand, [this] { NextGlyph(); });
  OnUpdateUI(kNextGlyphCommand, [this](ui::CommandUI& ui) { ui.Enable(CanStepGlyph(true)); });
  OnCommandRange(kFirstMacroCommand, kLastMacroCommand,
                 [this](uint32_t id) { OnMacroCommand(id); });
  OnUpdateUI(cefm::kXPane, [this](ui::CommandUI& ui) { UpdateXPane(ui); });
  OnUpdateUI(cefm::kYPane, [this](ui::CommandUI& ui) { UpdateYPane(ui); });
}

void CCompleteEditFrame::UpdateXPane(ui::CommandUI& ui) {
  cefm::UpdateCoordinatePane(view_.get(), ui, true);
}

void CCompleteEditFrame::UpdateYPane(ui::CommandUI& ui) {
  cefm::UpdateCoordinatePane(view_.get(), ui, false);
}
