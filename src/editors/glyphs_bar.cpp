#include "editors/glyphs_bar.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "appkit/context_menu.h"
#include "appkit/glyph_note_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_cell_paint.h"
#include "editors/new_glyph.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/dialog.h"

namespace {

// Where the note mark of a cell lies: this wide at the cell's top right, this
// high below the caption.
constexpr int32_t kNoteMarkSize = 10;

// The program's note window.
class NoteWindowShower : public GLYPH_NOTE_SHOWER {
 public:
  bool Show(ui::Window* parent, int32_t x, int32_t y, bool preview, std::string* text) override {
    CNoteDlg note(parent);
    note.x = x;
    note.y = y;
    note.viewOnly = preview ? 1 : 0;
    note.text = text ? *text : std::string();
    const intptr_t result = note.DoModal();
    if (preview || result != ui::dlgid::kOk) return false;
    if (text) *text = note.text;
    return true;
  }
};

GLYPH_NOTE_SHOWER* g_NoteShower = nullptr;

// The cell rectangle less a pixel on every side; empty when nothing is left.
ui::Rect Shrunk(const ui::Rect& r) {
  ui::Rect s{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (s.IsEmpty()) s = ui::Rect{};
  return s;
}

}  // namespace

GLYPH_NOTE_SHOWER* SetGlyphNoteShower(GLYPH_NOTE_SHOWER* shower) {
  GLYPH_NOTE_SHOWER* before = g_NoteShower;
  g_NoteShower = shower;
  return before;
}

GLYPH_NOTE_SHOWER& GlyphNoteShower() {
  static NoteWindowShower program;
  return g_NoteShower ? *g_NoteShower : program;
}

// ---------------------------------------------------------------------------
// Messages (the strip's own are CByteList's)
//
//   left double click    a note mark: edit the note; else open the current
//                        cell's glyph, making it first when the code has none
//                        (not with Ctrl)
//   right button down    a note mark: preview the note; else the popup menu
//                        416, whose commands go to the frame

ui::LRESULT CGlyphsBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kLButtonDblClk: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDblClk(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kRButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnRButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    default:
      break;
  }
  return CByteList::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Life and preferences

CGlyphsBar::CGlyphsBar() {
  ReadDisplayFlags();
  ReadPreferences();
}

CGlyphsBar::~CGlyphsBar() {
  // The window goes while the bar's handlers are still there.
  if (ui::IsWindow(this)) Destroy();
}

void CGlyphsBar::ReadDisplayFlags() {
  captions_ = (g_Options->ChartStyle & 0x1) != 0 ? 1 : 0;
  showMarks_ = g_Options->ChartPreviewMarks != 0 ? 1 : 0;
  captionMode_ = kModeName;
}

void CGlyphsBar::ReadPreferences() {
  captionFont_ =
      FontRecordOfTenths(g_Options->ChartCaptionFontName, g_Options->ChartCaptionFontSize,
                         g_Options->ChartCaptionFontCharSet);
  templateFont_ =
      FontRecordOfTenths(g_Options->ChartTemplateFontName, g_Options->ChartTemplateFontSize,
                         g_Options->ChartTemplateFontCharSet);
  sampleSize_ = g_Options->ChartSampleSize;
  template_ = (g_Options->ChartStyle & 0x2) != 0 ? 1 : 0;
  twoLevel_ = (g_Options->ChartStyle & 0x800) != 0 ? 1 : 0;
  pictureWidth_ = pictureHeight_ = CellSizeFromIndex(sampleSize_);
  cellWidth_ = pictureWidth_ + 5;
  cellHeight_ = pictureHeight_ + 6;
  captionHeight_ = 0;
  if (captions_) {
    gfx::DrawContext measure;
    const std::unique_ptr<gfx::Font> font = captionFont_.Create();
    measure.SelectFont(font.get());
    captionHeight_ = std::max(measure.GetTextMetrics().height, 0);
    measure.SelectFont(nullptr);
    cellHeight_ += captionHeight_ + 1;
  }
  // A new cell width changes how many cells fit even when the frame keeps
  // the strip's size.
  if (created()) {
    visible_ = GetClientRect().Width() / std::max(cellWidth_, 1);
    Invalidate();
  }
}

// ---------------------------------------------------------------------------
// The font

void CGlyphsBar::SetFont(FONT* font) {
  font_ = font;
  SetCount(font ? font->last_code + 1 : 0);
  if (created()) Invalidate();
}

void CGlyphsBar::RefreshGlyph(int32_t glyph) {
  if (!font_) return;
  for (int32_t code = first_; code <= first_ + visible_; ++code)
    if (font_->GlyphIndexAtCode(code) == glyph) DropCellImage(code);
}

void CGlyphsBar::DropCellImage(int32_t code) {
  if (font_) {
    if (GLYPH* glyph = font_->GetGlyphByCode(code)) glyph_cell::FreeCellPicture(*glyph);
  }
  InvalidateCell(code);
}

// ---------------------------------------------------------------------------
// Notes

int32_t CGlyphsBar::NoteMarkAt(ui::Point point) const {
  if (!g_Options->ChartShowNotes || !font_) return -1;
  for (int32_t i = first_; i <= first_ + visible_; ++i) {
    ui::Rect cell;
    GetCellRect(i, &cell);
    const ui::Rect s = Shrunk(cell);
    const ui::Rect mark{s.right - kNoteMarkSize, s.top, s.right,
                        s.top + kNoteMarkSize + captionHeight_};
    if (!mark.Contains(point)) continue;
    const GLYPH* glyph = font_->GetGlyph(font_->GlyphIndexAtCode(i));
    return glyph && glyph->HasNote() ? font_->GlyphIndexAtCode(i) : -1;
  }
  return -1;
}

void CGlyphsBar::ShowNote(int32_t g, bool preview) {
  if (g < 0 || !font_ || !font_->GetGlyph(g)) return;
  const int32_t code = font_->FindCodeOfGlyph(g);
  if (code < 0) return;  // no cell to show it at
  ui::Rect cell;
  GetCellRect(code, &cell);
  const ui::Rect s = Shrunk(cell);
  ui::Point at{s.right, s.top + kNoteMarkSize + (captions_ ? captionHeight_ : 0)};
  if (created()) at = ClientToScreen(at);
  const char* note = font_->GetGlyph(g)->Note();
  std::string text = note ? note : "";
  if (!GlyphNoteShower().Show(this, at.x, at.y, preview, &text) || preview) return;
  // The note window may have run for a while: the font may have lost the
  // glyph meanwhile.
  if (!font_ || !font_->GetGlyph(g)) return;
  // The main frame keeps the glyph as it is now for undo, so the note
  // changes only after it was told.
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(g), 0);
  if (GLYPH* glyph = font_->GetGlyph(g)) glyph->SetNote(text.c_str());
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(font_));
  InvalidateCell(code);
}

