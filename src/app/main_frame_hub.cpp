// The main frame as the hub of the private window messages: the queries for
// the current font and glyph, the notices it hands on to every window, the
// panels it keeps on the active window's font and glyph, the status bar's
// panes, and the coded requests, queries and interface commands.
#include <cstdio>

#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/frame_link.h"
#include "model/font.h"
#include "model/program_options.h"
#include "registry/font_registry.h"

ui::LRESULT FMAIN::HubMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                              bool* handled) {
  *handled = true;
  switch (message) {
    case WMX_GETCURRENTFONT:
      return reinterpret_cast<ui::LRESULT>(
          g_FontRegistry.Count() > 0 ? g_FontRegistry.GetCurrentFont() : nullptr);
    case WMX_GETFONTBYINDEX: {
      const int32_t index = int32_t(wParam);
      if (index < 0 || index >= g_FontRegistry.Count()) return 0;
      return reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(index));
    }
    case WMX_GETCURRENTFONTINDEX:
      return CurrentIndex();
    case WMX_SETFONT:
      if (ui::Window* window = FindFontWindow(int32_t(wParam))) {
        auto* child = static_cast<ui::MDIChildWindow*>(window);
        if (child->IsMinimized()) child->MDIRestore();
        child->MDIActivate();
      }
      return 0;
    case WMX_CLOSEFONT:
      return CloseFont(int32_t(wParam), lParam != 0);
    case WMX_CHILDACTIVATED:
      return OnChildActivated(wParam, lParam);
    case WMX_UPDATEFONT:
      return OnUpdateFont(int32_t(wParam), lParam);
    case WMX_OPENFONTFILE:
      if (lParam) OpenFontFile(reinterpret_cast<const char*>(lParam), int(wParam));
      return 0;
    case WMX_OUTPUTTEXT:
      // The output panel comes with the macro panels; until then the text
      // goes where the registry's headless output goes.
      if (wParam == 0 && lParam) std::fputs(reinterpret_cast<const char*>(lParam), stderr);
      return 0;
    case WMX_PROGRESSSTATE:
    case WMX_INPUTDONE:
      return 0;
    default:
      break;
  }
  *handled = false;
  return 0;
}

ui::LRESULT FMAIN::OnChildActivated(ui::WPARAM wParam, ui::LPARAM lParam) {
  if (!alive_) return 0;
  if (wParam != 0) return 0;
  auto* child = reinterpret_cast<ui::Window*>(lParam);
  if (!IsWindow(child)) return 0;
  const int32_t index = int32_t(child->Send(WMX_GETFONT, 0));
  if (index >= 0 && index < g_FontRegistry.Count()) {
    g_FontRegistry.current = index;
    SyncFontsPanel();
  }
  child->SetFocus();
  return 0;
}

ui::LRESULT FMAIN::OnUpdateFont(int32_t index, ui::LPARAM flags) {
  if (index < 0) index = CurrentIndex();
  if (index < 0 || g_FontRegistry.Count() == 0) return 0;
  SendToDescendants(WMX_UPDATEFONT, ui::WPARAM(index), flags);
  return 0;
}

ui::MDIChildWindow* FMAIN::ActiveDocument() {
  return nullptr;
}
int FMAIN::ActiveKind() {
  return 0;
}
ui::MDIChildWindow* FMAIN::GetActiveGlyphFrame() {
  return nullptr;
}
GLYPH_WINDOW_HOOKS* FMAIN::ActiveGlyphHooks() {
  return nullptr;
}
int32_t FMAIN::GetGlyphForCommand() {
  return g_Options->DefaultGlyph;
}
void FMAIN::RefreshMastersPanel(FONT*, ui::Window*) {}
void FMAIN::RefreshAxisPanel(FONT*, ui::Window*) {}
void FMAIN::SetStatusPanes(int) {}
ui::LRESULT FMAIN::Query(int, ui::LPARAM) {
  return 0;
}
void FMAIN::Request(int, ui::LPARAM) {}
void FMAIN::UICommand(int, ui::LPARAM) {}
