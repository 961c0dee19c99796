#include "app/main_frame_font_window.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "appkit/document_windows.h"
#include "appkit/font_print.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "registry/font_registry.h"
#include "resources/resources.h"

namespace {

// "%s\n%d glyphs": the name and the glyph count.
constexpr int32_t kSummaryText = 59700;
constexpr uint32_t kPrintCommand = 57607;

FONT* FontOf(int32_t index) {
  if (index < 0 || index >= g_FontRegistry.Count()) return nullptr;
  return g_FontRegistry.GetFont(index);
}

}  // namespace

FontSummaryWindow* FontSummaryWindow::Open(ui::MDIFrameWindow* frame, int32_t index,
                                           bool maximized) {
  auto* window = new FontSummaryWindow(index);
  const uint32_t style = ui::ws::kOverlappedWindow | (maximized ? ui::ws::kMaximize : 0);
  if (!window->CreateChild(frame, window->FontTitle(), style)) {
    delete window;
    return nullptr;
  }
  // From here on the window's end is the object's end.
  window->SetAutoDelete(true);
  // File > Print and the Standard toolbar's printer print the font's chart.
  window->OnCommand(kPrintCommand, [window] { window->PrintFont(); });
  window->OnUpdateUI(kPrintCommand,
                     [window](ui::CommandUI& ui) { ui.Enable(FontOf(window->index_) != nullptr); });
  return window;
}

// The font as a chart of its codes. Until the font window with its cell
// selection exists, this window has no selection and no caption mode of
// its own: it prints the chart with the glyph names as captions.
void FontSummaryWindow::PrintFont() {
  FONT* font = FontOf(index_);
  if (font == nullptr) return;
  CFontPrint print(font);
  print.captionMode = 0;
  print.detailed = 0;
  print.PrepareItems();
  print.PrintChart(this);
}

std::string FontSummaryWindow::FontTitle() const {
  const FONT* font = FontOf(index_);
  if (!font) return std::string();
  if (const char* name = font->info.full_name.Get(); name && *name) return name;
  if (const char* name = font->info.font_name.Get(); name && *name) return name;
  return std::filesystem::path(g_FontRegistry.entries[size_t(index_)].fileName).filename().string();
}

std::string FontSummaryWindow::SummaryText() const {
  const FONT* font = FontOf(index_);
  if (!font) return std::string();
  const std::string title = FontTitle();
  char text[512];
  std::snprintf(text, sizeof text, res::LoadText(kSummaryText), title.c_str(),
                int(font->GlyphCount()));
  return text;
}

int32_t FontSummaryWindow::GlyphAtCell() const {
  const FONT* font = FontOf(index_);
  if (font == nullptr || font->GetGlyphByCode(cell_) == nullptr) return -1;
  return font->GlyphIndexAtCode(cell_);
}

void FontSummaryWindow::OnMDIActivate(bool active, ui::MDIChildWindow*, ui::MDIChildWindow*) {
  // The frame follows the active window's font.
  if (active) ui::SendMessage(GetMDIFrame(), WMX_CHILDACTIVATED, 0, ui::LPARAM(this));
}

void FontSummaryWindow::Paint() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  const ui::Rect client = GetClientRect();
  dc->FillRect(client, ui::GetSysColorBrush(ui::color::kWindow));
  dc->SelectFont(&gfx::SystemFont(gfx::SystemFontKind::kMenu));
  dc->SetBkMode(gfx::BkMode::kTransparent);
  dc->SetTextColor(ui::GetSysColor(ui::color::kWindowText));
  const ui::Rect text{client.left + 12, client.top + 12, client.right - 12, client.bottom - 12};
  dc->DrawText(SummaryText(), text, gfx::text::kLeft | gfx::text::kWordBreak);
  EndPaint(&info);
}

ui::LRESULT FontSummaryWindow::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WMX_GETWINDOWKIND:
      return kFontWindowKind;
    case WMX_GETFONT:
      return wParam == 0 ? ui::LRESULT(index_) : reinterpret_cast<ui::LRESULT>(FontOf(index_));
    case WMX_GETGLYPH:
      return GlyphAtCell();
    case WMX_SETFONT:
      // Another font to show; an index the registry does not hold leaves
      // the window as it is.
      if (int32_t(wParam) >= 0 && int32_t(wParam) < g_FontRegistry.Count() &&
          int32_t(wParam) != index_) {
        index_ = int32_t(wParam);
        cell_ = -1;
        SetTitle(FontTitle());
        Invalidate();
      }
      return 0;
    case WMX_SELECTCELL:
      cell_ = int32_t(wParam);
      return 0;
    case WMX_GOTOGLYPH:
      // The glyph's cell, when the chart shows it.
      if (const FONT* font = FontOf(index_)) {
        const int32_t cell = font->FindCodeOfGlyph(int32_t(wParam));
        if (cell >= 0) cell_ = cell;
      }
      return 0;
    case WMX_REQUEST:
      if (wParam == 2006) SetFocus();
      return 0;
    case WMX_QUERY:
      // The encoding chosen in the window: this one has no choice.
      return wParam == 1003 ? -1 : 0;
    case WMX_CLOSEFONT:
      if (FollowClosedFont(int32_t(wParam), &index_)) Post(WMX_CLOSEWINDOW);
      return 0;
    case WMX_CLOSEWINDOW:
      Destroy();
      return 0;
    case WMX_UPDATEFONT:
      if (int32_t(wParam) == index_) {
        SetTitle(FontTitle());
        Invalidate();
      }
      return 0;
    case ui::msg::kClose:
      // Closing the window closes its font, with the save prompt; the frame
      // destroys the window when the font goes.
      if (index_ >= 0) {
        ui::SendMessage(GetMDIFrame(), WMX_CLOSEFONT, ui::WPARAM(index_), 1);
        return 0;
      }
      break;
    case ui::msg::kDestroy:
      TellFrameIfLastDocument(this);
      break;
    case ui::msg::kPaint:
      Paint();
      return 0;
    default:
      break;
  }
  return MDIChildWindow::WindowProc(message, wParam, lParam);
}
