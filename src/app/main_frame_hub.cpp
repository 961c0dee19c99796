// The main frame as the hub of the private window messages: the queries for
// the current font and glyph, the notices it hands on to every window, the
// panels it keeps on the active window's font and glyph, the status bar's
// panes, and the coded requests, queries and interface commands.
#include <iterator>
#include <memory>

#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/frame_link.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "registry/font_registry.h"
#include "views/primitive_table.h"

namespace {

// WMX_DRAGQUERY's and the requests' fixed numbers the hub uses.
constexpr int kRequestShowByFont = 2008;

// "PaintStyleEx" bits the Layers panel's switches own (WMX_UICOMMAND 16):
// 12, 13, 16, 18 to 21 and 23.
constexpr uint32_t kPanelPaintBits = (1u << 12) | (1u << 13) | (1u << 16) | (1u << 18) |
                                     (1u << 19) | (1u << 20) | (1u << 21) | (1u << 23);
// Bits of the view's layer flags that are its own state, not preferences:
// 9, 11 and 24.
constexpr uint32_t kViewOnlyPaintBits = (1u << 9) | (1u << 11) | (1u << 24);
// The snap switches the panel sets (WMX_UICOMMAND 17).
constexpr uint32_t kPanelSnapBits = 0x3FF;

// The status bar's panes: no document window, a glyph window, the others.
constexpr uint32_t kPanesNone[] = {ui::kSeparatorPaneId};
constexpr uint32_t kPanesGlyph[] = {ui::kSeparatorPaneId, 35002, 35003, 22024, 22025};
constexpr uint32_t kPanesOther[] = {ui::kSeparatorPaneId, 22023, 22022, 22024, 22025};

// Gives null both without a font and for a font that has no masters space, so callers can pass the
// result straight to MastersSetSpace and AxisSetSpace. The font keeps ownership; the pointer is
// good only as long as the font's mm_space is.
const MMSPACE* SpaceOf(const FONT* font) {
  return font ? font->mm_space.get() : nullptr;
}

// Compares addresses and does not read through the pointer, so it can be asked about a font that
// may have been closed while a dialog or a sent message ran. Null counts as not open.
bool IsOpenFont(const FONT* font) {
  if (!font) return false;
  for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
    if (g_FontRegistry.GetFont(i) == font) return true;
  return false;
}

// Whether a registry font carries this serial. Clipboard data names its
// source font by serial: an address could be reused by a font opened later.
bool IsOpenFontSerial(ui::LPARAM serial) {
  for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
    if (const FONT* f = g_FontRegistry.GetFont(i); f && ui::LPARAM(f->serial) == serial)
      return true;
  return false;
}

// A panel counts as shown by its own visibility: the frame it floats by may
// be hidden itself.
bool PanelVisible(ui::Window* frame) {
  return frame && ui::IsWindow(frame) && (frame->style() & ui::ws::kVisible) != 0;
}

// The state is compared first, so a panel already as wanted gets no Show call. Showing without
// activation leaves the activation with the document window the user is working in. A null or
// destroyed frame is passed over.
void ShowPanelFrame(ui::Window* frame, bool show) {
  if (frame && ui::IsWindow(frame) && PanelVisible(frame) != show)
    frame->Show(show ? ui::sw::kShowNoActivate : ui::sw::kHide);
}

// The font a view (or the window holding it) works on: the first window from
// the view upwards that answers WMX_GETFONT with a font.
FONT* FontOfView(ui::Window* view, ui::Window* stop) {
  // The walk ends before `stop`, so when HubMessage passes the frame itself the frame is not
  // asked. The 1 asks for the font's address; OnChildActivated sends the same message with 0 and
  // gets a registry index instead.
  for (ui::Window* w = view; w && w != stop; w = w->GetParent()) {
    if (FONT* font = reinterpret_cast<FONT*>(w->Send(WMX_GETFONT, 1))) return font;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The messages.

ui::LRESULT FMAIN::HubMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                              bool* handled) {
  *handled = true;
  // The cases answer with *handled still true. kSetMessageString sets it back to false although it
  // is recognised, and a message that falls out of the switch does the same, so the platform goes
  // on with it.
  switch (message) {
    case WMX_BEFOREGLYPHCHANGE:
      if (FONT* font = CurrentFont()) font->BeforeGlyphChange(int32_t(wParam), int16_t(lParam));
      return 0;
    case WMX_GLYPHCHANGED: {
      SendToDescendants(message, wParam, lParam);
      // The view is tested after the notice has gone round, because a window may have been
      // destroyed while handling it. The message carries no font, so the font is found by asking
      // upwards from the view; a dead view leaves both panels as they are.
      auto* view = reinterpret_cast<ui::Window*>(lParam);
      if (view && ui::IsWindow(view)) {
        FONT* font = FontOfView(view, this);
        framePanels_->CollectionGlyphChanged(font, int32_t(wParam));
        framePanels_->PreviewGlyphChanged(font, int32_t(wParam));
      }
      RefreshGlyphPropertyPage();
      return 0;
    }
    // These notices are passed down unchanged, with no panel call of the hub's own.
    case WMX_GLYPHEDITED:
    case WMX_FONTREPLACED:
    case WMX_GLYPHINFOCHANGED:
    case WMX_GLYPHDELETED:
    case WMX_GLYPHMOVED:
    case WMX_GLYPHSREMAPPED:
    case WMX_OPTIONSCHANGED:
      SendToDescendants(message, wParam, lParam);
      return 0;
    case WMX_FONTGLYPHCHANGED: {
      SendToDescendants(message, wParam, lParam);
      // Here lParam is the font itself rather than a view, so no search through the window's
      // parents is needed.
      auto* font = reinterpret_cast<FONT*>(lParam);
      framePanels_->CollectionGlyphChanged(font, int32_t(wParam));
      framePanels_->PreviewGlyphChanged(font, int32_t(wParam));
      return 0;
    }
    case WMX_GLYPHMARKCHANGED: {
      SendToDescendants(message, wParam, lParam);
      if (auto* font = reinterpret_cast<FONT*>(lParam)) {
        const int32_t cell = int32_t(wParam);
        // The message names a cell of the encoding while the Collection panel wants a glyph index,
        // so the cell is translated first. A negative cell is handed on as -1 without a lookup.
        framePanels_->CollectionGlyphChanged(font, cell < 0 ? -1 : font->GlyphIndexAtCode(cell));
      }
      return 0;
    }
    case WMX_REFRESHPANELS:
      // Goes through UICommand 3, which enables the Primitives panel only if g_Primitives holds
      // something. The active document then gets the original message with its parameters.
      Send(WMX_UICOMMAND, 3, 1);
      if (ui::MDIChildWindow* child = ActiveDocument()) child->Send(message, wParam, lParam);
      return 0;
    case WMX_UNDO:
    case WMX_REDO: {
      GLYPH_WINDOW_HOOKS* hooks = ActiveGlyphHooks();
      // False covers two cases, no active glyph window and a window whose Undo or Redo reports
      // that nothing was done; the user hears the same beep for both.
      const bool done = hooks && (message == WMX_UNDO ? hooks->Undo() : hooks->Redo());
      if (!done) ui::MessageBeep(0);
      return 0;
    }
    case WMX_GETCURRENTFONT:
      return reinterpret_cast<ui::LRESULT>(CurrentFont());
    case WMX_GETCURRENTGLYPH:
      if (ui::MDIChildWindow* child = ActiveDocument()) return child->Send(WMX_GETGLYPH);
      return -1;
    case WMX_GETFONTBYINDEX:
      return reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(int32_t(wParam)));
    case WMX_GETCURRENTFONTINDEX:
      return CurrentIndex();
    case WMX_SETFONT:
      if (ui::Window* window = FindFontWindow(int32_t(wParam))) {
        auto* child = static_cast<ui::MDIChildWindow*>(window);
        // A minimized window is restored before it is activated; otherwise the chosen font would
        // come up as an icon. An index without a font window does nothing.
        if (child->IsMinimized()) child->MDIRestore();
        child->MDIActivate();
      }
      return 0;
    case WMX_GOTOGLYPH:
      if (ui::MDIChildWindow* child = ActiveDocument()) child->Send(WMX_GOTOGLYPH, wParam, 0);
      return 0;
    case WMX_CLOSEFONT:
      return CloseFont(int32_t(wParam), lParam != 0);
    case WMX_CHILDACTIVATED:
      return OnChildActivated(wParam, lParam);
    case WMX_UPDATEFONT:
      return OnUpdateFont(int32_t(wParam), lParam);
    // An id of 0 is not compared and goes through each time. lastPromptId_ is not written here but
    // in the kSetMessageString case below, so prompts that reach the frame by another way are
    // remembered too.
    case WMX_SETPROMPT:
      // The same prompt again would only flicker.
      if (wParam != 0 && int32_t(wParam) == lastPromptId_) return 0;
      Send(ui::msg::kSetMessageString, wParam, lParam);
      return 0;
    case ui::msg::kSetMessageString:
      // The platform shows it; the hub remembers which prompt it was.
      lastPromptId_ = int32_t(wParam);
      *handled = false;
      return 0;
    case WMX_SETCURRENTMASTER:
      // wParam tells the direction. Non-zero means the document speaks to the Masters panel; zero
      // means the choice goes to the active document. Keeping the two apart stops a change from
      // being sent back to where it came from.
      if (wParam != 0) {
        if (framePanels_->PanelFrame(kPanelMasters)) framePanels_->MastersSelect(int(lParam));
        return 0;
      }
      if (ui::MDIChildWindow* child = ActiveDocument())
        return child->Send(WMX_SETCURRENTMASTER, 0, lParam);
      return 0;
    case WMX_BLENDCHANGED: {
      const auto* blend = reinterpret_cast<const WEIGHTVECTOR*>(lParam);
      // The preview takes the new blend in both directions, before wParam decides whether the Axis
      // panel or the active document is the one still to be told.
      framePanels_->PreviewSetBlend(blend);
      if (wParam != 0) {
        if (framePanels_->PanelFrame(kPanelAxis)) framePanels_->AxisSetBlend(blend);
        return 0;
      }
      if (ui::MDIChildWindow* child = ActiveDocument())
        return child->Send(WMX_BLENDCHANGED, 0, lParam);
      return 0;
    }
    case WMX_SETLAYERMASK:
      // The direction is read from lParam here, since wParam holds the mask: non-zero goes to the
      // active glyph window, zero goes to the Masters panel. Metrics and font windows are not sent
      // the mask.
      if (lParam != 0) {
        if (ui::MDIChildWindow* glyphFrame = GetActiveGlyphFrame())
          return glyphFrame->Send(WMX_SETLAYERMASK, wParam, lParam);
        return 0;
      }
      if (framePanels_->PanelFrame(kPanelMasters))
        framePanels_->MastersSetLayerMask(uint32_t(wParam));
      return 0;
    case WMX_QUERY:
      return Query(int(wParam), lParam);
    case WMX_REQUEST:
      Request(int(wParam), lParam);
      return 0;
    case WMX_UICOMMAND:
      UICommand(int(wParam), lParam);
      return 0;
    case WMX_OPENGLYPHWINDOW:
      OpenGlyphWindow(int32_t(wParam), int32_t(lParam));
      return 0;
    case WMX_EDITGLYPH:
      return OnEditGlyph(int32_t(wParam), int32_t(lParam));
    case WMX_UPDATEPROPERTIES:
      return OnUpdateProperties(int(wParam), lParam);
    case WMX_SYNCPROPERTYPAGE:
      return SyncPropertyPage(int(wParam));
    case WMX_REFRESHPROPERTIES:
      if (wParam == 1) OnUpdateProperties(0, 0);
      return 0;
    case WMX_FONTADDED:
      OnFontAppended();
      OpenFontWindowOnCurrent();
      // The macro comes last, after the font window has been asked for, and only when the sender
      // passes a non-zero wParam.
      if (wParam != 0) RunFirstSystemMacro(2);
      return -1;
    case WMX_OPENFONTFILE:
      if (lParam) OpenFontFile(reinterpret_cast<const char*>(lParam), int(wParam));
      return 0;
    case WMX_OUTPUTTEXT:
      // A non-zero wParam clears the panel and lParam is then ignored; with zero, lParam is the
      // text to append.
      if (wParam != 0)
        framePanels_->OutputClear();
      else
        AppendOutput(reinterpret_cast<const char*>(lParam));
      return 0;
    case WMX_RUNMACRO:
      RunSystemMacro(int(wParam));
      return 0;
    case WMX_RUNMACROFILE:
      // Both parameters are text pointers: lParam is the path and wParam the digest that
      // RunMacroFile compares with the bytes it has read. Without a path nothing runs.
      if (lParam)
        RunMacroFile(reinterpret_cast<const char*>(lParam),
                     wParam ? reinterpret_cast<const char*>(wParam) : "");
      return 0;
    // Taken and answered with 0, so these two do not travel on to the platform's own handling.
    case WMX_PROGRESSSTATE:
    case WMX_INPUTDONE:
      return 0;
    default:
      break;
  }
  *handled = false;
  return 0;
}

// The idle prompt gives way to the prompt of the active glyph window's tool.
std::string FMAIN::GetMessageString(uint32_t id) const {
  if (id == uint32_t(ui::kIdleMessageId)) {
    // The cast is needed because finding the active glyph window is a non-const method. A tool
    // prompt of 0 or below, or no glyph window at all, falls through to the text of the idle
    // prompt itself.
    if (GLYPH_WINDOW_HOOKS* hooks = const_cast<FMAIN*>(this)->ActiveGlyphHooks()) {
      if (const int32_t prompt = hooks->ToolPromptId(); prompt > 0)
        return CKIVMDIFrameWnd::GetMessageString(uint32_t(prompt));
    }
  }
  return CKIVMDIFrameWnd::GetMessageString(id);
}

// ---------------------------------------------------------------------------
// The active window and the panels that follow it.

ui::LRESULT FMAIN::OnChildActivated(ui::WPARAM wParam, ui::LPARAM lParam) {
  // Activation notices can still arrive while the frame is not alive; they end here before the
  // panels or the options are touched.
  if (!alive_) return 0;
  MAIN_FRAME_PANELS& p = *framePanels_;
  const bool hideToolbars = g_Options->HideToolbars != 0;
  if (wParam != 0) {
    // No document window is left.
    if (hideToolbars) ShowToolsBar(false);
    for (int panel : {kPanelAxis, kPanelMasters, kPanelPrimitives, kPanelEditingLayers})
      ShowPanelFrame(p.PanelFrame(panel), false);
    SetStatusPanes(0);
    HidePropertiesPanel();
    p.OpenTypeSetFont(nullptr, true);
    p.CollectionSetFont(nullptr, true);
    p.ClassesSetFont(nullptr, true);
    p.AnchorsSetGlyph(nullptr, -1, true);
    p.PreviewSetFont(nullptr, -1, true);
    p.FontMapSetFont(nullptr);
    return 0;
  }

  auto* child = reinterpret_cast<ui::Window*>(lParam);
  if (!ui::IsWindow(child)) return 0;
  // Asked with 0, the window answers with its font's place in the registry. An answer outside the
  // list leaves the current font as it was, though the panels are still refreshed further down.
  const int32_t index = int32_t(child->Send(WMX_GETFONT, 0));
  if (index >= 0 && index < g_FontRegistry.Count()) {
    g_FontRegistry.current = index;
    SyncFontsPanel();
  }
  // The messages and SyncFontsPanel above can lead to the window being closed, so it is tested
  // again before it is sent more.
  if (!ui::IsWindow(child)) return 0;

  const intptr_t kind = child->Send(WMX_GETWINDOWKIND);
  FONT* font = CurrentFont();
  p.OpenTypeSetFont(font, false);
  p.CollectionSetFont(font, false);
  p.ClassesSetFont(font, false);
  const int32_t glyph = int32_t(child->Send(WMX_GETGLYPH));
  p.FontMapSetFont(font);

  ui::Window* axis = p.PanelFrame(kPanelAxis);
  // Two conditions must hold: the user wants the panel and the font has masters. The glyph and
  // metrics cases share the result; the font window case hides the panel whatever it says.
  const bool axisWanted = panels_[kPanelAxis].wanted != 0 && HasMasters(font);
  switch (kind) {
    case kGlyphWindowKind: {
      SendToDescendants(WMX_REQUEST, kRequestShowByFont, ui::LPARAM(index));
      if (hideToolbars) ShowToolsBar(true);
      // The window's own flags are copied into the options, so the Layers panel below shows what
      // this window uses. The view-only bits are left out: flags of 0x1200 have bits 9 and 12 set,
      // bit 9 is removed, and 0x1000 is stored.
      if (auto* hooks = dynamic_cast<GLYPH_WINDOW_HOOKS*>(child)) {
        g_Options->PaintStyleEx = int32_t(hooks->ViewLayerFlags() & ~kViewOnlyPaintBits);
        g_Options->SnapStyleEx = int32_t(hooks->ViewSnapFlags());
      }
      ShowPanelFrame(axis, axisWanted);
      if (panels_[kPanelPrimitives].wanted && font)
        ShowPanelFrame(p.PanelFrame(kPanelPrimitives), true);
      if (panels_[kPanelEditingLayers].wanted && font)
        ShowPanelFrame(p.PanelFrame(kPanelEditingLayers), true);
      p.AnchorsSetGlyph(font, glyph, true);
      // The blend is given to the preview before the font and glyph. A window that answers null
      // leaves the preview's present blend in place.
      if (auto* blend = reinterpret_cast<const WEIGHTVECTOR*>(child->Send(WMX_GETBLEND)))
        p.PreviewSetBlend(blend);
      p.PreviewSetFont(font, glyph, true);
      if (p.PanelFrame(kPanelEditingLayers))
        p.LayersSetStyles(uint32_t(g_Options->PaintStyleEx), uint32_t(g_Options->SnapStyleEx),
                          uint32_t(g_Options->LockStyleEx));
      SetStatusPanes(1);
      break;
    }
    // The Masters panel is not touched in this case; RefreshMastersPanel below decides on it from
    // the wanted flag and the font's masters.
    case kMetricsWindowKind:
      SendToDescendants(WMX_REQUEST, kRequestShowByFont, ui::LPARAM(index));
      if (hideToolbars) ShowToolsBar(false);
      ShowPanelFrame(axis, axisWanted);
      ShowPanelFrame(p.PanelFrame(kPanelPrimitives), false);
      ShowPanelFrame(p.PanelFrame(kPanelEditingLayers), false);
      p.AnchorsSetGlyph(font, glyph, true);
      p.PreviewSetFont(font, glyph, true);
      SetStatusPanes(2);
      break;
    case kFontWindowKind:
      SendToDescendants(WMX_REQUEST, kRequestShowByFont, ui::LPARAM(index));
      for (int panel : {kPanelAxis, kPanelMasters, kPanelPrimitives, kPanelEditingLayers})
        ShowPanelFrame(p.PanelFrame(panel), false);
      // A font window has no single glyph being edited as far as these panels go, so they get the
      // font with -1 even though the window has answered WMX_GETGLYPH above.
      p.AnchorsSetGlyph(font, -1, true);
      p.PreviewSetFont(font, -1, true);
      if (hideToolbars) ShowToolsBar(false);
      SetStatusPanes(2);
      break;
    // A window that reports no kind only gets the focus; returning here skips the Masters, Axis
    // and Properties refresh below.
    case 0:
      child->SetFocus();
      return 0;
    default:
      break;
  }
  // The window may have gone while the panels were told.
  if (!ui::IsWindow(child)) return 0;
  // The font is fetched again by index instead of using the pointer taken earlier, since the
  // messages sent in between may have closed that font.
  FONT* own = g_FontRegistry.GetFont(index);
  RefreshMastersPanel(own, child);
  RefreshAxisPanel(own, child);
  // Comes back through HubMessage, where a wParam of 1 runs OnUpdateProperties(0, 0). It can also
  // cost the window its life, hence one more test before the focus is set.
  Send(WMX_REFRESHPROPERTIES, 1, 0);
  if (ui::IsWindow(child)) child->SetFocus();
  return 0;
}

void FMAIN::ShowToolsBar(bool show) {
  if (IsWindow(&toolsBar_)) ShowControlBar(&toolsBar_, show, false);
}

// Tells the windows and panels that a font changed. A negative index means the current font. Bit 1
// of the flags drops the compiled glyph data first, and bit 4 keeps the OpenType, Collection and
// Classes panels from being filled again. Flags of 5 therefore do the first and skip those three
// panels, while flags of 0 keep the compiled data and refill them.
ui::LRESULT FMAIN::OnUpdateFont(int32_t index, ui::LPARAM flags) {
  const int32_t asked = index;
  if (index < 0) index = CurrentIndex();
  FONT* font = g_FontRegistry.GetFont(index);
  if (!font) return 0;
  if (flags & 1) {
    // The compiled TrueType data is built again from the changed glyphs.
    for (int32_t i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* glyph = font->GetGlyph(i)) glyph->FreeTTGlyphData();
  }
  SendToDescendants(WMX_UPDATEFONT, ui::WPARAM(index), flags);
  // A window may have closed the font meanwhile.
  font = g_FontRegistry.GetFont(index);
  // The panels show the current font, so a change to another open font leaves them alone; only the
  // windows and the Fonts panel hear of it.
  if (font && index == CurrentIndex()) {
    MAIN_FRAME_PANELS& p = *framePanels_;
    // With a null child just the masters space is renewed; the panels' visibility, selection and
    // blend stay as they are.
    RefreshMastersPanel(font, nullptr);
    RefreshAxisPanel(font, nullptr);
    if ((flags & 4) == 0) {
      p.OpenTypeSetFont(font, true);
      p.CollectionSetFont(font, true);
      p.ClassesSetFont(font, true);
    }
    ui::MDIChildWindow* child = ActiveDocument();
    const int32_t glyph = child ? int32_t(child->Send(WMX_GETGLYPH)) : -1;
    p.AnchorsSetGlyph(font, glyph, true);
    p.PreviewSetFont(font, glyph, true);
    p.FontMapSetFont(font);
  }
  // Gets the index as the caller gave it, so -1 is still -1 here and not the current index it was
  // replaced with above.
  framePanels_->FontsRefresh(asked);
  return 0;
}

// An active child without the visible style counts as no document, so callers need only test for
// null. The client window is tested first because the frame can be asked while that window does
// not exist.
ui::MDIChildWindow* FMAIN::ActiveDocument() {
  if (!IsWindow(client())) return nullptr;
  ui::MDIChildWindow* child = client()->GetActive();
  if (!child || !IsWindow(child) || (child->style() & ui::ws::kVisible) == 0) return nullptr;
  return child;
}

// Zero stands both for no active document and for a window that reports no kind.
int FMAIN::ActiveKind() {
  ui::MDIChildWindow* child = ActiveDocument();
  return child ? int(child->Send(WMX_GETWINDOWKIND)) : 0;
}

ui::MDIChildWindow* FMAIN::GetActiveGlyphFrame() {
  ui::MDIChildWindow* child = ActiveDocument();
  return child && child->Send(WMX_GETWINDOWKIND) == kGlyphWindowKind ? child : nullptr;
}

// The result is null without an active glyph window and also when that window does not implement
// the hooks, so callers must test it.
GLYPH_WINDOW_HOOKS* FMAIN::ActiveGlyphHooks() {
  return dynamic_cast<GLYPH_WINDOW_HOOKS*>(GetActiveGlyphFrame());
}

// With a document and a current font the active window names the glyph; otherwise the commands
// fall back on the option's default glyph.
int32_t FMAIN::GetGlyphForCommand() {
  ui::MDIChildWindow* child = ActiveDocument();
  if (child && CurrentIndex() >= 0) return int32_t(child->Send(WMX_GETGLYPH));
  return g_Options->DefaultGlyph;
}

void FMAIN::RefreshMastersPanel(FONT* font, ui::Window* child) {
  MAIN_FRAME_PANELS& p = *framePanels_;
  ui::Window* masters = p.PanelFrame(kPanelMasters);
  if (!masters) return;
  // The space is set before the selection and the layer mask, since both refer to the masters of
  // that space. Without a live child the method stops after this step.
  p.MastersSetSpace(SpaceOf(font), false);
  if (!child || !ui::IsWindow(child)) return;
  const bool fontWindow = child->Send(WMX_GETWINDOWKIND) == kFontWindowKind;
  ShowPanelFrame(masters, panels_[kPanelMasters].wanted != 0 && !fontWindow && HasMasters(font));
  p.MastersSelect(int(child->Send(WMX_GETVIEWSTATE)));
  p.MastersSetLayerMask(uint32_t(child->Send(WMX_GETLAYERMASK)));
  // The window is asked with WMX_QUERY 3 and 4 for the states of columns 0 and 1. These two codes
  // belong to the windows; the frame's own Query has no case for them.
  p.MastersEnableColumn(0, child->Send(WMX_QUERY, 3) != 0);
  p.MastersEnableColumn(1, child->Send(WMX_QUERY, 4) != 0);
}

void FMAIN::RefreshAxisPanel(FONT* font, ui::Window* child) {
  MAIN_FRAME_PANELS& p = *framePanels_;
  ui::Window* axis = p.PanelFrame(kPanelAxis);
  if (!axis) return;
  p.AxisSetSpace(SpaceOf(font));
  if (!child || !ui::IsWindow(child)) return;
  // The Axis panel follows the same rule as the Masters panel, by its own
  // wanted-flag.
  const bool fontWindow = child->Send(WMX_GETWINDOWKIND) == kFontWindowKind;
  ShowPanelFrame(axis, panels_[kPanelAxis].wanted != 0 && !fontWindow && HasMasters(font));
  p.AxisSetBlend(reinterpret_cast<const WEIGHTVECTOR*>(child->Send(WMX_GETBLEND)));
}

// Situation 1 is a glyph window and 2 a font or metrics window; other values leave just the
// separator pane. A status bar that is not a window yet, or no longer, is left alone.
void FMAIN::SetStatusPanes(int situation) {
  if (!IsWindow(&statusBar_)) return;
  switch (situation) {
    case 1:
      statusBar_.SetIndicators(kPanesGlyph, int(std::size(kPanesGlyph)));
      break;
    case 2:
      statusBar_.SetIndicators(kPanesOther, int(std::size(kPanesOther)));
      break;
    default:
      statusBar_.SetIndicators(kPanesNone, int(std::size(kPanesNone)));
      break;
  }
}

// ---------------------------------------------------------------------------
// The coded queries, requests and interface commands.

ui::LRESULT FMAIN::Query(int code, ui::LPARAM argument) {
  MAIN_FRAME_PANELS& p = *framePanels_;
  switch (code) {
    case 1:
      return PanelVisible(p.PanelFrame(kPanelMasters)) ? 1 : 0;
    case 2:
      return PanelVisible(p.PanelFrame(kPanelAxis)) ? 1 : 0;
    case 5:
      if (!p.PanelFrame(kPanelMasters) || !HasMasters(CurrentFont())) return -1;
      return p.MastersCurrent();
    case 6:
      return p.PanelFrame(kPanelAxis) ? p.AxisValue() : -1;
    case 7:
      return g_FontRegistry.Count();
    case 9: {
      FONT* font = CurrentFont();
      auto* position = reinterpret_cast<double*>(argument);
      // The caller must supply room for four doubles; on an answer of 0 they are left unwritten.
      // The windows are searched in order for the first one on the current font that is not a font
      // window, and if that one has no blend the search ends with 0 instead of trying the next.
      if (!p.PanelFrame(kPanelAxis) || !font || !position || !IsWindow(client())) return 0;
      for (ui::MDIChildWindow* child : client()->MDIChildren()) {
        if (child->Send(WMX_GETWINDOWKIND) == kFontWindowKind) continue;
        if (reinterpret_cast<FONT*>(child->Send(WMX_GETFONT, 1)) != font) continue;
        const auto* blend = reinterpret_cast<const WEIGHTVECTOR*>(child->Send(WMX_GETBLEND));
        if (!blend || !font->mm_space) return 0;
        // Starts at zero, so axes that GetDesignPosition does not fill reach the caller as 0.0.
        double design[4] = {};
        font->mm_space->GetDesignPosition(*blend, design);
        for (int i = 0; i < 4; ++i)
          position[i] = design[i];
        return 1;
      }
      return 0;
    }
    case 10:
      return IsOpenFontSerial(argument) ? 1 : 0;
    case 11: {
      // Whether the macro editor shows (Ctrl+R then runs its text).
      ui::ControlBar* editor = p.Bar(kBarMacro);
      return g_PythonAvailable && editor && IsWindow(editor) && editor->IsVisible() ? 1 : 0;
    }
    case 12:
      return reinterpret_cast<ui::LRESULT>(ActiveDocument());
    case 13:
      // The answer stays readable until the next query 13.
      toolMacroModule_ = ChosenToolMacroModule();
      return toolMacroModule_.empty() ? 0 : reinterpret_cast<ui::LRESULT>(toolMacroModule_.c_str());
    case 14:
      return reinterpret_cast<ui::LRESULT>(FindFontWindow(int32_t(argument)));
    case 15:
      return p.FontsSelected();
    case 16:
      switch (ActiveKind()) {
        case kGlyphWindowKind:
          return 1;
        case kFontWindowKind:
          if (auto* hooks = dynamic_cast<FONT_WINDOW_HOOKS*>(ActiveDocument()))
            return hooks->SelectionSummary();
          return 0;
        default:
          return 0;
      }
    case 17: {
      ui::ControlBar* classes = p.Bar(kBarCollection);
      // A hidden bar answers -1 just like a missing one, so its value counts only while the user
      // can see it.
      return classes && IsWindow(classes) && classes->IsVisible() ? p.ClassesCurrentValue() : -1;
    }
    case 18:
      if (ActiveKind() == kFontWindowKind)
        if (auto* hooks = dynamic_cast<FONT_WINDOW_HOOKS*>(ActiveDocument()))
          return reinterpret_cast<ui::LRESULT>(hooks->ChartState());
      return 0;
    case 19:
      // Whether a macro runs: a macro file sent now would not run.
      return macroRunning_ ? 1 : 0;
    case 1003:
      return FontWindowEncodingSlot(int32_t(argument));
    case 1004: {
      FONT* font = CurrentFont();
      const auto* name = reinterpret_cast<const char*>(argument);
      int32_t index = -1;
      if (!font || !name || !font->FindGlyphByName(name, &index, 1)) return -1;
      return index;
    }
    case 1005:
    case 1006:
      if (GLYPH_WINDOW_HOOKS* hooks = ActiveGlyphHooks())
        return code == 1005 ? hooks->ToolKind() : hooks->ToolMode();
      return -1;
    case 1007: {
      FONT* font = CurrentFont();
      if (!font || ActiveKind() != kFontWindowKind) return 0;
      auto* hooks = dynamic_cast<FONT_WINDOW_HOOKS*>(ActiveDocument());
      const int32_t glyph = int32_t(argument);
      if (!hooks || glyph < 0 || glyph >= font->GlyphCount()) return 0;
      // The font window selects by cell, so the glyph index is turned into its code first. A glyph
      // with no code has no cell and is answered as not selected.
      const int32_t cell = font->FindCodeOfGlyph(glyph);
      return cell >= 0 && hooks->IsCellSelected(cell) ? 1 : 0;
    }
    case 1008:
      return ui::LRESULT(panelFrames_.size());
    case 1009:
      // An index outside the list is answered with null; the list keeps its
      // length, so 1008 keeps telling the real number of panels.
      if (argument < 0 || size_t(argument) >= panelFrames_.size()) return 0;
      return reinterpret_cast<ui::LRESULT>(panelFrames_[size_t(argument)]);
    default:
      return 0;
  }
}

void FMAIN::Request(int code, ui::LPARAM argument) {
  MAIN_FRAME_PANELS& p = *framePanels_;
  switch (code) {
    case 2001:
      if (GLYPH_WINDOW_HOOKS* hooks = ActiveGlyphHooks()) {
        // An index outside the list becomes -1 before the tool sees it. With 5 primitives, 4 is
        // passed on and 5 turns into -1. The sign is tested first because the cast to size_t would
        // make a negative number huge.
        const bool known = argument >= 0 && size_t(argument) < g_Primitives.size();
        hooks->StartPrimitiveTool(known ? int(argument) : -1);
      }
      break;
    case 2002:
      OpenFontInfo(int32_t(argument));
      break;
    case 2004:
      OpenOptions(-1, this);
      break;
    case 2005:
      RenameGlyphCommand();
      break;
    case kRequestFocusBack:
      if (ui::MDIChildWindow* child = ActiveDocument())
        child->Send(WMX_REQUEST, kRequestFocusBack, 0);
      break;
    case 2009:
      ShowGlyphInFontWindow();
      break;
    case 2010:
      RunKerningDialog(argument);
      break;
    case 2011:
      TransformRange();
      break;
    case 2013:
      if (p.PanelFrame(kPanelEditingLayers))
        p.LayersSetStyles(uint32_t(g_Options->PaintStyleEx), uint32_t(g_Options->SnapStyleEx),
                          uint32_t(g_Options->LockStyleEx));
      break;
    case 2014: {
      if (g_FontRegistry.Count() == 0) break;
      // A negative argument asks for the current font. The three panels are then filled from that
      // font even when it is not the current one.
      FONT* font = g_FontRegistry.GetFont(argument < 0 ? CurrentIndex() : int32_t(argument));
      if (!font) break;
      p.CollectionSetFont(font, true);
      p.ClassesSetFont(font, true);
      p.FontMapSetFont(font);
      break;
    }
    case 2015: {
      ui::MDIChildWindow* glyphFrame = GetActiveGlyphFrame();
      // The argument is the sending window's address and is only compared, not followed. A glyph
      // window that is not the active one changes nothing, so the Anchors and Preview panels stay
      // with the active window.
      if (!glyphFrame || argument != reinterpret_cast<ui::LPARAM>(glyphFrame)) break;
      FONT* font = CurrentFont();
      const int32_t glyph = int32_t(glyphFrame->Send(WMX_GETGLYPH));
      p.AnchorsSetGlyph(font, glyph, true);
      p.PreviewSetFont(font, glyph, true);
      break;
    }
    case 2012:
      // The Reset macro command and the macro panel ask for a fresh
      // interpreter.
      RestartPython();
      break;
    default:
      // 2003, 2007, 2008 and the others are the windows' own.
      break;
  }
}

// The kerning dialog on the current glyph; Cancel puts the glyph back as it
// was before the dialog (the dialog allows Cancel only while no other glyph
// changed). The windows then hear of the left glyph the dialog last showed
// and, when that is another one, of the glyph put back, which they would
// otherwise keep showing as it was in the dialog.
void FMAIN::RunKerningDialog(ui::LPARAM argument) {
  FONT* font = CurrentFont();
  if (!font) return;
  ui::MDIChildWindow* child = ActiveDocument();
  const int32_t index = child ? int32_t(child->Send(WMX_GETGLYPH)) : -1;
  const GLYPH* glyph = font->GetGlyph(index);
  // A full copy, made before the dialog can change anything. Without a document or a glyph it
  // stays null, and Cancel then has nothing to put back.
  std::unique_ptr<GLYPH> kept = glyph ? std::make_unique<GLYPH>(*glyph) : nullptr;
  const int32_t modifiedBefore = font->modified;
  int32_t lastLeft = -1;
  const int answer = dialogs_->Kerning(this, font, index, argument, &lastLeft);
  // The dialog dispatches messages while it is open, so the font may have been closed by the time
  // it returns. IsOpenFont must come before the first use of the font pointer below.
  if (answer != ui::dlgid::kCancel || !kept || !IsOpenFont(font)) return;
  // Fetched anew, because the pointer taken before the dialog may no longer be the font's glyph.
  // Assign writes into the glyph the font holds, so the font keeps the same object.
  GLYPH* now = font->GetGlyph(index);
  if (!now) return;
  now->Assign(*kept);
  // Only the current glyph can have changed while Cancel was offered: with
  // it put back the font is as it was.
  font->modified = modifiedBefore;
  ui::Window* main = ui::MainWindow();
  if (!main) return;
  main->Send(WMX_FONTGLYPHCHANGED, ui::WPARAM(intptr_t(lastLeft)),
             reinterpret_cast<ui::LPARAM>(font));
  // If the dialog opened on glyph 12 and last showed 40, the windows hear of 40 and then of 12; if
  // it last showed 12, one message is enough. The font is tested again because handling the first
  // message may close it.
  if (lastLeft >= 0 && lastLeft != index && IsOpenFont(font))
    main->Send(WMX_FONTGLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(font));
}

void FMAIN::UICommand(int code, ui::LPARAM argument) {
  MAIN_FRAME_PANELS& p = *framePanels_;
  switch (code) {
    case 1:
      if (p.PanelFrame(kPanelMasters)) p.MastersEnableColumn(0, argument != 0);
      break;
    case 2:
      if (p.PanelFrame(kPanelMasters)) p.MastersEnableColumn(1, argument != 0);
      break;
    case 3:
      if (p.PanelFrame(kPanelPrimitives))
        p.PrimitivesEnable(argument != 0 && !g_Primitives.empty());
      break;
    case 11:
      // The wanted flags for the Axis, Masters, Primitives and Editing Layers panels are only
      // stored here, and no panel is shown or hidden at once. OnChildActivated and the refresh
      // methods read them later.
      panels_[kPanelAxis].wanted = int32_t(argument);
      break;
    case 12:
      panels_[kPanelMasters].wanted = int32_t(argument);
      break;
    case 13:
      panels_[kPanelPrimitives].wanted = int32_t(argument);
      break;
    case 19:
      panels_[kPanelEditingLayers].wanted = int32_t(argument);
      break;
    case 23:
      panels_[kPanelFontMap].wanted = int32_t(argument);
      break;
    case 14:
      barStates_[0] = int32_t(argument);
      break;
    case 20:
      barStates_[1] = int32_t(argument);
      break;
    case 21:
      barStates_[2] = int32_t(argument);
      break;
    case 15: {
      FONT* font = CurrentFont();
      auto* hooks = ActiveKind() == kFontWindowKind
                        ? dynamic_cast<FONT_WINDOW_HOOKS*>(ActiveDocument())
                        : nullptr;
      if (!hooks) break;
      // The low half is a glyph index and the high half a mode. 0x00000005 calls SelectCell for
      // glyph 5 with true, and 0x00010005 calls it with false. A low half of 0xFFFF names no
      // glyph: 0x0001FFFF deselects everything and 0x0000FFFF does nothing.
      const uint32_t low = uint32_t(argument) & 0xFFFF;
      const uint32_t high = (uint32_t(argument) >> 16) & 0xFFFF;
      if (low == 0xFFFF) {
        if (high == 1) hooks->DeselectAll();
        break;
      }
      // The index is checked against the glyph count before the lookup, and a glyph without a code
      // has no cell to select, so it is skipped.
      if (!font || int32_t(low) >= font->GlyphCount()) break;
      const int32_t cell = font->FindCodeOfGlyph(int32_t(low));
      if (cell >= 0) hooks->SelectCell(cell, high == 0);
      break;
    }
    case 16:
      if (GLYPH_WINDOW_HOOKS* hooks = ActiveGlyphHooks()) {
        // Only the panel's own bits are replaced; the others keep their stored values. A style of
        // 0x1003 with an argument of 0x2000 keeps 0x0003, loses bit 12, gains bit 13 and ends as
        // 0x2003. Without an active glyph window the option is not changed either.
        const uint32_t style = (uint32_t(g_Options->PaintStyleEx) & ~kPanelPaintBits) |
                               (uint32_t(argument) & kPanelPaintBits);
        g_Options->PaintStyleEx = int32_t(style);
        hooks->SetViewPaintStyle(style);
        if (ui::Window* view = hooks->GlyphView()) view->Invalidate();
      }
      break;
    case 17:
      if (GLYPH_WINDOW_HOOKS* hooks = ActiveGlyphHooks()) {
        // The same merge on the low ten bits: a stored 0xC05 with an argument of 0x402 gives 0xC00
        // from the old value and 0x002 from the new one, so 0xC02. Bit 10 of the argument is
        // dropped.
        const uint32_t style = (uint32_t(g_Options->SnapStyleEx) & ~kPanelSnapBits) |
                               (uint32_t(argument) & kPanelSnapBits);
        g_Options->SnapStyleEx = int32_t(style);
        hooks->SetViewSnapStyle(style);
      }
      break;
    case 18:
      if (GLYPH_WINDOW_HOOKS* hooks = ActiveGlyphHooks()) {
        // Unlike the paint and snap styles, the lock style is replaced whole, so the sender must
        // pass the complete set of bits.
        g_Options->LockStyleEx = int32_t(argument);
        hooks->SetViewLockStyle(uint32_t(argument));
      }
      break;
    case 22:
      p.CollectionShowPage(int(argument), CurrentFont());
      break;
    case 24:
      // The argument does double duty: it picks the font window by index here and travels on
      // unchanged as that window's own argument.
      if (ui::Window* window = FindFontWindow(int32_t(argument)))
        window->Send(WMX_UICOMMAND, 24, argument);
      break;
    default:
      break;
  }
}
