#include "editors/font_chart.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "appkit/context_menu.h"
#include "appkit/glyph_note_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_cell_paint.h"
#include "editors/glyphs_bar.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/menu.h"

namespace {

// The "Macro" sub-menu of the window's context menu lists the macros of
// this event.
constexpr int kFontChartMacroEvent = 150;
// What the frame answers to WMX_QUERY with this code: whether a drop here
// copies.
constexpr ui::WPARAM kFontChartCopyQuery = 1002;
// The note icon of a cell: this wide at the cell's top right, this high
// below the caption.
constexpr int32_t kFontChartNoteIconSize = 10;
// Names this long or longer never win the type-ahead search.
constexpr size_t kFontChartLongestName = 256;
// "ChartStyle" bits of the display options.
constexpr int32_t kFontChartCaptions = 0x1;
constexpr int32_t kFontChartTemplates = 0x2;
constexpr int32_t kFontChartSmooth = 0x800;
// "ChartDoubleClick": a double click opens the glyph always in a new window.
constexpr int32_t kFontChartNewWindow = 0x2;

bool FontChartKeyDown(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Messages (the rest are the cell chart's)
//
//   mouse move           the prompt to the main frame, then the chart's
//   mouse wheel          a line up or down; with Ctrl the current cell
//   left double click    a note icon: edit the note; else open the glyph
//                        (the frame), or a new glyph window
//   right button down    a note icon: show the note; Ctrl: edit the
//                        current glyph's note; else the context menu
//   WMX_OPTIONSCHANGED   display options read again, pictures dropped
//                        when their size or smoothing changed
//   WMX_GETWINDOWKIND    1974
//   WMX_GETFONT          asked of the frame
//   WMX_QUERY            1002: the copy flag
//   WMX_DRAGQUERY        a drag of glyph cells: taken as a move or a copy
//   WMX_DRAGENTER        the frame activated, then the chart's band
//   WMX_DROPSOURCE       the source kept for the drop
//   WMX_DROP             the glyphs copied or moved (font_chart_drop.cpp)
//   key down, key up     during the chart's own drag the cursor again

ui::LRESULT CFontChart::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kMouseMove:
      ui::SendToMainWindow(WMX_SETPROMPT, ui::WPARAM(kPromptText), 0);
      break;
    case ui::msg::kMouseWheel:
      OnMouseWheel(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case ui::msg::kLButtonDblClk: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDblClk(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kRButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnFontRButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case WMX_OPTIONSCHANGED:
      return OnOptionsChanged();
    case WMX_GETWINDOWKIND:
      return kViewWindowKind;
    case WMX_GETFONT: {
      ui::Window* owner = frame();
      return owner && ui::IsWindow(owner) ? owner->Send(message, wParam, lParam) : 0;
    }
    case WMX_QUERY:
      return wParam == kFontChartCopyQuery ? ui::LRESULT(copyFlag_) : 0;
    case WMX_DRAGQUERY:
      return OnDragQuery(int(wParam), reinterpret_cast<ui::Window*>(lParam));
    case WMX_DRAGENTER:
      // The window the glyphs would go to comes to the front first.
      if (auto* child = dynamic_cast<ui::MDIChildWindow*>(frame()); child && ui::IsWindow(child))
        child->MDIActivate();
      break;
    case WMX_DROPSOURCE:
      dropSource_ = reinterpret_cast<ui::Window*>(lParam);
      return 0;
    case WMX_DROP:
      return OnDrop(int(wParam));
    case ui::msg::kKeyDown:
    case ui::msg::kKeyUp: {
      // A modifier pressed or let go during a drag may change what a drop
      // would do: the cursor is set again after the key's own handling.
      const ui::LRESULT result = CCellChart::WindowProc(message, wParam, lParam);
      OnDragKey();
      return result;
    }
    default:
      break;
  }
  return CCellChart::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Life and display options

CFontChart::CFontChart() {
  copyCursor_ = ui::LoadCursor(kCopyCursor);
  LoadDisplayOptions();
  setDragPermissions(g_Options->ChartDragDrop ? kPermitDragOut | kPermitMultiSelect
                                              : kPermitMultiSelect);
}

CFontChart::~CFontChart() {
  // The window goes while the view's handlers are still there.
  if (ui::IsWindow(this)) Destroy();
}

void CFontChart::LoadDisplayOptions() {
  const PROGRAM_OPTIONS& o = *g_Options;
  sizeIndex_ = o.ChartSampleSize;
  captions_ = (o.ChartStyle & kFontChartCaptions) ? 1 : 0;
  templates_ = (o.ChartStyle & kFontChartTemplates) ? 1 : 0;
  smooth_ = (o.ChartStyle & kFontChartSmooth) ? 1 : 0;
  captionFont_ =
      FontRecordOfTenths(o.ChartCaptionFontName, o.ChartCaptionFontSize, o.ChartCaptionFontCharSet);
  templateFont_ = FontRecordOfTenths(o.ChartTemplateFontName, o.ChartTemplateFontSize,
                                     o.ChartTemplateFontCharSet);
  imageWidth_ = imageHeight_ = CellSizeFromIndex(sizeIndex_);
  // Without captions the height would only mislead the note icon's place.
  captionHeight_ = 0;
  if (captions_) {
    gfx::DrawContext measure;
    const std::unique_ptr<gfx::Font> font = captionFont_.Create();
    measure.SelectFont(font.get());
    captionHeight_ = std::max(measure.GetTextMetrics().height, 0);
    measure.SelectFont(nullptr);
  }
  setCellSize(imageWidth_ + 5, imageHeight_ + 5 + captionHeight_);
}

ui::LRESULT CFontChart::OnOptionsChanged() {
  // The pictures stay as long as they were made for the size and smoothing
  // the options give now.
  if (font_ && font_->cell_bitmap_size != 0) {
    const int stamp = font_->cell_bitmap_size;
    const int smoothBit = (g_Options->ChartStyle & kFontChartSmooth) ? 2 : 0;
    if ((stamp >> 2) != g_Options->ChartSampleSize || (stamp & 2) != smoothBit)
      font_->FreeGlyphBitmapCache();
  }
  setDragPermissions(g_Options->ChartDragDrop ? kPermitDragOut | kPermitMultiSelect
                                              : kPermitMultiSelect);
  LoadDisplayOptions();
  if (created()) RecalcLayout();
  return 0;
}

void CFontChart::SetCaptionMode(int mode) {
  // Choosing the macro mode again runs the macro again for every cell (the
  // user may have changed it), one that ran out of time included.
  if (mode == captionMode_ && mode != kCaptionMacro) return;
  captionMode_ = mode;
  if (mode == kCaptionMacro) macroStopped_ = false;
  if (created()) Invalidate(nullptr, false);
}

// ---------------------------------------------------------------------------
// The font and its pictures

void CFontChart::SetFont(FONT* font) {
  font_ = font;
  RefreshCells();
}

void CFontChart::RefreshCells() {
  SetCellCount(font_ ? font_->last_code + 1 : 0, false);
  if (current_ > (font_ ? font_->last_code : -1)) current_ = -1;
  if (created()) Invalidate();
}

void CFontChart::InvalidateGlyphImage(int32_t code) {
  if (!font_) return;
  if (GLYPH* glyph = font_->GetGlyphByCode(code)) glyph_cell::FreeCellPicture(*glyph);
  if (created()) InvalidateCell(code);
}

void CFontChart::InvalidateGlyphCells(int32_t g) {
  if (!font_) return;
  GLYPH* glyph = font_->GetGlyph(g);
  if (!glyph) return;
  glyph_cell::FreeCellPicture(*glyph);
  if (!created()) return;
  const int32_t first = std::max(firstVisible_, 0);
  const int32_t last = std::min(lastVisible_, cellCount_ - 1);
  for (int32_t code = first; code <= last; ++code)
    if (font_->GlyphIndexAtCode(code) == g) InvalidateCell(code);
}

bool CFontChart::HasSelectedGlyph() const {
  if (!font_ || !HasSelection()) return false;
  for (int32_t cell : SelectedCells()) {
    const int32_t g = font_->GlyphIndexAtCode(cell);
    if (g >= 0 && font_->GetGlyph(g)) return true;
  }
  return false;
}

void CFontChart::RefreshGlyphCells(int32_t g) {
  if (!font_ || !created()) return;
  const int32_t first = std::max(firstVisible_, 0);
  const int32_t last = std::min(lastVisible_, cellCount_ - 1);
  for (int32_t code = first; code <= last; ++code) {
    const int32_t shown = font_->GlyphIndexAtCode(code);
    const GLYPH* glyph = shown >= 0 ? font_->GetGlyph(shown) : nullptr;
    if (glyph && (shown == g || glyph->HasComponent(g))) InvalidateGlyphImage(code);
  }
}

// ---------------------------------------------------------------------------
// Notes

int32_t CFontChart::NoteIconHitTest(ui::Point point) const {
  if (!g_Options->ChartShowNotes || !font_) return -1;
  const int32_t first = std::max(firstVisible_, 0);
  const int32_t last = std::min(lastVisible_, cellCount_ - 1);
  for (int32_t code = first; code <= last; ++code) {
    ui::Rect cell;
    GetCellRect(code, &cell);
    const int32_t right = cell.right - 1, top = cell.top + 1;
    const ui::Rect icon{right - kFontChartNoteIconSize, top, right,
                        top + captionHeight_ + kFontChartNoteIconSize};
    if (!icon.Contains(point)) continue;
    const int32_t g = font_->GlyphIndexAtCode(code);
    const GLYPH* glyph = font_->GetGlyph(g);
    return glyph && glyph->HasNote() ? g : -1;
  }
  return -1;
}

void CFontChart::EditNote(int32_t g, bool readOnly) {
  if (g < 0 || !font_ || !font_->GetGlyph(g)) return;
  const int32_t code = font_->FindCodeOfGlyph(g);
  if (code < 0) return;  // no cell to show it at
  ui::Rect cell;
  GetCellRect(code, &cell);
  ui::Point at{cell.right - 1,
               cell.top + 1 + kFontChartNoteIconSize + (captions_ ? captionHeight_ : 0)};
  if (created()) at = ClientToScreen(at);
  const char* note = font_->GetGlyph(g)->Note();
  std::string text = note ? note : "";
  if (!GlyphNoteShower().Show(this, at.x, at.y, readOnly, &text) || readOnly) return;
  // The note window may have run for a while: the font may have gone, or
  // lost the glyph, meanwhile.
  if (!font_ || !font_->GetGlyph(g)) return;
  // The main frame keeps the glyph as it is now for undo, so the note
  // changes only after it was told.
  FONT* font = font_;
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(g), 0);
  if (font_ != font) return;
  if (GLYPH* glyph = font_->GetGlyph(g)) glyph->SetNote(text.c_str());
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(font));
  if (created()) InvalidateCell(code);
}

// ---------------------------------------------------------------------------
// Typing

void CFontChart::GoToChar(uint32_t character) {
  if (!font_) return;
  const int32_t code = int32_t(character & 0xFF);
  if (code < 32) return;
  const int32_t g = CodeToGlyphIndex(font_, code);
  if (g >= 0)
    ui::SendToMainWindow(WMX_GOTOGLYPH, ui::WPARAM(g), 0);
  else
    SelectCell(code);
}

void CFontChart::TypeAhead(const std::string& typed) {
  if (!font_ || typed.empty()) return;
  // Our own copy: a miss below cuts the chart's type-ahead text.
  const std::string text = typed;
  if (text.size() == 1) {
    GoToChar(uint8_t(text[0]));
    return;
  }
  const int32_t found =
      FindGlyphByNamePrefix(*font_, text, NamePrefixPick::kShortest, kFontChartLongestName);
  if (found >= 0) {
    ui::SendToMainWindow(WMX_GOTOGLYPH, ui::WPARAM(found), 0);
    return;
  }
  // No name begins so: the last character starts a new search.
  typed_.assign(1, text.back());
  GoToChar(uint8_t(text.back()));
}

// ---------------------------------------------------------------------------
// Dragging out

int CFontChart::GetDragKind(int32_t x, int32_t y) {
  if (!font_ || cellCount_ <= 0) return drag_kind::kNone;
  return IsSelected(CellFromPoint(x, y)) ? drag_kind::kFontGlyphs : drag_kind::kNone;
}

ui::Window* CFontChart::frame() const {
  return GetParent();
}

// ---------------------------------------------------------------------------
// Mouse

void CFontChart::OnMouseWheel(uint32_t flags, int32_t delta) {
  if (!(flags & ui::mk::kControl)) {
    OnVScroll(delta < 0 ? ui::sb::kLineDown : ui::sb::kLineUp, 0);
    return;
  }
  if (cellCount_ <= 0) return;
  const int32_t old = current_;
  const int32_t next = std::clamp(old + (delta < 0 ? 1 : -1), 0, cellCount_ - 1);
  if (old >= 0) InvalidateCell(old);
  current_ = next;
  if (flags & ui::mk::kShift) {
    const int32_t first = std::min(std::max(old, 0), next), last = std::max(old, next);
    if (HasSelection())
      AddRange(first, last);
    else
      SelectRange(first, last);
  } else {
    SelectRange(next, next);
  }
  current_ = next;
  InvalidateCell(next);
  EnsureVisible(next);
  NotifySelectionChanged();
}

void CFontChart::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  const int32_t noted = NoteIconHitTest(ui::Point{x, y});
  if (noted >= 0) {
    EditNote(noted, false);
    return;
  }
  if (g_Options->ChartDoubleClick == 0) return;
  if (!font_ || cellCount_ <= 0) return;
  const int32_t cell = CellFromPoint(x, y);
  if (cell < 0 || cell >= cellCount_) return;
  const int32_t g = font_->GlyphIndexAtCode(cell);
  if (g >= 0 &&
      ((flags & ui::mk::kControl) || (g_Options->ChartDoubleClick & kFontChartNewWindow))) {
    ui::Window* owner = frame();
    const ui::LRESULT fontIndex =
        owner && ui::IsWindow(owner) ? owner->Send(WMX_GETFONT, 0, 0) : -1;
    ui::SendToMainWindow(WMX_OPENGLYPHWINDOW, ui::WPARAM(g), ui::LPARAM(fontIndex));
    return;
  }
  // The frame opens the cell's glyph, or makes one in an empty cell: it
  // gets the cell, not a glyph index.
  if (ui::Window* owner = frame(); owner && ui::IsWindow(owner))
    owner->Send(WMX_EDITGLYPH, ui::WPARAM(cell), 0);
}

void CFontChart::OnFontRButtonDown(uint32_t flags, int32_t x, int32_t y) {
  const int32_t noted = NoteIconHitTest(ui::Point{x, y});
  if (noted >= 0) {
    EditNote(noted, true);
    return;
  }
  if ((flags & ui::mk::kControl) && font_ && current_ >= 0) {
    const int32_t g = font_->GlyphIndexAtCode(current_);
    if (g >= 0 && font_->GetGlyph(g)) {
      EditNote(g, false);
      return;
    }
  }
  const ui::Point screen = ClientToScreen(ui::Point{x, y});
  if (FontChartKeyDown(ui::vk::kRControl) && FontChartKeyDown(ui::vk::kRShift) &&
      FontChartKeyDown(ui::vk::kMenu)) {
    if (!specialMenu_) specialMenu_ = ui::Menu::Load(kSpecialMenu);
    if (specialMenu_) ShowFramePopupMenu(specialMenu_->GetSubMenu(0), screen.x, screen.y, frame());
    return;
  }
  if (ui::Window::GetCapture() == this || !HasSelection()) {
    DefaultProc(ui::msg::kRButtonDown, ui::WPARAM(flags), ui::PointToLParam(ui::Point{x, y}));
    return;
  }
  ShowAppContextMenu(kContextMenu, 0, screen.x, screen.y, kFontChartMacroEvent, ui::MainWindow());
}
