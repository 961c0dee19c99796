// VectorPaint's lasso, which cuts the glyph along a freehand or polygonal
// line into separate selected pieces, and its text, which places the
// outlines of a typed text set in an installed font.
//
// The cut and the text's characters are plain functions so that they run
// headless on fixture glyphs; the sub-tools add the gestures, the feedback,
// the questions and the messages around them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/points.h"
#include "platform/font_dialog.h"
#include "tools/paint_subtool.h"

class GLYPH;
class SIMPLE_ITERATOR;

namespace paint {

// The most characters the text sub-tool keeps of a typed text.
inline constexpr size_t kMaxPaintTextCharacters = 515;
// The face the Enter Text dialog starts with.
inline constexpr const char* kDefaultPaintTextFace = "DejaVu Sans";

// Cuts the glyph's outline on master m along the closed polygon `lasso`
// (font units): the parts inside it become separate contours, selected, after
// the rest of the outline, which loses its selection; every master of the
// glyph ends with master m's result. Links are held as hints meanwhile and
// put back as links. 0, or the overlap engine's error code with the glyph
// untouched.
int CutWithLasso(GLYPH& glyph, int32_t m, const std::vector<SPOINT>& lasso);

// The characters of a UTF-8 text (a byte that starts no well-formed sequence
// reads as the character of its own value).
std::u32string TextCharacters(const std::string& text);
// The UTF-8 text cut after `limit` characters, never inside one.
std::string LimitTextCharacters(const std::string& text, size_t limit);

// Sends the outlines of the text's characters in the font, at a cell height
// of `height` units, into the sink with the pen starting at `origin` and
// moving right by each character's advance; a character without an outline
// (a space) only moves the pen. Returns the pen's x at the end.
int32_t EmitTextOutlines(SIMPLE_ITERATOR& sink, const ui::FontDescription& font, int32_t height,
                         const std::string& text, SPOINT origin);

}  // namespace paint

class SELECTSUBTOOL : public SUBTOOL {
 public:
  static constexpr int32_t kCursor = 225;

  explicit SELECTSUBTOOL(CEditWnd* view);

  void LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;

  // The lasso in font units; a first press holds its point twice.
  std::vector<SPOINT> lasso;
  // 1 while the left button is down during the gesture.
  int held = 0;

 private:
  // The edge from lasso[i - 1] to lasso[i], inverted; null draws on the view.
  void DrawEdge(CANVAS* canvas, size_t i);
  // Every edge of the lasso.
  void DrawLasso(CANVAS* canvas);
};

class TEXTSUBTOOL : public SUBTOOL {
 public:
  static constexpr int32_t kCursor = 20007;

  explicit TEXTSUBTOOL(CEditWnd* view);

  void LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void EmitShape(BASE_BRUSH* source, CONTOUR_ITERATOR& into) override;

  // Where the text's baseline starts, in font units.
  SPOINT insertion{0, 0};
  // The face, weight and style of the text; its height comes from the
  // preferences' text height when the outlines are made.
  ui::FontDescription font;
  // At most paint::kMaxPaintTextCharacters characters (UTF-8).
  std::string text;

 private:
  // The insertion marker, inverted; null draws on the view.
  void DrawMarker(CANVAS* canvas);
};

// What the Enter Text dialog hands back on OK.
struct PAINTTEXTCHOICE {
  std::string text;
  ui::FontDescription font;
  int32_t height = 0;  // font units
};
// Runs the Enter Text dialog for the view with the text height it starts
// from; true with the choice filled on OK. Tests put their own in place;
// returns the one before (null restores the dialog).
using PAINT_TEXT_DIALOG = std::function<bool(CEditWnd* view, int32_t height, PAINTTEXTCHOICE* out)>;
PAINT_TEXT_DIALOG SetPaintTextDialog(PAINT_TEXT_DIALOG dialog);
