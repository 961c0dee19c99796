// What the glyph view does with the user's input: mouse buttons and moves,
// the wheel and the keys go to the current tool while the view has a font
// and a glyph and is not in its quick preview; the view itself keeps the
// hand tool on Space, the note mark, the context menu, the wheel's zoom and
// scroll, the quick preview key, the cursor and dropped EPS files.
#include <cstdint>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "formats/eps.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "views/canvas.h"

namespace edit_wnd_input_detail {

bool KeyHeld(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

// Whether a client point lies on the note mark of a glyph that has a note.
bool OnNoteMark(const CEditWnd& view, ui::Point p) {
  if (!view.HasGlyph() || !view.glyph->HasNote()) return false;
  IRECT r = IRectOf(view.GetClientRect());
  CEditWnd::NoteMarkRect(&r);
  return p.x >= r.xmin && p.x < r.xmax && p.y >= r.ymin && p.y < r.ymax;
}

void InputDone() {
  ui::SendToMainWindow(WMX_INPUTDONE, 0, 0);
}

// The prompt of the tool current after a handler: the handler may have
// pushed or popped one.
void PromptOfCurrent(const CEditWnd* view) {
  if (TOOL* tool = CurrentToolOf(view)) tool->UpdatePrompt();
}

}  // namespace edit_wnd_input_detail

bool CEditWnd::Routed() const {
  return quickPreview == 0 && currentTool_ != nullptr && HasGlyph();
}

// ---------------------------------------------------------------------------
// Mouse

void CEditWnd::OnMouse(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  namespace d = edit_wnd_input_detail;
  const uint32_t flags = uint32_t(wParam);
  const ui::Point p = ui::LParamToPoint(lParam);
  const bool onNote = d::OnNoteMark(*this, p);

  if (message == ui::msg::kMouseMove) {
    if (Routed()) {
      currentTool_->OnMouseMove(flags, p.x, p.y);
      d::PromptOfCurrent(this);
      d::InputDone();
    } else {
      ui::SendToMainWindow(WMX_SETPROMPT, ui::WPARAM(TOOL::kDefaultPrompt), 0);
    }
    return;
  }
  // The quick preview shows the glyph and nothing else: a press there
  // neither starts a tool nor opens a menu.
  if (quickPreview != 0) return;

  switch (message) {
    case ui::msg::kLButtonDown:
      SetFocus();
      Update();
      // Without a glyph there is nothing to pan, and the hand tool would
      // hold the mouse while no move or release ever reached it.
      if (g_Options->EditHandleTool != 0 && HasGlyph() && d::KeyHeld(ui::vk::kSpace) &&
          (flags & (ui::mk::kShift | ui::mk::kControl)) == 0) {
        // Panning starts at once; the tool below never sees the press.
        TOOL_ARGS args;
        args.pressed = 1;
        PushTool(this, tool_class::kHand, args);
        return;
      }
      if (!Routed()) return;
      currentTool_->OnLButtonDown(flags, p.x, p.y);
      d::PromptOfCurrent(this);
      d::InputDone();
      return;
    case ui::msg::kLButtonUp:
      if (!Routed()) return;
      currentTool_->OnLButtonUp(flags, p.x, p.y);
      d::PromptOfCurrent(this);
      d::InputDone();
      SetFocus();
      return;
    case ui::msg::kLButtonDblClk:
      if (onNote) {
        EditNote(0);
        return;
      }
      if (!Routed()) return;
      currentTool_->OnLButtonDblClk(flags, p.x, p.y);
      d::PromptOfCurrent(this);
      return;
    case ui::msg::kRButtonDown: {
      if (onNote) {
        EditNote(1);
        return;
      }
      SendToViewFrame(this, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(this));
      transform_->ToFontPacked(&lastRightPress, SPOINT::Wrap(p.x, p.y));
      SetFocus();
      Update();
      if (Routed() &&
          (currentTool_->busy != 0 || currentTool_->WantsRightButton(flags, p.x, p.y) != 0)) {
        currentTool_->OnRButtonDown(flags, p.x, p.y);
        d::PromptOfCurrent(this);
        d::InputDone();
        return;
      }
      CONTEXT_MENU_RECORD record;
      record.x = p.x;
      record.y = p.y;
      SendToViewFrame(this, WMX_CONTEXTMENU, 2, reinterpret_cast<ui::LPARAM>(&record));
      return;
    }
    case ui::msg::kRButtonUp:
    case ui::msg::kRButtonDblClk:
      if (!Routed()) return;
      if (message == ui::msg::kRButtonUp)
        currentTool_->OnRButtonUp(flags, p.x, p.y);
      else
        currentTool_->OnRButtonDblClk(flags, p.x, p.y);
      d::PromptOfCurrent(this);
      d::InputDone();
      return;
    default:
      return;
  }
}

// The wheel's key flags are the low word of wParam and its delta the high
// word; lParam is the screen point.
void CEditWnd::OnMouseWheel(ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::Point p = ScreenToClient(ui::LParamToPoint(lParam));
  const uint16_t rawDelta = ui::HighWord(wParam);
  if (Routed() && currentTool_->OnMouseWheel(wParam, rawDelta, p.x, p.y) != 0) return;
  const int16_t delta = int16_t(rawDelta);
  const ui::WPARAM keys = ui::LowWord(wParam);
  if (edit_wnd_input_detail::KeyHeld(ui::vk::kMenu)) {
    if (delta > 0)
      ZoomInAt(ui::PointToLParam(p));
    else
      ZoomOutAt(ui::PointToLParam(p));
  } else if (keys & ui::mk::kControl) {
    const uint16_t command = delta < 0 ? kNextGlyphCommand : kPreviousGlyphCommand;
    SendToViewFrame(this, ui::msg::kCommand, ui::MakeWParam(command, 0), 0);
  } else if (keys & ui::mk::kShift) {
    SendToViewFrame(this, ui::msg::kHScroll, delta < 0 ? ui::sb::kPageDown : ui::sb::kPageUp, 0);
  } else {
    SendToViewFrame(this, ui::msg::kVScroll, delta < 0 ? ui::sb::kPageDown : ui::sb::kPageUp, 0);
  }
}

// ---------------------------------------------------------------------------
// Keys

void CEditWnd::OnKeyDown(ui::WPARAM key, ui::LPARAM lParam) {
  namespace d = edit_wnd_input_detail;
  CDragWnd::WindowProc(ui::msg::kKeyDown, key, lParam);
  // Not in the middle of a drag: the preview swallows the release that
  // would end it, and takes the mouse from the tool that holds it.
  const bool dragging = currentTool_ != nullptr && currentTool_->busy != 0;
  if (key == kQuickPreviewKey && quickPreview == 0 && !d::KeyHeld(ui::vk::kShift) && !dragging) {
    quickPreview = 1;
    Invalidate(nullptr, true);
    OnSetCursor(reinterpret_cast<ui::WPARAM>(this),
                ui::MakeLParam(uint16_t(ui::ht::kClient), uint16_t(ui::msg::kMouseMove)));
    SetCapture();
    return;
  }
  if (!Routed()) return;
  currentTool_->UpdatePrompt();
  d::InputDone();
  // The prompt may have reached a main frame that changed the stack.
  TOOL* tool = currentTool_;
  if (tool == nullptr) return;
  const uint32_t repeat = ui::LowWord(uintptr_t(lParam));
  const uint32_t flags = ui::HighWord(uintptr_t(lParam));
  if (key == ui::vk::kReturn)
    tool->Apply();
  else if (key == ui::vk::kEscape)
    tool->Cancel();
  else
    tool->OnKeyDown(uint32_t(key), repeat, flags);
}

void CEditWnd::OnKeyUp(ui::WPARAM key, ui::LPARAM lParam) {
  if (quickPreview != 0 && key == kQuickPreviewKey) {
    quickPreview = 0;
    Invalidate(nullptr, true);
    if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
    OnSetCursor(reinterpret_cast<ui::WPARAM>(this),
                ui::MakeLParam(uint16_t(ui::ht::kClient), uint16_t(ui::msg::kMouseMove)));
    return;
  }
  if (quickPreview == 0 && currentTool_ != nullptr)
    currentTool_->OnKeyUp(uint32_t(key), ui::LowWord(uintptr_t(lParam)),
                          ui::HighWord(uintptr_t(lParam)));
  CDragWnd::WindowProc(ui::msg::kKeyUp, key, lParam);
}

// ---------------------------------------------------------------------------
// Cursor, context menu, dropped files

bool CEditWnd::OnSetCursor(ui::WPARAM, ui::LPARAM lParam) {
  namespace d = edit_wnd_input_detail;
  if (int16_t(ui::LowWord(uintptr_t(lParam))) != ui::ht::kClient) return false;
  if (placeEdit.created() && placeEdit.IsVisible()) {
    ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kIBeam));
    return true;
  }
  if (currentTool_ == nullptr || !HasGlyph() ||
      d::OnNoteMark(*this, ScreenToClient(ui::GetCursorPos()))) {
    ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kArrow));
    return true;
  }
  currentTool_->OnSetCursor();
  return true;
}

