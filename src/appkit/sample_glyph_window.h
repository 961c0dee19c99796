// A small child window that shows one glyph of one font scaled to fit, as a
// preview inside dialogs and panels: filled and smooth or as an outline, at a
// blend of the masters. Dragging a rectangle with the left button zooms into
// part of the glyph; the right button shows the whole glyph again. The window
// owns neither the glyph nor the font; the owner keeps them alive while the
// window shows them.
#pragma once

#include <cstdint>
#include <string>

#include "model/geomcontext.h"
#include "model/points.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "platform/window.h"

class CANVAS;
class FONT;
class GLYPH;

class CSampleWnd : public ui::Window {
 public:
  // The child id the glyph picker and the find dialog give their sample.
  static constexpr int kSampleId = 2001;

  CSampleWnd();
  ~CSampleWnd() override;

  // Creates the window over rect (parent client coordinates); whatever style
  // is asked for, the window is exactly a visible child.
  bool Create(uint32_t style, const ui::Rect& rect, ui::Window* parent, int id);

  // Clears the glyph and stores the font; weights are reset to master 0 only
  // when the font's master count differs from theirs. No redraw.
  void SetFont(FONT* font);
  void SetGlyph(GLYPH* glyph);
  // Copies the weights; null is ignored. No redraw.
  void SetWeightVector(const WEIGHTVECTOR* weights);
  // Fits the whole glyph into the window and repaints; 0 without glyph or font.
  int Refresh();
  // Repaints the whole window, changing nothing else.
  void InvalidateSample();

  // Drawn at the end of every paint that has a glyph; nothing here.
  virtual void DrawOverlay(CANVAS& canvas, const IRECT& client);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  GLYPH* glyph = nullptr;
  FONT* font = nullptr;
  int filled = 1;
  int sunkenFrame = 0;
  WEIGHTVECTOR weights;
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  int banding = 0;
  IRECT band;
  IPOINT anchor{0, 0};
  IPOINT current{0, 0};

 protected:
  // Draws the band as a focus rectangle; a second call erases it.
  void DrawBand();

 private:
  void Paint();
  void OnLeftDown(IPOINT at);
  void OnMouseMove(IPOINT at);
  void OnLeftUp();
  void OnRightDown();
};
