#include "editors/glyphs_bar.h"

// Stand-ins until the strip's own behaviour is merged.
GLYPH_NOTE_SHOWER* SetGlyphNoteShower(GLYPH_NOTE_SHOWER*) { return nullptr; }
CGlyphsBar::CGlyphsBar() = default;
CGlyphsBar::~CGlyphsBar() = default;
void CGlyphsBar::SetFont(FONT*) {}
void CGlyphsBar::ReadDisplayFlags() {}
void CGlyphsBar::ReadPreferences() {}
void CGlyphsBar::SelectByChar(uint32_t) {}
void CGlyphsBar::TypeAhead(const std::string&) {}
ui::LRESULT CGlyphsBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CByteList::WindowProc(message, wParam, lParam);
}