void CEditWnd::OnContextMenu(ui::LPARAM) {
  // A tool in the middle of a drag holds the mouse; so does a note peek.
  if (ui::Window::GetCapture() != nullptr) return;
  const ui::Point p = ScreenToClient(ui::GetCursorPos());
  CONTEXT_MENU_RECORD record;
  record.x = p.x;
  record.y = p.y;
  SendToViewFrame(this, WMX_CONTEXTMENU, 2, reinterpret_cast<ui::LPARAM>(&record));
}

void CEditWnd::OnDropFiles(ui::LPARAM lParam) {
  const auto* drop = reinterpret_cast<const ui::DropFiles*>(lParam);
  if (drop == nullptr || drop->paths.empty() || !HasGlyph()) return;
  // The whole path, however long: the platform hands it over uncut.
  const std::string path = drop->paths.front();
  EPS_NOTICES notices;
  notices.beforeGlyphChange = [this](int32_t g, int kind) { BeforeGlyphChange(g, int16_t(kind)); };
  notices.glyphChanged = [this](int32_t g, FONT*) {
    ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(this));
  };
  int imported = 0;
  {
    const ui::WaitCursorScope wait;
    imported = ImportEPSIntoGlyph(font, glyphIndex, glyph, path.c_str(), &notices);
  }
  if (imported != 0) Invalidate(nullptr, true);
}
