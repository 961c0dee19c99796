// The main frame's glyph and encoding commands and the status bar's glyph
// panes.
#include "app/main_frame.h"
#include "model/glyph.h"

void FMAIN::RegisterGlyphCommands() {}
GLYPH* FMAIN::GetCurrentGlyph() {
  return nullptr;
}
void FMAIN::ChooseGlyph() {}
void FMAIN::RenameGlyphCommand() {}
void FMAIN::GenerateGlyphs() {}
void FMAIN::ClearUnicode() {}
void FMAIN::GenerateUnicode() {}
void FMAIN::GenerateNames() {}
std::string FMAIN::UnicodePaneText(const GLYPH&) {
  return {};
}