// ---------------------------------------------------------------------------
// Typing

void CGlyphsBar::SelectByChar(uint32_t character) {
  if (!font_) return;
  const int32_t code = int32_t(character & 0xFF);
  const int32_t g = CodeToGlyphIndex(font_, code);
  if (g < 0)
    SetCurrent(code);
  else
    ui::SendToMainWindow(WMX_GOTOGLYPH, ui::WPARAM(g), 0);
}

void CGlyphsBar::TypeAhead(const std::string& typed) {
  if (!font_ || typed.empty()) return;
  // Our own copy: a miss below cuts the strip's search text.
  const std::string text = typed;
  if (text.size() == 1) {
    SelectByChar(uint8_t(text[0]));
    return;
  }
  const int32_t found = FindGlyphByNamePrefix(*font_, text, NamePrefixPick::kLast);
  if (found >= 0) {
    ui::SendToMainWindow(WMX_GOTOGLYPH, ui::WPARAM(found), 0);
    return;
  }
  // No name begins so: the last character starts a new search.
  typed_.assign(1, text.back());
  SelectByChar(uint8_t(text.back()));
}

// ---------------------------------------------------------------------------
// Mouse

void CGlyphsBar::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  if (count_ <= 0 || !font_) return;
  const int32_t noted = NoteMarkAt(ui::Point{x, y});
  if (noted >= 0) {
    ShowNote(noted, false);
    return;
  }
  int32_t g = font_->GlyphIndexAtCode(current_);
  if (g < 0) {
    // Ctrl opens only what is there.
    if (flags & ui::mk::kControl) return;
    g = CreateGlyphWithTemplate(font_, current_, 1, templateFont_);
    if (g < 0) return;
    InvalidateCell(current_);
  }
  if (frame_ && ui::IsWindow(frame_)) {
    frame_->Send(WMX_GOTOGLYPH, ui::WPARAM(g), 0);
    // The frame gives the focus to its view.
    frame_->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack), 0);
  }
}

