// A small child window that shows one line of text set in a font of the
// program, at the font's design position: the line itself, a waterfall of the
// current glyph at the preferred point sizes, or the current glyph joined to
// the line through an anchor. Panels and dialogs embed it and set its mode
// members directly. It forwards glyphs and text dropped on it to its parent,
// and a double-click on a glyph can open that glyph.
#pragma once

#include <cstdint>
#include <memory>

#include "appkit/window_drag.h"
#include "model/points.h"
#include "model/weightvector.h"
#include "platform/window.h"
#include "views/glyph_strings.h"

class CANVAS;
class FONT;

// Where the preview puts the font on the screen: the scales (pixels per font
// unit; y negative, as y grows downwards), the baseline's screen y and the
// screen x of the line's origin.
struct PREVIEWMAPPING {
  double sy = 0;
  double sx = 0;
  int32_t baseline = 0;
  int32_t originX = 0;
};

// The mapping of a drawing rectangle: the em band from fitAscender down to
// fitDescender (thousandths of the em; both enlarged by half for the anchor
// view) fills the rectangle's height, x is scaled for square pixels on the
// device, and the line starts 2 pixels inside the left edge (the right edge
// with the right-to-left flag). False, with out untouched, when there is no
// usable scale: an em band that is empty or upside down, no units per em, an
// empty rectangle or a device without a resolution.
bool PreviewMapping(const IRECT& drawing, int32_t unitsPerEm, int32_t fitAscender,
                    int32_t fitDescender, bool anchorMode, int32_t dpiX, int32_t dpiY,
                    uint32_t drawFlags, PREVIEWMAPPING* out);

class CFontPreview : public ui::Window {
 public:
  static constexpr int kMaxText = 1023;  // characters, without the terminator
  static constexpr int kMaxGlyphs = 255;
  static constexpr int kRunSlots = 512;
  // WMX_DRAGQUERY's answer for a drag the preview takes.
  static constexpr ui::LRESULT kDragAccepted = WINDOW_DRAG::kAccepted;

  // The point sizes come from the preferences' "PreviewPointSize" list.
  CFontPreview();
  ~CFontPreview() override;

  // Creates the window as a child over rect (parent client coordinates).
  // Without a class name the preview's own class is used: double clicks,
  // the arrow cursor and no background (the paint covers every pixel).
  bool Create(uint32_t style, const ui::Rect& rect, ui::Window* parent, int id,
              const char* className = nullptr);

  // Stores the font (null allowed); a font of another master count than the
  // blend brings its own design position. Lays the text out again.
  void SetFont(FONT* newFont);
  // Each byte becomes the character of the same value.
  void SetText(const char* newText);
  // At most kMaxText characters are kept and at most kMaxGlyphs glyphs laid
  // out; "@" stands for the current glyph. Repaints when the window exists.
  void SetTextW(const char16_t* newText);
  // The blend of the font's design space at the design coordinates (one per
  // axis); repaints. The blend stays as it is without a font or design space.
  void SetDesignPosition(const double* coordinates);
  // No repaint.
  void SetBlend(const WEIGHTVECTOR& weights);
  void GetDesignPosition(WEIGHTVECTOR* out) const;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  FONT* font = nullptr;  // not owned
  WEIGHTVECTOR blend;
  char16_t text[kMaxText + 1] = {};
  std::unique_ptr<uint8_t[]> sizes;
  int sizeCount = 0;
  int anchorMode = 0;  // nonzero: the anchor view, the em band enlarged by half
  int anchorIndex = 0;
  int currentGlyph = -1;
  int drawFlags = 0;  // stringflags:: bits for the renderers
  int glyphCount = 0;
  GLYPHRECORD glyphRun[kRunSlots] = {};
  // Written by the renderers while painting; read by the double-click.
  GLYPHLAYOUT hitBoxes[kRunSlots] = {};
  char caption[256] = {};  // drawn right-aligned at the top when not empty
  int sunkenFrame = 0;     // 1 a one-pixel sunken edge, 0 a two-pixel pressed frame
  int waterfallMode = 0;
  int openOnDoubleClick = 0;
  ui::Window* dropSource = nullptr;  // the source of the last drag

 private:
  void LayOutText();
  // The run's glyphs drawn and hit: at most kMaxGlyphs, kRunSlots in the
  // anchor view.
  int32_t RunCount() const;
  void Paint();
  void DrawContent(CANVAS& canvas, const IRECT& client);
  void OnDoubleClick(int32_t x);
};
