// The window of a glyph until the glyph edit window exists: a plain MDI
// child that shows its glyph filled, with its name, and carries the glyph
// strip along its bottom, so that the strip walks the font, opens and makes
// glyphs and edits their notes as it will in the edit window. It answers the
// private messages as a glyph window does (its kind, its font and glyph,
// going to a glyph, the glyph and font change notices, the closing of fonts,
// the focus request) and hands the strip's menu commands to the strip.
#pragma once

#include <cstdint>
#include <string>

#include "editors/glyphs_bar.h"
#include "platform/mdi.h"

class FONT;

class GlyphSummaryWindow : public ui::MDIChildWindow {
 public:
  // Opens a window on the registry's font `index` in the frame (maximised
  // when asked) and activates it; null when it could not be made. The
  // window deletes itself when it is destroyed.
  static GlyphSummaryWindow* Open(ui::MDIFrameWindow* frame, int32_t index,
                                  bool maximized = false);

  int32_t fontIndex() const { return index_; }
  int32_t glyph() const { return glyph_; }
  CGlyphsBar& strip() { return strip_; }
  // The caption: the glyph's name and the font's.
  std::string Title() const;

  void OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                     ui::MDIChildWindow* deactivated) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  explicit GlyphSummaryWindow(int32_t index) : index_(index) {}
  FONT* Font() const;
  // Shows glyph g (an index the font holds) and makes its code the strip's
  // current cell.
  void GoToGlyph(int32_t g);
  // The strip along the bottom, as high as its cells.
  void Layout();
  void Paint();

  int32_t index_;
  int32_t glyph_ = -1;
  CGlyphsBar strip_;
};
