// Stand-in until the font chart is built.
#include "editors/font_chart.h"

CFontChart::CFontChart() = default;
CFontChart::~CFontChart() = default;
void CFontChart::SetFont(FONT* font) { font_ = font; }
void CFontChart::RefreshCells() {}
void CFontChart::LoadDisplayOptions() {}
void CFontChart::SetCaptionMode(int mode) { captionMode_ = mode; }
void CFontChart::InvalidateGlyphImage(int32_t) {}
void CFontChart::InvalidateGlyphCells(int32_t) {}
int32_t CFontChart::NoteIconHitTest(ui::Point) const { return -1; }
void CFontChart::EditNote(int32_t, bool) {}
void CFontChart::GoToChar(uint32_t) {}
void CFontChart::TypeAhead(const std::string&) {}
int CFontChart::GetDragKind(int32_t, int32_t) { return drag_kind::kFontGlyphs; }
ui::Window* CFontChart::frame() const { return GetParent(); }
ui::LRESULT CFontChart::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CCellChart::WindowProc(message, wParam, lParam);
}
void CFontChart::OnLButtonDblClk(uint32_t, int32_t, int32_t) {}
void CFontChart::OnFontRButtonDown(uint32_t, int32_t, int32_t) {}
void CFontChart::OnMouseWheel(uint32_t, int32_t) {}
ui::LRESULT CFontChart::OnOptionsChanged() { return 0; }
std::string CFontChart::MacroCaption(int32_t) { return "***"; }
