#include "app/main_frame_glyph_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "registry/font_registry.h"
#include "views/glyph_painter.h"

namespace {

constexpr int kStripId = 1;
// The strip's popup menu commands, which the window hands to the strip.
constexpr int32_t kStripCommands[] = {
    CGlyphsBar::kShowCaption,  CGlyphsBar::kCaptionName,  CGlyphsBar::kCaptionUnicode,
    CGlyphsBar::kCaptionIndex, CGlyphsBar::kCaptionWidth, CGlyphsBar::kCaptionDecimal,
    CGlyphsBar::kCaptionHex,   CGlyphsBar::kCaptionOctal, CGlyphsBar::kCaptionAnsi,
    CGlyphsBar::kShowMarks,    CGlyphsBar::kAddNote};
// The glyph's picture: at most this many pixels each way (what the
// renderer takes), with a margin around it.
constexpr int32_t kLargestPicture = 511;
constexpr int32_t kMargin = 12;

FONT* RegistryFont(int32_t index) {
  if (index < 0 || index >= g_FontRegistry.Count()) return nullptr;
  return g_FontRegistry.GetFont(index);
}

}  // namespace

GlyphSummaryWindow* GlyphSummaryWindow::Open(ui::MDIFrameWindow* frame, int32_t index,
                                             bool maximized) {
  if (RegistryFont(index) == nullptr) return nullptr;
  auto* window = new GlyphSummaryWindow(index);
  const uint32_t style =
      ui::ws::kOverlappedWindow | ui::ws::kClipChildren | (maximized ? ui::ws::kMaximize : 0);
  if (!window->CreateChild(frame, window->Title(), style)) {
    delete window;
    return nullptr;
  }
  // From here on the window's end is the object's end.
  window->SetAutoDelete(true);
  CGlyphsBar& strip = window->strip_;
  strip.SetFrame(window);
  if (!strip.Create("", ui::Rect{0, 0, 1, strip.cellHeight()}, window,
                    ui::ws::kChild | ui::ws::kVisible, kStripId)) {
    window->Destroy();
    return nullptr;
  }
  strip.SetFont(window->Font());
  for (const int32_t id : kStripCommands) {
    window->OnCommand(uint32_t(id), [window, id] { window->strip_.OnBarCommand(id); });
    window->OnUpdateUI(uint32_t(id), [window, id](ui::CommandUI& ui) {
      bool enabled = false;
      bool checked = false;
      window->strip_.UpdateBarCommand(id, &enabled, &checked);
      ui.Enable(enabled);
      ui.SetCheck(checked ? 1 : 0);
    });
  }
  window->Layout();
  return window;
}

FONT* GlyphSummaryWindow::Font() const {
  return RegistryFont(index_);
}

std::string GlyphSummaryWindow::Title() const {
  const FONT* font = Font();
  if (font == nullptr) return std::string();
  std::string title;
  if (const GLYPH* g = font->GetGlyph(glyph_); g && g->Name())
    title = std::string(g->Name()) + " - ";
  if (const char* name = font->GetDisplayName(); name && *name) title += name;
  return title;
}

void GlyphSummaryWindow::GoToGlyph(int32_t g) {
  FONT* font = Font();
  if (font == nullptr || font->GetGlyph(g) == nullptr) return;
  glyph_ = g;
  SetTitle(Title());
  Invalidate();
  // The strip marks the glyph's cell, and makes its code the current cell
  // where the glyph has one.
  strip_.Invalidate();
  if (const int32_t code = font->FindCodeOfGlyph(g); code >= 0 && code < strip_.count())
    strip_.SetCurrent(code);
}

void GlyphSummaryWindow::Layout() {
  if (!ui::IsWindow(&strip_)) return;
  const ui::Rect client = GetClientRect();
  const int32_t height = std::min(strip_.cellHeight(), client.Height());
  strip_.MoveWindow(ui::Rect{0, client.bottom - height, client.right, client.bottom});
}

void GlyphSummaryWindow::Paint() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (dc == nullptr) {
    EndPaint(&info);
    return;
  }
  ui::Rect area = GetClientRect();
  if (ui::IsWindow(&strip_)) area.bottom = std::max(area.top, area.bottom - strip_.cellHeight());
  dc->FillRect(area, ui::GetSysColorBrush(ui::color::kWindow));
  FONT* font = Font();
  GLYPH* glyph = font ? font->GetGlyph(glyph_) : nullptr;
  if (glyph != nullptr) {
    // The glyph filled, as large as the area allows, under its name.
    dc->SelectFont(&gfx::SystemFont(gfx::SystemFontKind::kMenu));
    dc->SetBkMode(gfx::BkMode::kTransparent);
    dc->SetTextColor(ui::GetSysColor(ui::color::kWindowText));
    char line[400];
    std::snprintf(line, sizeof line, "%s   #%d", glyph->Name() ? glyph->Name() : "", int(glyph_));
    const int32_t textHeight = dc->DrawText(
        line, ui::Rect{area.left + kMargin, area.top + kMargin / 2, area.right, area.bottom},
        gfx::text::kLeft | gfx::text::kSingleLine);
    const int32_t side = std::min(
        {area.Width() - 2 * kMargin, area.Height() - 2 * kMargin - textHeight, kLargestPicture});
    if (side > 0) {
      GLYPHRENDERER renderer;
      renderer.glyph = glyph;
      renderer.masters = glyph->Masters();
      const std::vector<uint8_t> bits =
          renderer.RenderBitmap(side, side, &font->glyphs, font->info.upm);
      if (!bits.empty()) {
        if (auto picture = gfx::Bitmap::FromMonochromeRows(side, side, bits.data())) {
          gfx::DrawContext source;
          source.SelectBitmap(picture.get());
          dc->SetTextColor(0x000000);
          dc->SetBkColor(ui::GetSysColor(ui::color::kWindow));
          const int32_t x = area.left + (area.Width() - side) / 2;
          const int32_t y = area.top + kMargin + textHeight;
          dc->BitBlt(x, y, side, side, source, 0, 0, gfx::rop::kSrcCopy);
          source.SelectBitmap(nullptr);
        }
      }
    }
  }
  EndPaint(&info);
}