void CGlyphsBar::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  if (tracking_) return;
  const int32_t noted = NoteMarkAt(ui::Point{x, y});
  if (noted >= 0) {
    ShowNote(noted, true);
    return;
  }
  const ui::Point screen = ClientToScreen(ui::Point{x, y});
  ui::Window* owner = frame_ && ui::IsWindow(frame_) ? frame_ : GetParent();
  ShowAppContextMenu(kPopupMenu, 0, screen.x, screen.y, -1, owner);
}

// ---------------------------------------------------------------------------
// The popup menu's commands. The frame hands them here. "Show Caption" tells
// the frame with WMX_OPTIONSCHANGED, which the frame answers by calling
// ReadPreferences (the cells change height) and laying its windows out.

bool CGlyphsBar::OnBarCommand(int32_t id) {
  static constexpr struct {
    int32_t id;
    int mode;
  } kModes[] = {{kCaptionName, kModeName},       {kCaptionUnicode, kModeUnicode},
                {kCaptionIndex, kModeIndex},     {kCaptionWidth, kModeWidth},
                {kCaptionDecimal, kModeDecimal}, {kCaptionHex, kModeHex},
                {kCaptionOctal, kModeOctal},     {kCaptionAnsi, kModeAnsi}};
  for (const auto& m : kModes) {
    if (m.id != id) continue;
    captionMode_ = m.mode;
    if (created()) Invalidate();
    return true;
  }
  switch (id) {
    case kShowCaption:
      captions_ = captions_ ? 0 : 1;
      if (frame_ && ui::IsWindow(frame_)) frame_->Send(WMX_OPTIONSCHANGED, 0, 0);
      return true;
    case kShowMarks:
      showMarks_ = showMarks_ ? 0 : 1;
      if (created()) Invalidate();
      return true;
    case kAddNote:
      if (font_) ShowNote(font_->GlyphIndexAtCode(current_), false);
      return true;
    default:
      return false;
  }
}

bool CGlyphsBar::UpdateBarCommand(int32_t id, bool* enabled, bool* checked) const {
  bool on = true, tick = false;
  switch (id) {
    case kShowCaption:
      tick = captions_ != 0;
      break;
    case kCaptionName:
    case kCaptionUnicode:
    case kCaptionIndex:
    case kCaptionWidth:
    case kCaptionDecimal:
    case kCaptionHex:
    case kCaptionOctal:
    case kCaptionAnsi: {
      static constexpr int32_t kIds[] = {kCaptionName,  kCaptionUnicode, kCaptionIndex,
                                         kCaptionWidth, kCaptionDecimal, kCaptionHex,
                                         kCaptionOctal, kCaptionAnsi};
      const int mode = int(std::find(std::begin(kIds), std::end(kIds), id) - std::begin(kIds));
      on = captions_ != 0;
      tick = captionMode_ == mode;
      break;
    }
    case kShowMarks:
      tick = showMarks_ != 0;
      break;
    case kAddNote:
      on = current_ >= 0 && font_ && font_->GetGlyph(font_->GlyphIndexAtCode(current_)) != nullptr;
      break;
    default:
      return false;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = tick;
  return true;
}
