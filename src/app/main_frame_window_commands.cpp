// The main frame's commands on whole fonts and document windows: a new font,
// the font, glyph and metrics windows, Save All, Close All, Revert, Font
// Info, Options and Transform Range.
#include "app/main_frame.h"
#include "appkit/wmx_messages.h"
#include "registry/font_registry.h"

void FMAIN::RegisterWindowCommands() {
  // Exit: the same road as the close box.
  OnCommand(32865, [this] { Post(ui::msg::kClose); });
}

void FMAIN::OnFontAppended() {}
void FMAIN::NewFont() {}
void FMAIN::OpenFontWindowOnCurrent() {
  const int32_t index = CurrentIndex();
  if (index < 0) return;
  dialogs_->NewFontWindow(*this, index, false);
}
void FMAIN::OpenGlyphWindow(int32_t, int32_t) {}
ui::LRESULT FMAIN::OnEditGlyph(int32_t, int32_t) {
  return 0;
}
void FMAIN::ShowGlyphInFontWindow() {}
void FMAIN::OpenFontInfo(int32_t) {}
void FMAIN::OpenOptions(int, ui::Window*) {}
void FMAIN::NewGlyphWindowCommand() {}
void FMAIN::NewMetricsWindow() {}
void FMAIN::TransformRange() {}
void FMAIN::SaveAll() {}
void FMAIN::CloseAll() {}
void FMAIN::Revert() {}
