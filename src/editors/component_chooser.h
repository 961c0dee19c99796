// The glyph chooser of Add Component: the Choose Glyph dialog titled
// "Select a Component Glyph", listing only glyphs that can be components of
// the edited glyph (not the glyph itself, not glyphs with components).
#pragma once

#include <cstdint>

#include "appkit/glyph_picker_dialog.h"

class CGetGlyphDlgComposite : public CGetGlyphDlg {
 public:
  explicit CGetGlyphDlgComposite(ui::Window* parent = nullptr);

  // 0 for the edited glyph and for glyphs with components or missing.
  int AcceptGlyph(int32_t glyph) override;

  int32_t excludedGlyph = -1;  // in: the glyph being edited
};
