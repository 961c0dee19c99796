// The view of the font window: a cell chart whose cells are the codes of one
// font in the font's chart mode (Names, Unicode ranges, Codepages, Index).
// A cell shows a caption (name, Unicode, index, width, the code in several
// bases, the character, or what the caption macro makes of it), the glyph's
// cached picture with its status marks and note icon, or for an empty code
// a template picture; typing finds glyphs by name; a double click opens or
// creates the glyph; the right button opens the window's context menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/cell_chart.h"
#include "views/paint_data.h"

class FONT;
namespace ui {
class Menu;
}  // namespace ui

class CFontChart : public CCellChart {
 public:
  // What the caption shows (the items of the bar's caption combo box).
  enum CaptionMode : int {
    kCaptionName = 0,
    kCaptionUnicode = 1,
    kCaptionIndex = 2,
    kCaptionWidth = 3,
    kCaptionDecimal = 4,
    kCaptionHex = 5,
    kCaptionOctal = 6,
    kCaptionAnsi = 7,
    kCaptionMacro = 8,
  };
  // What WMX_GETWINDOWKIND answers for the view.
  static constexpr ui::LRESULT kViewWindowKind = 1974;
  // The cursor a drag source shows over a chart that would copy.
  static constexpr int32_t kCopyCursor = 20021;
  // The window's context menu, and the special one (Right Ctrl, Right Shift
  // and Alt held).
  static constexpr int32_t kContextMenu = 418;
  static constexpr int32_t kSpecialMenu = 422;
  // "Use left mouse button to select one or more characters".
  static constexpr int32_t kPromptText = 61326;

  // Loads the display options and the copy cursor; drag permissions from
  // "ChartDragDrop".
  CFontChart();
  ~CFontChart() override;

  // The font shown (null: none); not owned. The cells follow.
  void SetFont(FONT* font);
  FONT* font() const { return font_; }
  // The cell count from the font's last code (the selection kept); a
  // current cell beyond the last code becomes -1; everything repainted.
  void RefreshCells();
  // Reads the chart preferences into the fields and sets the cell size;
  // the caption height is measured when captions are on.
  void LoadDisplayOptions();
  // A new mode repaints the window; choosing the macro mode (again) lets a
  // macro that ran out of time be called again.
  void SetCaptionMode(int mode);
  int captionMode() const { return captionMode_; }
  // Frees the cached picture of the glyph at code and repaints its cell.
  void InvalidateGlyphImage(int32_t code);
  // Frees the picture of glyph g and repaints every visible cell that
  // shows it.
  void InvalidateGlyphCells(int32_t glyph);
  // The glyph whose note icon is at the client point, -1 when none.
  int32_t NoteIconHitTest(ui::Point point) const;
  // Shows the glyph's note beside its first cell; editable unless readOnly
  // (an edit is stored with an undo point and told to the main frame).
  void EditNote(int32_t glyph, bool readOnly);
  // False without font or selection; else whether some selected cell shows
  // a glyph (Copy, Cut and Delete).
  bool HasSelectedGlyph() const;
  // Repaints every visible cell that shows glyph g or a glyph made with g
  // as a component.
  void RefreshGlyphCells(int32_t glyph);
  // The caption text of a code in the current mode: what the cell shows
  // above its picture ("***" when the mode has nothing to say).
  std::string CaptionText(int32_t code);

  // CCellChart
  void GoToChar(uint32_t character) override;
  void TypeAhead(const std::string& text) override;
  void DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t cell, bool current, bool selected,
                CPaintData* paintData) override;
  CPaintData* CreatePaintData(CANVAS& canvas) override;
  void DeletePaintData(CANVAS& canvas, CPaintData* paintData) override;
  // DRAG_SOURCE: the selected cells of a font.
  int GetDragKind(int32_t x, int32_t y) override;
  // The cursor is chosen again on every move: the window under it may take
  // the drag as a move or as a copy.
  int AlwaysRefreshDrag() override;
  // Over an accepting font chart that would copy (or, in the Unicode modes,
  // with Ctrl and Alt held) the copy cursor; else the base's.
  void SetDragCursor(bool accepted) override;

  // The frame that owns the view: WMX_EDITGLYPH goes to it, WMX_GETFONT is
  // answered by it. Its parent window by default.
  ui::Window* frame() const;

  int sizeIndex() const { return sizeIndex_; }
  int captionHeight() const { return captionHeight_; }
  bool smooth() const { return smooth_ != 0; }
  bool captions() const { return captions_ != 0; }
  bool templates() const { return templates_ != 0; }
  int32_t imageWidth() const { return imageWidth_; }
  int32_t imageHeight() const { return imageHeight_; }
  const FONTRECORD& captionFont() const { return captionFont_; }
  const FONTRECORD& templateFont() const { return templateFont_; }
  bool copyFlag() const { return copyFlag_ != 0; }
  // True after a caption macro ran out of time, until the macro mode is
  // chosen again.
  bool macroStopped() const { return macroStopped_; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // The painting tests set the display fields directly.
  friend struct FontChartPaintAccess;

  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  void OnFontRButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnMouseWheel(uint32_t flags, int32_t delta);
  ui::LRESULT OnOptionsChanged();
  // The drop target (font_chart_drop.cpp): whether a drag is taken (and
  // copies), the drop itself, and the cursor set again when a key changes
  // during the chart's own drag.
  ui::LRESULT OnDragQuery(int kind, ui::Window* source);
  ui::LRESULT OnDrop(int kind);
  void OnDragKey();
  // The caption of the macro mode: the macro's text, "***" when it gives
  // none (or runs out of time, or a paint started inside a macro run).
  std::string MacroCaption(int32_t code);

  FONT* font_ = nullptr;
  ui::Window* dropSource_ = nullptr;
  int copyFlag_ = 0;
  int sizeIndex_ = 2;
  int captionHeight_ = 0;
  int smooth_ = 0;
  const ui::Cursor* copyCursor_ = nullptr;
  FONTRECORD captionFont_;
  FONTRECORD templateFont_;
  int32_t imageWidth_ = 32;
  int32_t imageHeight_ = 32;
  int captions_ = 1;
  int templates_ = 1;
  int captionMode_ = kCaptionName;
  bool macroStopped_ = false;
  // The special menu (Right Ctrl, Right Shift and Alt), loaded when first
  // asked for and kept while its popup may be open.
  std::unique_ptr<ui::Menu> specialMenu_;
};