void GlyphSummaryWindow::OnMDIActivate(bool active, ui::MDIChildWindow*, ui::MDIChildWindow*) {
  // The frame follows the active window's font.
  if (active) ui::SendMessage(GetMDIFrame(), WMX_CHILDACTIVATED, 0, ui::LPARAM(this));
}

ui::LRESULT GlyphSummaryWindow::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WMX_GETWINDOWKIND:
      return kGlyphWindowKind;
    case WMX_GETFONT:
      return wParam == 0 ? ui::LRESULT(index_) : reinterpret_cast<ui::LRESULT>(Font());
    case WMX_GETGLYPH:
      return glyph_;
    case WMX_SETFONT:
      // Another font to show; an index the registry does not hold leaves
      // the window as it is.
      if (RegistryFont(int32_t(wParam)) != nullptr && int32_t(wParam) != index_) {
        index_ = int32_t(wParam);
        glyph_ = -1;
        strip_.SetFont(Font());
        SetTitle(Title());
        Invalidate();
      }
      return 0;
    case WMX_GOTOGLYPH: {
      // A window opened without a glyph (no cell chosen where it was asked
      // for) shows the font's first one.
      FONT* font = Font();
      int32_t g = int32_t(wParam);
      if (font && font->GetGlyph(g) == nullptr && glyph_ < 0)
        for (g = 0; g < font->GlyphCount() && font->GetGlyph(g) == nullptr; ++g) {
        }
      GoToGlyph(g);
      return 0;
    }
    case WMX_REQUEST:
      // The view's focus: this window stands in for the view.
      if (wParam == ui::WPARAM(kRequestFocusBack)) SetFocus();
      return 0;
    case WMX_FONTGLYPHCHANGED:
    case WMX_GLYPHCHANGED: {
      // A glyph of this font changed: its pictures are drawn again.
      const bool ours = message == WMX_GLYPHCHANGED || reinterpret_cast<FONT*>(lParam) == Font();
      if (!ours || Font() == nullptr) return 0;
      const int32_t g = int32_t(wParam);
      // A new glyph may lengthen the font's codes (the whole strip is then
      // drawn again); the changed glyph's picture is made again either way.
      if (strip_.count() != Font()->last_code + 1) strip_.SetFont(Font());
      if (g < 0)
        strip_.Invalidate();
      else
        strip_.RefreshGlyph(g);
      if (g < 0 || g == glyph_) Invalidate();
      return 0;
    }
    case WMX_UPDATEFONT:
    case WMX_GLYPHSREMAPPED:
    case WMX_GLYPHDELETED:
    case WMX_GLYPHINFOCHANGED:
    case WMX_GLYPHMARKCHANGED: {
      // The font's codes, names or marks changed: the strip reads the font
      // again. The font-change notice names a registry index, the others
      // the font itself.
      FONT* font = Font();
      const bool ours = message == WMX_UPDATEFONT ? int32_t(wParam) == index_ || int32_t(wParam) < 0
                                                  : reinterpret_cast<FONT*>(lParam) == font;
      if (!ours) return 0;
      if (font && font->GetGlyph(glyph_) == nullptr) glyph_ = -1;
      strip_.SetFont(font);
      strip_.Invalidate();
      SetTitle(Title());
      Invalidate();
      return 0;
    }
    case WMX_OPTIONSCHANGED:
      // The strip's sizes follow the chart preferences and its caption
      // switch.
      strip_.ReadPreferences();
      strip_.Invalidate();
      Layout();
      return 0;
    case WMX_CLOSEFONT:
      if (FollowClosedFont(int32_t(wParam), &index_)) {
        strip_.SetFont(nullptr);
        Post(WMX_CLOSEWINDOW);
      }
      return 0;
    case WMX_CLOSEWINDOW:
      Destroy();
      return 0;
    case ui::msg::kCommand:
      // Tab in the strip: the focus goes between the strip and the view.
      if (uint16_t(wParam) == uint16_t(CGlyphsBar::kSwitchFocus)) {
        if (ui::Window::GetFocus() == &strip_)
          SetFocus();
        else if (ui::IsWindow(&strip_))
          strip_.SetFocus();
        return 0;
      }
      break;
    case ui::msg::kSize: {
      const ui::LRESULT result = MDIChildWindow::WindowProc(message, wParam, lParam);
      Layout();
      Invalidate();
      return result;
    }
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
