#include "app/main_frame_glyph_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/tool.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "registry/font_registry.h"
#include "views/draw_resources.h"

namespace {

constexpr int kStripId = 1;
// The strip's popup menu commands, which the window hands to the strip.
constexpr int32_t kStripCommands[] = {
    CGlyphsBar::kShowCaption,  CGlyphsBar::kCaptionName,  CGlyphsBar::kCaptionUnicode,
    CGlyphsBar::kCaptionIndex, CGlyphsBar::kCaptionWidth, CGlyphsBar::kCaptionDecimal,
    CGlyphsBar::kCaptionHex,   CGlyphsBar::kCaptionOctal, CGlyphsBar::kCaptionAnsi,
    CGlyphsBar::kShowMarks,    CGlyphsBar::kAddNote};
constexpr int kViewId = 136;
// The marks window's width: three icons of 11 pixels and their margins.
constexpr int32_t kMarksWidth = 37;
// Rulers are at least this thick.
constexpr int32_t kRulerThickness = 16;

// The view's tool until the edit tool exists: a press drags a selection
// marquee, whose rectangle comes back as the view command that selects the
// nodes inside it (the base's handling).
class SummaryMarqueeTool final : public TOOL {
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
  CEditWnd::RegisterClass();
  RULER_BASE::RegisterClasses();
  CMarksWnd::RegisterClass();
  window->view_ = std::make_unique<WGEDIT>();
  window->view_->SetDeleteOnDestroy(false);
  const uint32_t childStyle = ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipSiblings;
  if (!window->view_->Create(ui::Rect{0, 0, 1, 1}, window, kViewId) ||
      !window->hruler_.Create(RULER_BASE::kHClassName, "", childStyle, 0, ui::Rect{}, window,
                              RULER_BASE::kHRulerId) ||
      !window->vruler_.Create(RULER_BASE::kVClassName, "", childStyle, 0, ui::Rect{}, window,
                              RULER_BASE::kVRulerId) ||
      !window->corner_.Create(RULER_BASE::kCornerClassName, "", childStyle, 0, ui::Rect{}, window,
                              RULER_BASE::kCornerId) ||
      !window->marks_.Create(CMarksWnd::kClassName, "", childStyle, 0, ui::Rect{}, window,
                             CMarksWnd::kControlId)) {
    window->Destroy();
    return nullptr;
  }
  window->view_->DragAcceptFiles(true);
  PushTool<SummaryMarqueeTool>(window->view_.get());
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
  AttachView();
  // The strip marks the glyph's cell, and makes its code the current cell
  // where the glyph has one.
  strip_.Invalidate();
  if (const int32_t code = font->FindCodeOfGlyph(g); code >= 0 && code < strip_.count())
    strip_.SetCurrent(code);
}

void GlyphSummaryWindow::Layout() {
  if (!ui::IsWindow(&strip_) || view_ == nullptr) return;
  const ui::Rect client = GetClientRect();
  const int32_t stripHeight = std::min(strip_.cellHeight(), client.Height());
  strip_.MoveWindow(ui::Rect{0, client.bottom - stripHeight, client.right, client.bottom});
  const int32_t bottom = client.bottom - stripHeight;
  const bool rulers = g_Options->EditRulers != 0;
  const int32_t rw = rulers ? std::max(ui::GetSystemMetric(ui::sm::kCxVScroll), kRulerThickness) : 0;
  const int32_t rh = rulers ? std::max(ui::GetSystemMetric(ui::sm::kCyHScroll), kRulerThickness) : 0;
  for (ui::Window* w : {static_cast<ui::Window*>(&hruler_), static_cast<ui::Window*>(&vruler_),
                        static_cast<ui::Window*>(&corner_), static_cast<ui::Window*>(&marks_)})
    w->Show(rulers ? ui::sw::kShow : ui::sw::kHide);
  if (rulers) {
    const int32_t marksLeft = std::max(rw, client.right - kMarksWidth);
    corner_.MoveWindow(ui::Rect{0, 0, rw, rh});
    hruler_.MoveWindow(ui::Rect{rw, 0, marksLeft, rh});
    marks_.MoveWindow(ui::Rect{marksLeft, 0, client.right, rh});
    vruler_.MoveWindow(ui::Rect{0, rh, rw, std::max(rh, bottom)});
  }
  view_->MoveWindow(ui::Rect{rw, rh, std::max(rw, client.right), std::max(rh, bottom)});
  AttachView();
}

void GlyphSummaryWindow::AttachView() {
  if (view_ == nullptr) return;
  FONT* font = Font();
  GLYPH* glyph = font ? font->GetGlyph(glyph_) : nullptr;
  view_->font = glyph != nullptr ? font : nullptr;
  view_->glyph = glyph;
  view_->glyphIndex = glyph != nullptr ? glyph_ : -1;
  view_->painter.glyph = glyph;
  view_->painter.masters = glyph != nullptr ? glyph->Masters() : 1;
  if (glyph != nullptr) {
    const ui::Rect client = view_->GetClientRect();
    IRECT window;
    window.Set(client.left, client.top, client.right, client.bottom);
    glyph->FitToView(&view_->context, view_->zoomValue, &window, &font->glyphs, 0, font->info.upm);
  }
  view_->Invalidate();
  RepaintRulers();
}

void GlyphSummaryWindow::StepGlyph(int step) {
  FONT* font = Font();
  if (font == nullptr) return;
  for (int32_t g = glyph_ + step; g >= 0 && g < font->GlyphCount(); g += step)
    if (font->GetGlyph(g) != nullptr) {
      GoToGlyph(g);
      return;
    }
}

void GlyphSummaryWindow::RepaintRulers() {
  hruler_.Invalidate();
  vruler_.Invalidate();
  marks_.Invalidate();
}

void GlyphSummaryWindow::ReleaseRuler(RULER_BASE& ruler) {
  ruler.pressed = 0;
  ruler.Invalidate();
}

void GlyphSummaryWindow::OnHRulerButtonDown(uint32_t) {
  ReleaseRuler(hruler_);
}
void GlyphSummaryWindow::OnVRulerButtonDown(uint32_t) {
  ReleaseRuler(vruler_);
}
void GlyphSummaryWindow::OnCornerButtonDown() {
  ReleaseRuler(corner_);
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
        AttachView();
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
      if (wParam == ui::WPARAM(kRequestFocusBack) && view_ != nullptr) view_->SetFocus();
      return 0;
    case WMX_VIEWCHANGED:
    case WMX_RULERUPDATE:
      RepaintRulers();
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
      if (g < 0 || g == glyph_) {
        if (view_ != nullptr) view_->Invalidate();
        marks_.Invalidate();
      }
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
      AttachView();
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
        glyph_ = -1;
        AttachView();
        Post(WMX_CLOSEWINDOW);
      }
      return 0;
    case WMX_CLOSEWINDOW:
      Destroy();
      return 0;
    case ui::msg::kCommand:
      // Tab in the strip: the focus goes between the strip and the view.
      if (uint16_t(wParam) == uint16_t(CGlyphsBar::kSwitchFocus)) {
        if (ui::Window::GetFocus() == &strip_) {
          if (view_ != nullptr) view_->SetFocus();
        } else if (ui::IsWindow(&strip_)) {
          strip_.SetFocus();
        }
        return 0;
      }
      // The view's wheel with Ctrl walks the font.
      if (uint16_t(wParam) == CEditWnd::kNextGlyphCommand ||
          uint16_t(wParam) == CEditWnd::kPreviousGlyphCommand) {
        StepGlyph(uint16_t(wParam) == CEditWnd::kNextGlyphCommand ? 1 : -1);
        return 0;
      }
      break;
    case ui::msg::kHScroll:
    case ui::msg::kVScroll:
      // The view's wheel scrolls it by half a page.
      if (view_ != nullptr && lParam == 0) {
        const ui::Rect area = view_->GetClientRect();
        const int32_t sign = ui::LowWord(wParam) == 2 ? 1 : ui::LowWord(wParam) == 3 ? -1 : 0;
        if (message == ui::msg::kHScroll)
          view_->ScrollBy(sign * area.Width() / 2, 0);
        else
          view_->ScrollBy(0, sign * area.Height() / 2);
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
      view_ = nullptr;
      break;
    default:
      break;
  }
  return MDIChildWindow::WindowProc(message, wParam, lParam);
}
