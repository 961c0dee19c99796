// The window of a glyph until the glyph window's own frame exists: an MDI
// child with the glyph view in the middle (the glyph's layers, panning with
// Space, zooming and scrolling with the wheel, a selection marquee dragged
// over it), the rulers and the status marks above and left of the view, and
// the glyph strip along its bottom, so that the strip walks the font, opens
// and makes glyphs and edits their notes as it will in the edit window. It answers the
// private messages as a glyph window does (its kind, its font and glyph,
// going to a glyph, the glyph and font change notices, the closing of fonts,
// the focus request) and hands the strip's menu commands to the strip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/edit_wnd.h"
#include "editors/glyph_marks_wnd.h"
#include "editors/glyphs_bar.h"
#include "editors/rulers.h"
#include "platform/mdi.h"

class FONT;

class GlyphSummaryWindow : public ui::MDIChildWindow, public RULER_OWNER {
 public:
  // Opens a window on the registry's font `index` in the frame (maximised
  // when asked) and activates it; null when it could not be made. The
  // window deletes itself when it is destroyed.
  static GlyphSummaryWindow* Open(ui::MDIFrameWindow* frame, int32_t index,
                                  bool maximized = false);

  int32_t fontIndex() const { return index_; }
  int32_t glyph() const { return glyph_; }
  CGlyphsBar& strip() { return strip_; }
  // The glyph view; null before the window is made.
  WGEDIT* view() const { return view_.get(); }
  HRULER& hruler() { return hruler_; }
  VRULER& vruler() { return vruler_; }
  LEFTTOP& corner() { return corner_; }
  CMarksWnd& marks() { return marks_; }

  // What the rulers and the marks ask of their window. No tool starts from
  // a ruler yet: a press only shows while the button is down.
  CEditWnd* OwnedView() override { return view_.get(); }
  bool HasGlyph() override { return view_ != nullptr && view_->HasGlyph(); }
  void OnHRulerButtonDown(uint32_t flags) override;
  void OnVRulerButtonDown(uint32_t flags) override;
  void OnCornerButtonDown() override;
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
  // The rulers and marks along the top and left, the strip along the
  // bottom (as high as its cells), the view in the rest.
  void Layout();
  // The view shows the window's glyph, fitted into it.
  void AttachView();
  void RepaintRulers();
  // The next (+1) or previous (-1) glyph the font holds.
  void StepGlyph(int step);
  void ReleaseRuler(RULER_BASE& ruler);

  int32_t index_;
  int32_t glyph_ = -1;
  CGlyphsBar strip_;
  // Owned here rather than deleting itself with its window, so that no
  // pointer to it outlives the object.
  std::unique_ptr<WGEDIT> view_;
  HRULER hruler_;
  VRULER vruler_;
  LEFTTOP corner_;
  CMarksWnd marks_;
};
