// The window of an open font until the font window exists: a plain MDI
// child titled with the font's name that shows how many glyphs the font has
// and answers the private messages as the font window does (its kind, its
// font and the font it is told to show, the closing of fonts, its
// activation, its current cell and the glyph there, the focus request).
#pragma once

#include <cstdint>

#include "platform/mdi.h"

class FontSummaryWindow : public ui::MDIChildWindow {
 public:
  // What WMX_GETWINDOWKIND answers for a font window.
  static constexpr ui::LRESULT kFontWindowKind = 1973;

  // Opens the window of the registry's font `index` in the frame (maximised
  // when asked) and activates it; null when it could not be made. The
  // window deletes itself when it is destroyed.
  static FontSummaryWindow* Open(ui::MDIFrameWindow* frame, int32_t index, bool maximized = false);

  int32_t fontIndex() const { return index_; }
  // The cell last selected (WMX_SELECTCELL, WMX_GOTOGLYPH); -1 for none.
  int32_t currentCell() const { return cell_; }
  // The text the window shows: the font's name and its glyph count.
  std::string SummaryText() const;
  // Prints the font's chart (command 57607).
  void PrintFont();

  void OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                     ui::MDIChildWindow* deactivated) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  explicit FontSummaryWindow(int32_t index) : index_(index) {}
  // The font's name for the caption: its full name, else its PostScript
  // name, else its file's name.
  std::string FontTitle() const;
  void Paint();
  // The glyph at the current cell, -1 when the cell holds none.
  int32_t GlyphAtCell() const;

  int32_t index_;
  int32_t cell_ = -1;
};
